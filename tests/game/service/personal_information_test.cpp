// The personal-information form and the profile page: the validation table, the first-start
// question to the service, storing and sending (online and offline), and filling the page.
#include "game/service/personal_information.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/progress/i_window.h"
#include "sdk/engine/ui.h"
#include "sdk/l10n/localization_manager.h"
#include "tests/game/service/service_fixture.h"
#include "tests/support/form_fields.h"

namespace {

using lumvero::PersonalInformation;
using lumvero::Profile;
using Gender = lumvero::PersonalInformation::Gender;
using service_testing::Reply;
using Fields = std::vector<std::pair<std::string, std::string>>;

// Being both a component and an IWindow, it can sit on the form's own object and also be what the
// form's window pointer refers to. It counts calls instead of drawing, so a test can tell one Show
// or Close from none or several.
class CountingWindow : public engine::Component, public lumvero::IWindow {
 public:
  int shown = 0, closed = 0;
  void Show() override { ++shown; }
  void Close() override { ++closed; }
};

// Each check's term gets a short English text of its own, so a test can tell from
// ValidationMessage alone which check failed. The table belongs to the LocalizationManager as a
// whole, not to one test, so whoever loads it here also unloads it at the end.
void LoadTerms() {
  l10n::LocalizationManager::LoadTableText(
      "Term\tPersian\tEnglish\n"
      "validation_gender\tجنسیت را انتخاب کنید\tchoose a gender\n"
      "validation_age\tسن\tage 3 to 120\n"
      "validation_alias_name\tنام\tname of 4 to 16\n"
      "validation_phone_number\tتلفن\tphone of 11\n");
  l10n::LocalizationManager::SetCurrentLanguage("English");
}

std::string DeviceId() { return engine::SystemInfo::deviceUniqueIdentifier(); }

// One row of the validation table. When phone is set the row runs on a Profile, otherwise on the
// plain form; reason is empty for a valid row, because a passing check must leave no message.
struct FormCase {
  const char* name;
  Gender gender;
  int age;
  std::string alias;
  std::optional<std::string> phone;  // the profile page's check when set
  bool valid;
  std::string reason;
  // GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
  // instead of the raw bytes of the struct.
  friend void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }
};

class FormValidationTest : public ::testing::TestWithParam<FormCase> {
 protected:
  void SetUp() override { LoadTerms(); }
  void TearDown() override { l10n::LocalizationManager::Unload(); }
};

TEST_P(FormValidationTest, GivesTheFirstFailedChecksReason) {
  const FormCase& c = GetParam();
  Profile profile;
  PersonalInformation form;
  // A reference, not a copy: copying a Profile into a PersonalInformation would slice the phone
  // number off. Validate is then called through the base type, so the phone rows also demand that
  // the call reaches the profile's own check.
  PersonalInformation& checked = c.phone ? static_cast<PersonalInformation&>(profile) : form;
  checked.GenderType = c.gender;
  checked.Age = c.age;
  checked.AliasName = c.alias;
  if (c.phone) profile.phoneNumber = *c.phone;
  EXPECT_EQ(checked.Validate(), c.valid);
  EXPECT_EQ(checked.ValidationMessage, c.reason);
}

// 3 + 1 + 7 + 1 + 4 units: three words joined by two ZWNJs. In UTF-8 it takes 34 bytes (14 letters
// of two, 2 joiners of three), so a length check on size() would refuse this alias although it is
// exactly at the limit.
const std::string kPersian16 = "سید‌اسماعیل‌پوری";  // 16 UTF-16 code units, the ZWNJs included

