// The menu's profile and leaderboard against the real lumvero-service over TLS, played headless
// as players on a few devices would: the form sent to the service and found again by
// "GetUserInfo" on a new start, the profile page's phone number, and the day, week and month
// boards filled by the devices' level reports in the order the service ranks them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "game/screens/close_button.h"
#include "game/service/http_post.h"
#include "game/service/personal_information.h"
#include "game/service/server.h"
#include "sdk/engine/ui.h"
#include "sdk/engine/web.h"
#include "sdk/rtl/rtl_text_mesh.h"
#include "tests/integration/service_run.h"

namespace lumvero::testing {
namespace {

class OutreachServiceTest : public ServiceRun {
 protected:
  // A device of its own, with the menu's tutorial seen.
  void UseDevice(const std::string& name) {
    ServiceRun::UseDevice(name);
    engine::PlayerPrefs::SetInt(std::string("Tutorial") + scenes::kMenuTutorialGroup, 1);
  }
  bool Open(const std::string& page) {
    auto* close = Find(page).GetComponentInChildren<CloseButton>(true);
    return close && !close->closed;
  }
  // Closes whatever the start opened (the friend's-code page of a fresh device, notices).
  void CloseAll() {
    for (int i = 0; i < 3; ++i) {
      bool any = false;
      for (CloseButton* close : engine::FindObjectsOfType<CloseButton>()) any = any || !close->closed;
      if (!any) return;
      PressBack();
      StepSeconds(0.5);
    }
  }
  engine::InputField& FieldOf(const std::string& page, const std::string& name) {
    return *Find(page).FindChild(name)->GetComponent<engine::InputField>();
  }
  void TypeInto(engine::InputField& field, const std::string& text) {
    field.ActivateInputField();
    field.TypeText(text);
    field.DeactivateInputField();
  }
  // A win of this level reported as the level controller reports it.
  static void ReportWin(int level) {
    std::vector<Pair> data{Pair("level", std::to_string(level)), Pair("levelTimeLength", "12.5"),
                           Pair("helpUseCount", "0"),          Pair("wrongAnswerCount", "1"),
                           Pair("startMoney", "100"),          Pair("endMoney", "110")};
    engine::FindObjectOfType<Server>()->AddUserActivity(data, "level_" + std::to_string(level));
  }
  // The rows of a list as "rank|name".
  std::vector<std::string> Board(const std::string& list) {
    std::vector<std::string> out;
    for (const auto& row : Find(list).children()) {
      auto text = [&row](const char* name) {
        auto* mesh = dynamic_cast<rtl::RtlTextMesh*>(row->FindChild(name)->GetComponent<engine::Text>());
        return mesh ? mesh->sourceText() : row->FindChild(name)->GetComponent<engine::Text>()->text;
      };
      out.push_back(text("Rank") + "|" + text("Name"));
    }
    return out;
  }

};

TEST_F(OutreachServiceTest, TheFormReachesTheServiceAndComesBackOnANewStart) {
  UseDevice("phone");
  StartMenu();
  CloseAll();
  // The service does not know the player: the form opens once the start's notices are done.
  ASSERT_TRUE(WaitFor([&] { return Open("PersonalInfoWindow"); }));
  TypeInto(FieldOf("PersonalInfoWindow", "AliasInput"), "Nilufar");
  TypeInto(FieldOf("PersonalInfoWindow", "AgeInput"), "34");
  ASSERT_TRUE(Click(*Find("PersonalInfoWindow").FindChild("FemaleToggle")->GetComponent<engine::Toggle>()));
  ASSERT_TRUE(Click("FormSendButton"));
  WaitQuiet();
  StepSeconds(0.5);
  EXPECT_FALSE(Open("PersonalInfoWindow"));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("dataGathered", 0), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("GenderType", 2), 1);

  // A new start that kept the device but lost the answers asks the service, which knows them.
  engine::Engine::Reset();
  for (const char* key : {"dataGathered", "GenderType", "age", "aliasName", "phoneNumber"})
    engine::PlayerPrefs::DeleteKey(key);
  StartMenu();
  ASSERT_TRUE(WaitFor([] { return engine::PlayerPrefs::GetInt("dataGathered", 0) == 1; }));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("GenderType", 2), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("age", 3), 34);
  EXPECT_EQ(engine::PlayerPrefs::GetString("aliasName"), "Nilufar");
  StepSeconds(4);
  EXPECT_FALSE(Open("PersonalInfoWindow")) << "a known player is not asked";

  // The profile page shows the answers and sends a phone number too.
  CloseAll();
  ASSERT_TRUE(Click("ProfileButton"));
  EXPECT_EQ(FieldOf("ProfilePage", "AliasInput").text(), "Nilufar");
  EXPECT_EQ(FieldOf("ProfilePage", "AgeInput").text(), "34");
  TypeInto(FieldOf("ProfilePage", "PhoneInput"), "09121234567");
  ASSERT_TRUE(Click("ProfileSendButton"));
  WaitQuiet();

  engine::Engine::Reset();
  for (const char* key : {"dataGathered", "phoneNumber"}) engine::PlayerPrefs::DeleteKey(key);
  StartMenu();
  ASSERT_TRUE(WaitFor([] { return engine::PlayerPrefs::GetInt("dataGathered", 0) == 1; }));
  EXPECT_EQ(engine::PlayerPrefs::GetString("phoneNumber"), "09121234567");
}

TEST_F(OutreachServiceTest, TheBoardsShowTheDevicesInTheServicesRankOrder) {
  struct Device {
    const char* name;
    const char* alias;
    int wins;
  };
  const Device devices[] = {{"a", "Aydin", 1}, {"b", "Babak", 3}, {"c", "Chichak", 2}};
  for (const Device& d : devices) {
    UseDevice(d.name);
    engine::PlayerPrefs::SetInt("dataGathered", 1);
    StartMenu();
    CloseAll();
    std::vector<Pair> profile{Pair("aliasName", d.alias), Pair("age", "30"), Pair("gender", "Male")};
    engine::FindObjectOfType<Server>()->SendPersonalInformation(profile, nullptr);
    for (int level = 1; level <= d.wins; ++level) ReportWin(level);
    WaitQuiet();
    ReportWin(1);  // a re-submitted report counts once
    WaitQuiet();
  }

  // A fourth device that has won nothing looks at the boards.
  UseDevice("d");
  engine::PlayerPrefs::SetInt("dataGathered", 1);
  StartMenu();
  CloseAll();
  ASSERT_TRUE(Click("LeaderBoardButton"));
  ASSERT_TRUE(WaitFor([&] { return Find("DayList").childCount() == 3; }));
  WaitQuiet();
  const std::vector<std::string> expected{"1|Babak", "2|Chichak", "3|Aydin"};
  EXPECT_EQ(Board("DayList"), expected);
  EXPECT_EQ(Board("WeekList"), expected);
  EXPECT_EQ(Board("MonthList"), expected);
  EXPECT_FALSE(Find("EmptyNote").activeSelf());

  // The week's tab shows the week's list.
  ASSERT_TRUE(Click("WeekListTab"));
  EXPECT_TRUE(Find("WeekList").activeSelf());
  EXPECT_FALSE(Find("DayList").activeSelf());
}

}  // namespace
}  // namespace lumvero::testing
