#include "game/service/personal_information.h"

#include <charconv>
#include <exception>

#include "game/platform/android_utility.h"
#include "game/platform/bounded_text.h"
#include "sdk/engine/bind.h"
#include "sdk/engine/json.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/core/scene.h"
#include "sdk/engine/text_bounds.h"
#include "sdk/l10n/localization_manager.h"
#include "sdk/rtl/unicode.h"

namespace lumvero {

namespace {

// Counts UTF-16 units, not bytes: four Persian letters take eight bytes in UTF-8 but count as 4,
// just enough for kShortestAlias.
std::size_t Utf16Length(const std::string& text) { return rtl::Utf8ToUtf16(text).size(); }

std::string Reason(const char* term) { return l10n::LocalizationManager::GetTranslation(term); }

// The toast of a reply's message, bounded to a few lines' worth.
void ToastReply(const ServiceReply& reply) {
  std::optional<BaseResponse> response = reply.Record<BaseResponse>();
  if (response && !response->message.empty()) AndroidUtility::ShowToast(BoundedLine(response->message, 200));
}

}  // namespace

const char* PersonalInformation::GenderName(Gender gender) {
  switch (gender) {
    case Gender::Male: return "Male";
    case Gender::Female: return "Female";
    default: return "Unknown";
  }
}

void PersonalInformation::Start() {
  if (engine::PlayerPrefs::GetInt("dataGathered", 0) != 0) return;
  StartCoroutine(AskForUserInfo());
}

// A frame later, so the scene's first frame does not wait for the request to be made.
engine::Routine PersonalInformation::AskForUserInfo() {
  co_await engine::NextFrame();
  if (!Server::Reaches(server.get(), "PersonalInformation", "GetUserInfo")) co_return;
  server->GetUserInfo(engine::Bind(*this, &PersonalInformation::OnUserInfo));
}

void PersonalInformation::OnUserInfo(const ServiceReply& reply) {
  if (reply.text().empty()) return;
  engine::Debug::Log(BoundedLine(reply.text(), 500));
  std::optional<Server::PersonalInformation> info = reply.Record<Server::PersonalInformation>();
  if (!info) return;
  if (info->gender.empty()) {
    if (window) window->Show();
    return;
  }
  const int gender = info->gender == "male" ? 0 : info->gender == "female" ? 1 : 2;
  engine::PlayerPrefs::Transaction([&] {
    engine::PlayerPrefs::SetInt("GenderType", gender);
    engine::PlayerPrefs::SetInt("age", info->age);
    engine::PlayerPrefs::SetString("aliasName", engine::CutText(info->alias_name, kLongestStoredAlias));
    engine::PlayerPrefs::SetString("phoneNumber", engine::CutText(info->phone_number, kLongestStoredPhone));
    engine::PlayerPrefs::SetInt("dataGathered", 1);
  });
}

void PersonalInformation::MaleSelected(bool selected) {
  // Switching a toggle off changes nothing here, so a move from male to female ends as Female
  // whichever of the two handlers runs first.
  if (selected) GenderType = Gender::Male;
  Validate();
}

void PersonalInformation::FemaleSelected(bool selected) {
  if (selected) GenderType = Gender::Female;
  Validate();
}

void PersonalInformation::ValidateAge(const std::string& input) {
  int value = 0;
  const char* begin = input.data();
  const char* end = input.data() + input.size();
  // from_chars takes no leading plus, so it is skipped: "+12" gives 12. "12a" stops before the end
  // and a number too big for int reports an error, so both are dropped; "-5" is stored and then
  // fails the range check.
  if (!input.empty() && *begin == '+') ++begin;
  auto [ptr, ec] = std::from_chars(begin, end, value);
  if (input.empty() || ec != std::errc() || ptr != end) return;
  Age = value;
  Validate();
}

void PersonalInformation::ValidateAliasName(const std::string& input) {
  AliasName = input;
  Validate();
}

bool PersonalInformation::Validate() { return ValidateBase(); }

bool PersonalInformation::ValidateBase() {
  try {
    // Cleared first, so a pass leaves no old reason behind; the first check that fails sets its
    // own and ends the run.
    ValidationMessage.clear();
    if (GenderType == Gender::Unknown) {
      ValidationMessage = Reason("validation_gender");
      return false;
    }
    if (Age < kYoungest || Age > kOldest) {
      ValidationMessage = Reason("validation_age");
      return false;
    }
    const std::size_t length = Utf16Length(AliasName);
    if (length >= kShortestAlias && length <= kLongestAlias) return true;
    ValidationMessage = Reason("validation_alias_name");
    return false;
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("validation failed: ") + e.what());
    return false;
  }
}