// The checks run in the order phone (profile only), gender, age, alias, and the first failure
// gives the reason. NoGenderBeforeAge has gender, age 500 and alias "x" all wrong and still
// reports the gender; PhoneFirst has all four wrong and reports the phone. The limits are
// inclusive: 3 and 120 pass, 2 and 121 fail. The two emojis are 2 code points but 4 UTF-16 units,
// so they reach the minimum of 4 only when units are counted. The phone is checked for its length
// of 11 alone, so letters and dashes pass.
INSTANTIATE_TEST_SUITE_P(
    Table, FormValidationTest,
    ::testing::Values(
        FormCase{"Valid", Gender::Male, 30, "Rana", std::nullopt, true, ""},
        FormCase{"NoGenderBeforeAge", Gender::Unknown, 500, "x", std::nullopt, false, "choose a gender"},
        FormCase{"Age3", Gender::Female, 3, "Rana", std::nullopt, true, ""},
        FormCase{"Age120", Gender::Female, 120, "Rana", std::nullopt, true, ""},
        FormCase{"Age2", Gender::Female, 2, "Rana", std::nullopt, false, "age 3 to 120"},
        FormCase{"Age121", Gender::Female, 121, "Rana", std::nullopt, false, "age 3 to 120"},
        FormCase{"Alias3", Gender::Male, 20, "Ran", std::nullopt, false, "name of 4 to 16"},
        FormCase{"Alias16", Gender::Male, 20, std::string(16, 'a'), std::nullopt, true, ""},
        FormCase{"Alias17", Gender::Male, 20, std::string(17, 'a'), std::nullopt, false, "name of 4 to 16"},
        FormCase{"PersianAlias16Units", Gender::Male, 20, kPersian16, std::nullopt, true, ""},
        FormCase{"PersianAlias17Units", Gender::Male, 20, kPersian16 + "ی", std::nullopt, false, "name of 4 to 16"},
        FormCase{"AliasOfSurrogatesCountsUnits", Gender::Male, 20, "😀😀", std::nullopt, true, ""},
        FormCase{"Phone11", Gender::Male, 20, "Rana", "09121234567", true, ""},
        FormCase{"Phone11OfAnyKind", Gender::Male, 20, "Rana", "abc-def-ghi", true, ""},
        FormCase{"Phone10", Gender::Male, 20, "Rana", "0912123456", false, "phone of 11"},
        FormCase{"Phone12", Gender::Male, 20, "Rana", "091212345678", false, "phone of 11"},
        FormCase{"PhoneFirst", Gender::Unknown, 1, "", "0912", false, "phone of 11"},
        FormCase{"PhoneThenGender", Gender::Unknown, 20, "Rana", "09121234567", false, "choose a gender"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormFields, AgeTextThatIsNoWholeNumberLeavesTheAgeAndIsNotChecked) {
  LoadTerms();
  PersonalInformation form;
  form.GenderType = Gender::Male;
  // ValidateAge stores the number and then checks the whole form. Gender and 42 pass, so the
  // message comes from the alias, which is still empty; without the gender set above, the gender's
  // reason would hide it.
  form.ValidateAge("42");
  EXPECT_EQ(form.Age, 42);
  EXPECT_EQ(form.ValidationMessage, "name of 4 to 16");
  // A marker that no check writes. If one of the texts below started a validation, the marker
  // would be overwritten with the alias reason.
  form.ValidationMessage = "untouched";
  // The texts a lenient parser would let through: "4.5" and "12a" begin with digits, the fourteen
  // nines are far above the int limit of 2147483647, and " 7" has a leading blank that the
  // standard conversion functions skip. Each must leave 42 in place.
  for (const char* bad : {"", "4.5", "x", "12a", "99999999999999", " 7"}) {
    form.ValidateAge(bad);
    EXPECT_EQ(form.Age, 42) << bad;
  }
  EXPECT_EQ(form.ValidationMessage, "untouched");
  // A toggle reports being switched off as well as on. The off call must not clear the answer, or
  // changing from one toggle to the other could lose the choice, depending on which of the two
  // reports last.
  form.MaleSelected(false);
  form.FemaleSelected(true);
  EXPECT_EQ(form.GenderType, Gender::Female);
  form.FemaleSelected(false);
  EXPECT_EQ(form.GenderType, Gender::Female);
  l10n::LocalizationManager::Unload();
}

class PersonalInformationTest : public service_testing::ServiceFixture {
 protected:
  void SetUp() override {
    ServiceFixture::SetUp();
    LoadTerms();
  }
  void TearDown() override {
    ServiceFixture::TearDown();
    l10n::LocalizationManager::Unload();
  }
  // The service holder and the form with its window; the profile page beside it when asked.
  void BootForm() {
    BootScene("Main Menu", [](engine::Scene&) {
      lumvero::Server& server = testing_support::CreateServiceObject();
      auto& formObject = engine::GameObject::Create("Form");
      auto& form = formObject.AddComponent<PersonalInformation>();
      form.window = &formObject.AddComponent<CountingWindow>();
      form.server = &server;
      auto& page = engine::GameObject::Create("Profile");
      auto& profile = page.AddComponent<Profile>();
      profile.server = &server;
      auto field = [&page](const char* name) { return &engine::GameObject::Create(name, &page).AddComponent<engine::InputField>(); };
      profile.ageInputField = field("Age");
      profile.aliasNameInputField = field("Alias");
      profile.phoneNumberInputField = field("Phone");
      auto toggle = [&page](const char* name) {
        auto& t = engine::GameObject::Create(name, &page).AddComponent<engine::Toggle>();
        t.SetIsOnWithoutNotify(false);
        return &t;
      };
      profile.male = toggle("Male");
      profile.female = toggle("Female");
      engine::Ref<Profile> ref(profile);
      profile.male->onValueChanged.AddListener([ref](bool on) { ref->MaleSelected(on); });
      profile.female->onValueChanged.AddListener([ref](bool on) { ref->FemaleSelected(on); });
      profile.ageInputField->onValueChanged.AddListener([ref](const std::string& s) { ref->ValidateAge(s); });
      profile.aliasNameInputField->onValueChanged.AddListener([ref](const std::string& s) { ref->ValidateAliasName(s); });
      profile.phoneNumberInputField->onValueChanged.AddListener([ref](const std::string& s) { ref->ValidatePhoneNumber(s); });
    });
    Step(1);
  }
  PersonalInformation& Form() { return *Find("Form").GetComponent<PersonalInformation>(); }
  CountingWindow& Window() { return *Find("Form").GetComponent<CountingWindow>(); }
  Profile& Page() { return *Find("Profile").GetComponent<Profile>(); }
  std::vector<std::string> Toasts() const {
    std::vector<std::string> out;
    for (auto& c : android_->CallsTo("Toast.makeText")) out.push_back(c.args.at(1));
    return out;
  }
  void FillValid(PersonalInformation& form) {
    form.FemaleSelected(true);
    form.ValidateAge("27");
    form.ValidateAliasName("نیلوفر");
  }
};

TEST_F(PersonalInformationTest, AnUnknownPlayerIsAskedThroughTheWindow) {
  server.Script("GetUserInfo", {200, R"({"status":true,"message":"","gender":"","age":0})"});
  BootForm();
  ASSERT_TRUE(StepUntil([&] { return server.count() == 1 && Idle(); }));
  Step(1);
  EXPECT_EQ(server.received()[0].endpoint, "GetUserInfo");
  EXPECT_EQ(server.received()[0].fields,
            (Fields{{"unique_id", DeviceId()}, {"language", l10n::LocalizationManager::CurrentLanguage()}}));
  EXPECT_EQ(Window().shown, 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("dataGathered", 0), 0);
}

// The gender as the service spells it, and the number expected under "GenderType".
struct KnownCase {
  const char* gender;
  int stored;
  friend void PrintTo(const KnownCase& c, std::ostream* os) { *os << c.gender; }
};

class KnownPlayerTest : public PersonalInformationTest, public ::testing::WithParamInterface<KnownCase> {};

TEST_P(KnownPlayerTest, AKnownPlayersAnswersAreStoredAndTheWindowStaysShut) {
  server.Script("GetUserInfo", {200, std::string(R"({"status":true,"gender":")") + GetParam().gender +
                                         R"(","age":33,"phone_number":"09120000000","alias_name":"Aydin"})"});
  BootForm();
  // The flag serves as the signal that the reply was taken in. The values below are read with no
  // further wait, so they have to be stored no later than the step that sets it.
  ASSERT_TRUE(StepUntil([&] { return engine::PlayerPrefs::GetInt("dataGathered", 0) == 1; }));
  // The fallback is -1 because male is stored as 0: with a fallback of 0 a key that was never
  // written would pass for "male".
  EXPECT_EQ(engine::PlayerPrefs::GetInt("GenderType", -1), GetParam().stored);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("age", 0), 33);
  EXPECT_EQ(engine::PlayerPrefs::GetString("aliasName"), "Aydin");
  EXPECT_EQ(engine::PlayerPrefs::GetString("phoneNumber"), "09120000000");
  EXPECT_EQ(Window().shown, 0);
}

// Only the exact lower-case words are recognised. "Female" is stored as 2 like any unknown word,
// although that capitalised spelling is the one the form itself sends to the service.
INSTANTIATE_TEST_SUITE_P(Genders, KnownPlayerTest,
                         ::testing::Values(KnownCase{"male", 0}, KnownCase{"female", 1}, KnownCase{"other", 2},
                                           KnownCase{"Female", 2}));

TEST_F(PersonalInformationTest, GatheredDataAsksNothing) {
  engine::PlayerPrefs::SetInt("dataGathered", 1);
  BootForm();
  // There is no event to wait for when nothing should happen, so the test gives a wrongly sent
  // request time to arrive before it counts.
  Settle(10);
  EXPECT_EQ(server.count(), 0u);
}

TEST_F(PersonalInformationTest, AnOverlongAnswerFromTheServiceIsStoredBounded) {
  // The reply has no status and no age, and must still count as a known player. The repeated
  // characters are ASCII, one byte each, so size() below compares directly with the limits.
  server.Script("GetUserInfo", {200, R"({"gender":"male","alias_name":")" + std::string(5000, 'n') +
                                         R"(","phone_number":")" + std::string(900, '9') + "\"}"});
  BootForm();
  ASSERT_TRUE(StepUntil([&] { return engine::PlayerPrefs::GetInt("dataGathered", 0) == 1; }));
  EXPECT_EQ(engine::PlayerPrefs::GetString("aliasName").size(), PersonalInformation::kLongestStoredAlias);
  EXPECT_EQ(engine::PlayerPrefs::GetString("phoneNumber").size(), PersonalInformation::kLongestStoredPhone);
}

