#pragma once
// The player's alias, age, gender and phone number: asked once in a form window (unless the game
// service already knows the player), changeable on the profile page, kept in the preferences
// (the music player reads the gender) and sent to the service.
#include <string>

#include "game/progress/i_window.h"
#include "game/service/server.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"
#include "sdk/engine/core/routine.h"
#include "sdk/engine/ui.h"

namespace lumvero {

class PersonalInformation : public engine::Component {
 public:
  enum class Gender { Male = 0, Female = 1, Unknown = 2 };
  static const char* GenderName(Gender gender);  // "Male", "Female", "Unknown"

  static constexpr int kYoungest = 3, kOldest = 120;
  static constexpr std::size_t kShortestAlias = 4, kLongestAlias = 16;  // UTF-16 code units
  // Bounds of what the service's reply may store; the form itself bounds what is typed.
  static constexpr std::size_t kLongestStoredAlias = 64, kLongestStoredPhone = 32;

  std::string AliasName;
  int Age = 0;
  Gender GenderType = Gender::Unknown;
  engine::Ref<IWindow> window;  // the form's window
  engine::Ref<engine::Button> sendButton;
  engine::Ref<Server> server;     // the scene's, set in the scene
  std::string ValidationMessage;  // the reason of the last failed check; empty after a pass

  void MaleSelected(bool selected);
  void FemaleSelected(bool selected);
  // Text that is not a whole decimal number leaves Age as it was and is not checked.
  void ValidateAge(const std::string& input);
  void ValidateAliasName(const std::string& input);
  // Gender, then age, then the alias's length; the reason in the current language.
  virtual bool Validate();
  // Invalid: a toast with the reason. Valid: the window closes, the answers are stored
  // ("dataGathered" 1) and sent under "personal_info"; the reply's message shows in a toast.
  virtual void Send(Server& server);

  // Asks the service once whether it knows the player ("dataGathered" still 0), in the frame
  // after the first: a reply without a gender opens the window, one with a gender fills the
  // preferences.
  void Start() override;

 protected:
  bool ValidateBase();
  std::vector<Pair> FormFields() const;
  static void SendTo(Server& server, std::vector<Pair>& fields, FailAction failed);
  void OnUserInfo(const ServiceReply& reply);

 private:
  engine::Routine AskForUserInfo();
};

// The profile page: the same form with a phone number, filled from the preferences.
class Profile : public PersonalInformation {
 public:
  static constexpr std::size_t kPhoneLength = 11;  // UTF-16 code units, any characters

  std::string phoneNumber;
  engine::Ref<engine::InputField> ageInputField, aliasNameInputField, phoneNumberInputField;
  engine::Ref<engine::Toggle> male, female;

  // Fills the page from the preferences (the page calls it when it opens).
  void LoadData();
  void ValidatePhoneNumber(const std::string& input);
  // The phone number's length first, then the base form's checks.
  bool Validate() override;
  // Stores and sends with the phone number; the page stays open.
  void Send(Server& server) override;

  void Start() override {}
};

}  // namespace lumvero