std::vector<Pair> PersonalInformation::FormFields() const {
  return {Pair("aliasName", AliasName), Pair("age", std::to_string(Age)), Pair("gender", GenderName(GenderType))};
}

void PersonalInformation::SendTo(Server& server, std::vector<Pair>& fields, FailAction failed) {
  server.SendPersonalInformation(
      fields, [](const ServiceReply& reply) { ToastReply(reply); }, std::move(failed));
}

void PersonalInformation::Send(Server& server) {
  if (!Validate()) {
    AndroidUtility::ShowToast(ValidationMessage);
    return;
  }
  // Closed through its close button, so the back key knows the form is gone.
  if (window) window->Close();
  std::vector<Pair> fields = FormFields();
  engine::PlayerPrefs::Transaction([&] {
    engine::PlayerPrefs::SetInt("GenderType", static_cast<int>(GenderType));
    engine::PlayerPrefs::SetInt("age", Age);
    engine::PlayerPrefs::SetString("aliasName", AliasName);
    engine::PlayerPrefs::SetInt("dataGathered", 1);
  });
  // On a failure the player is told and the form opens again, filled, to be sent once more.
  SendTo(server, fields, online::TellAnd(engine::Bind(*this, [](PersonalInformation& form) {
           if (form.window) form.window->Show();
         })));
}

void Profile::LoadData() {
  // A player who never gave an age sees an empty field and is asked for one.
  const bool ageKnown = engine::PlayerPrefs::HasKey("age");
  Age = ageKnown ? engine::PlayerPrefs::GetInt("age", 3) : 0;
  const int stored = engine::PlayerPrefs::GetInt("GenderType", 2);
  GenderType = stored == 0 ? Gender::Male : stored == 1 ? Gender::Female : Gender::Unknown;
  AliasName = engine::PlayerPrefs::GetString("aliasName", "");
  phoneNumber = engine::PlayerPrefs::GetString("phoneNumber", "");
  // The fields' change handlers run as the page fills, so the values are read before.
  const int age = Age;
  const std::string alias = AliasName, phone = phoneNumber;
  if (GenderType == Gender::Female && female) female->set_isOn(true);
  if (GenderType == Gender::Male && male) male->set_isOn(true);
  if (ageInputField) ageInputField->set_text(ageKnown ? std::to_string(age) : "");
  if (aliasNameInputField) aliasNameInputField->set_text(alias);
  if (phoneNumberInputField) phoneNumberInputField->set_text(phone);
}

void Profile::ValidatePhoneNumber(const std::string& input) {
  phoneNumber = input;
  Validate();
}

bool Profile::Validate() {
  // A wrong length returns before the base checks, so its reason hides theirs. Once the length is
  // right, ValidateBase clears the phone reason left by an earlier try.
  if (Utf16Length(phoneNumber) != kPhoneLength) {
    ValidationMessage = Reason("validation_phone_number");
    return false;
  }
  return ValidateBase();
}

void Profile::Send(Server& server) {
  engine::Debug::Log("profile send called.");
  if (!Validate()) {
    AndroidUtility::ShowToast(ValidationMessage);
    return;
  }
  std::vector<Pair> fields = FormFields();
  fields.emplace_back("phoneNumber", phoneNumber);
  engine::PlayerPrefs::Transaction([&] {
    engine::PlayerPrefs::SetInt("GenderType", static_cast<int>(GenderType));
    engine::PlayerPrefs::SetInt("age", Age);
    engine::PlayerPrefs::SetString("aliasName", AliasName);
    engine::PlayerPrefs::SetString("phoneNumber", phoneNumber);
    engine::PlayerPrefs::SetInt("dataGathered", 1);
  });
  SendTo(server, fields, online::TellAnd());  // the page stays open for another try
}

}  // namespace lumvero