TEST_F(PersonalInformationTest, AValidFormIsStoredClosedAndSentAndTheReplyToasted) {
  engine::PlayerPrefs::SetInt("dataGathered", 1);
  server.Script("AddPersonalInformation", {200, R"({"status":true,"message":"ممنون"})"});
  BootForm();
  FillValid(Form());
  Form().Send(client());
  EXPECT_EQ(Window().closed, 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("GenderType", 2), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("age", 3), 27);
  EXPECT_EQ(engine::PlayerPrefs::GetString("aliasName"), "نیلوفر");
  ASSERT_TRUE(StepUntil([&] { return !Toasts().empty(); }));
  EXPECT_EQ(server.received()[0].endpoint, "AddPersonalInformation");
  EXPECT_EQ(testing_support::KeptFields(server.received()[0].fields), (Fields{{"aliasName", "نیلوفر"},
                                                 {"age", "27"},
                                                 {"gender", "Female"},
                                                 {"unique_id", DeviceId()},
                                                 {"language", l10n::LocalizationManager::CurrentLanguage()}}));
  EXPECT_EQ(Toasts(), std::vector<std::string>{"ممنون"});
}

TEST_F(PersonalInformationTest, AnInvalidFormToastsTheReasonAndStoresAndSendsNothing) {
  engine::PlayerPrefs::SetInt("dataGathered", 1);
  BootForm();
  // Age and alias are valid and only the gender is left out, so the toast can come from that check
  // alone.
  Form().ValidateAge("30");
  Form().ValidateAliasName("Rana");
  Form().Send(client());
  Settle(10);
  EXPECT_EQ(Toasts(), std::vector<std::string>{"choose a gender"});
  EXPECT_EQ(server.count(), 0u);
  EXPECT_EQ(Window().closed, 0);
  // A refused form must not be stored in part: the age was valid by itself and still has no key.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("age"));
}

