// The donation button follows the service's switch; the rate-us reminder opens once, 5 seconds
// into a menu visit, for players past level 3.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "game/platform/donation.h"
#include "game/platform/rate_us_reminder.h"
#include "game/progress/i_window.h"
#include "tests/game/platform/outreach_fixture.h"

namespace {

// Stands where the rate-us alert stands.
class CountingWindow : public engine::Component, public lumvero::IWindow {
 public:
  // Counts the calls of Show and is not lowered by Close, so a second opening would show up as 2.
  int shown = 0;
  void Show() override { ++shown; }
  void Close() override {}
};

// One row of stored settings with the outcome expected. An empty optional leaves its key unset,
// which is a different case from a stored 0 or a stored empty text.
struct DonationCase {
  const char* name;
  std::optional<int> active;
  std::optional<std::string> link;
  bool shown;
  std::string opens;  // empty: nothing
  friend void PrintTo(const DonationCase& c, std::ostream* os) { *os << c.name; }
};

class DonationTest : public outreach_testing::OutreachFixture, public ::testing::WithParamInterface<DonationCase> {};

// The settings are stored before the scene boots, so the button meets them from its first frame.
TEST_P(DonationTest, TheButtonFollowsTheSwitchAndOpensOnlyAWebLink) {
  const DonationCase& c = GetParam();
  if (c.active) engine::PlayerPrefs::SetInt("DonationActive", *c.active);
  if (c.link) engine::PlayerPrefs::SetString("DonationLink", *c.link);
  BootMenu([] { engine::GameObject::Create("Donate").AddComponent<lumvero::Donation>(); });
  EXPECT_EQ(Find("Donate").activeSelf(), c.shown);
  // The handler is called directly, even on a hidden button. That shows the switch decides only
  // visibility: the "off" row hides the button, yet its link still opens.
  Find("Donate").GetComponent<lumvero::Donation>()->OnClickDonate();
  EXPECT_EQ(opened, c.opens.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opens});
}

// Only the value 1 shows the button; 0, 2 and an unset key hide it. With no stored link the click
// falls back to the default page. The last two rows show the button but open nothing, as their
// links are neither http nor https.
INSTANTIATE_TEST_SUITE_P(
    Table, DonationTest,
    ::testing::Values(DonationCase{"absent", std::nullopt, std::nullopt, false, "http://qelno.com"},
                      DonationCase{"off", 0, "https://pay.example/x", false, "https://pay.example/x"},
                      DonationCase{"on", 1, "https://pay.example/x", true, "https://pay.example/x"},
                      DonationCase{"two", 2, "https://pay.example/x", false, "https://pay.example/x"},
                      DonationCase{"script", 1, "javascript:alert(1)", true, ""},
                      DonationCase{"file", 1, "file:///home/x", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

class RateUsReminderTest : public outreach_testing::OutreachFixture {
 protected:
  // The level has to be stored before the boot, since the reminder is created inside it. The
  // counting window shares the reminder's object, and Shown() reads the count back from there.
  void BootWithReminder(int levelReached) {
    engine::PlayerPrefs::SetInt("LevelReached", levelReached);
    BootMenu([] {
      auto& alert = engine::GameObject::Create("RateUsAlert");
      alert.AddComponent<CountingWindow>();
      alert.AddComponent<lumvero::RateUsReminder>();
    });
  }
  int Shown() { return Find("RateUsAlert").GetComponent<CountingWindow>()->shown; }
};

// Twice the delay passes and the flag stays 0 too, so the one showing is not used up while the
// player is still at level 3.
TEST_F(RateUsReminderTest, APlayerAtLevelThreeNeverSeesIt) {
  BootWithReminder(3);
  StepSeconds(10);
  EXPECT_EQ(Shown(), 0);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("RateUsShow", 0), 0);
}

// The steps straddle the limit: 4.9 seconds show nothing, and 0.2 more make 5.1 and open it. After
// the reset the window is a new one counting from 0, so the last check passes only because the
// stored flag outlives the run and outweighs the higher level.
TEST_F(RateUsReminderTest, APlayerAtLevelFourSeesItFiveSecondsInOnceForGood) {
  BootWithReminder(4);
  EXPECT_TRUE(log.Contains("event registered."));
  StepSeconds(4.9);
  EXPECT_EQ(Shown(), 0);
  StepSeconds(0.2);
  EXPECT_EQ(Shown(), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("RateUsShow", 0), 1);
  StepSeconds(10);
  EXPECT_EQ(Shown(), 1);
  engine::Engine::Reset();
  BootWithReminder(9);
  StepSeconds(10);
  EXPECT_EQ(Shown(), 0);
}

// The flag is written when the alert opens, not when the wait begins. A visit that ends after 3
// seconds leaves it 0, and the next visit can still show the alert.
TEST_F(RateUsReminderTest, LeavingBeforeFiveSecondsKeepsItForTheNextVisit) {
  BootWithReminder(5);
  StepSeconds(3);
  engine::Engine::Reset();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("RateUsShow", 0), 0);
  BootWithReminder(5);
  StepSeconds(5.1);
  EXPECT_EQ(Shown(), 1);
}

}  // namespace
