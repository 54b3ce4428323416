#pragma once
// NativeShare: the menu's outreach buttons. Invite a friend (the share sheet with a message that
// carries the player's invitation code and the game's download link), follow the maker on
// Instagram or Telegram (a one-time gift of 100 coins each), rate the game in its market and
// reach the maker's contact page. A button's tag ("Instagram" or "Telegram") tells which network
// it stands for; its first child is the gift badge, shown while the gift is still to be had.
#include <functional>
#include <string>

#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/routine.h"

namespace lumvero {

// Build settings: the maker's pages.
struct OutreachSettings {
  std::string instagramPage = "https://www.instagram.com/qelno.games";
  std::string telegramPage = "https://t.me/qelno_games";
  std::string contactPage = "http://qelno.com/contact-us/";
  std::string webSite = "http://qelno.com";  // the donation link when none was stored
};
OutreachSettings& outreachSettings();

class NativeShare : public engine::Component {
 public:
  static constexpr int kSocialGift = 100;
  static constexpr double kGiftDelay = 2.0;
  static constexpr int kInviteGift = 100;  // what a friend who joins with the code is given
  static constexpr std::size_t kLongestCode = 32;
  static constexpr std::size_t kLongestLink = 512;

  // The invitation message in the player's language, with the code, the gift and the link
  // (nothing in the values is read as a place); an address that is no web page is left out.
  static std::string InviteMessage(const std::string& invitationCode, const std::string& downloadLink);
  // The share sheet's title: the same gift as the message.
  static std::string ShareTitle();

  // Asks the game service to register the device (the scene wires it to the invitation system).
  std::function<void()> registerPlayer;

  void CheckSocialClubState();
  void OnClickInstagram();
  void OnClickTelegram();
  void OnClickInviteFriend();
  void OnClickRateUs();
  void OnClickContactUs();

  // The gift of a network ("Instagram" or "Telegram") after its 2 s wait. The gift is kept as
  // owed from the tap on, so a wait cut short by the end of the component (or of the process)
  // still pays it once: at the end of the component, or at the next start.
  engine::Routine DelayForPay(std::string network);

  void Start() override;
  void OnDestroy() override;

  // The preferences of a network's gift: given ("Used Instagram") and still owed.
  static std::string UsedKey(const std::string& network) { return "Used " + network; }
  static std::string OwedKey(const std::string& network) { return "Owed " + network; }

 private:
  void OnClickSocial(const std::string& network, const std::string& page);
  // Credits an owed gift once and forgets it; false when nothing was owed.
  static bool PayOwed(const std::string& network, bool animate);
  void HideBadge();
};

}  // namespace lumvero