TEST_F(PersonalInformationTest, OfflineTheAnswersAreKeptAndTheRequestWaitsUnderItsKey) {
  engine::PlayerPrefs::SetInt("dataGathered", 1);
  BootForm();
  SetOnline(false);
  FillValid(Form());
  Form().Send(client());
  Settle(10);
  EXPECT_EQ(server.count(), 0u);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("dataGathered", 0), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("GenderType", 2), 1);
  const std::string stored = Stored();
  EXPECT_NE(stored.find(R"("key":"personal_info")"), std::string::npos) << stored;
  EXPECT_NE(stored.find("AddPersonalInformation"), std::string::npos) << stored;
  // A second try before the network is back replaces the first.
  Form().ValidateAliasName("Rana2");
  Form().Send(client());
  const std::string again = Stored();
  EXPECT_EQ(again.find("نیلوفر"), std::string::npos);
  EXPECT_NE(again.find("Rana2"), std::string::npos);
  EXPECT_TRUE(Toasts().empty());

  // The next start with network re-sends it, without its toast.
  SetOnline(true);
  server.Script("AddPersonalInformation", {200, R"({"status":true,"message":"ممنون"})"});
  BootForm();
  ASSERT_TRUE(StepUntil([&] { return server.count() == 1 && Idle(); }));
  EXPECT_EQ(testing_support::KeptFields(server.received()[0].fields), (Fields{{"aliasName", "Rana2"},
                                                 {"age", "27"},
                                                 {"gender", "Female"},
                                                 {"unique_id", DeviceId()},
                                                 {"language", l10n::LocalizationManager::CurrentLanguage()}}));
  Settle(5);
  EXPECT_TRUE(Toasts().empty());
}

// A new player's profile shows no made-up age, and sending it untouched asks for one.
TEST_F(PersonalInformationTest, ANewPlayersProfileHasAnEmptyAgeField) {
  BootForm();
  Page().LoadData();
  EXPECT_EQ(Find("Age").GetComponent<engine::InputField>()->text(), "");
  Find("Female").GetComponent<engine::Toggle>()->set_isOn(true);
  Find("Alias").GetComponent<engine::InputField>()->set_text("Parisa");
  Find("Phone").GetComponent<engine::InputField>()->set_text("09351112233");
  EXPECT_FALSE(Page().Validate());
  EXPECT_EQ(Page().ValidationMessage, "age 3 to 120");
  Find("Age").GetComponent<engine::InputField>()->set_text("31");
  EXPECT_TRUE(Page().Validate()) << Page().ValidationMessage;
}

TEST_F(PersonalInformationTest, TheProfilePageFillsFromThePreferencesAndSendsThePhoneToo) {
  engine::PlayerPrefs::SetInt("dataGathered", 1);
  engine::PlayerPrefs::SetInt("GenderType", 0);
  engine::PlayerPrefs::SetInt("age", 44);
  engine::PlayerPrefs::SetString("aliasName", "Kamran");
  engine::PlayerPrefs::SetString("phoneNumber", "09351112233");
  BootForm();
  Page().LoadData();
  EXPECT_TRUE(Find("Male").GetComponent<engine::Toggle>()->isOn());
  EXPECT_FALSE(Find("Female").GetComponent<engine::Toggle>()->isOn());
  EXPECT_EQ(Find("Age").GetComponent<engine::InputField>()->text(), "44");
  EXPECT_EQ(Find("Alias").GetComponent<engine::InputField>()->text(), "Kamran");
  EXPECT_EQ(Find("Phone").GetComponent<engine::InputField>()->text(), "09351112233");
  EXPECT_TRUE(Page().Validate());

  Type("Phone", "");  // typing ends editing: the handler sees the whole new text
  Find("Phone").GetComponent<engine::InputField>()->set_text("09359998877");
  Page().Send(client());
  EXPECT_TRUE(log.Contains("profile send called."));
  ASSERT_TRUE(StepUntil([&] { return server.count() == 1 && Idle(); }));
  EXPECT_EQ(testing_support::KeptFields(server.received()[0].fields), (Fields{{"aliasName", "Kamran"},
                                                 {"age", "44"},
                                                 {"gender", "Male"},
                                                 {"phoneNumber", "09359998877"},
                                                 {"unique_id", DeviceId()},
                                                 {"language", l10n::LocalizationManager::CurrentLanguage()}}));
  EXPECT_EQ(engine::PlayerPrefs::GetString("phoneNumber"), "09359998877");
}

// The phone number is never stored here, so its length is 0. Gender, age and alias are all valid,
// which leaves the phone as the only possible reason.
TEST_F(PersonalInformationTest, AProfileWithAShortPhoneIsRefusedWithItsReason) {
  engine::PlayerPrefs::SetInt("dataGathered", 1);
  engine::PlayerPrefs::SetInt("GenderType", 1);
  engine::PlayerPrefs::SetInt("age", 20);
  engine::PlayerPrefs::SetString("aliasName", "Rana");
  BootForm();
  Page().LoadData();
  EXPECT_TRUE(Find("Female").GetComponent<engine::Toggle>()->isOn());
  Page().Send(client());
  Settle(5);
  EXPECT_EQ(Toasts(), std::vector<std::string>{"phone of 11"});
  EXPECT_EQ(server.count(), 0u);
}

TEST_F(PersonalInformationTest, AFreshProfilePageShowsTheDefaults) {
  engine::PlayerPrefs::SetInt("dataGathered", 1);
  BootForm();
  Page().LoadData();
  EXPECT_EQ(Page().GenderType, Gender::Unknown);
  EXPECT_EQ(Find("Age").GetComponent<engine::InputField>()->text(), "") << "no made-up age";
  EXPECT_EQ(Find("Alias").GetComponent<engine::InputField>()->text(), "");
  EXPECT_FALSE(Find("Male").GetComponent<engine::Toggle>()->isOn());
  EXPECT_FALSE(Find("Female").GetComponent<engine::Toggle>()->isOn());
}

}  // namespace
