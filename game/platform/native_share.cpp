#include "game/platform/native_share.h"

#include <string_view>
#include <vector>

#include "game/platform/android_utility.h"
#include "game/platform/bounded_text.h"
#include "game/platform/web_address.h"
#include "game/progress/store.h"
#include "game/progress/utility.h"
#include "sdk/android/backend.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/ui.h"
#include "sdk/l10n/localization_manager.h"

namespace lumvero {

namespace {

// Each name serves as an object tag and as the source of the preference keys, so it must equal
// both the scene's tag and the name the click handlers pass.
constexpr const char* kNetworks[] = {"Instagram", "Telegram"};

}  // namespace

OutreachSettings& outreachSettings() {
  static OutreachSettings settings;
  return settings;
}

std::string NativeShare::InviteMessage(const std::string& invitationCode, const std::string& downloadLink) {
  // One pass over the text: what the values hold is copied as it stands, never read as a place.
  const l10n::Parameters values{{"CODE", BoundedLine(invitationCode, kLongestCode)},
                                {"COINS", std::to_string(kInviteGift)},
                                {"LINK", IsOpenableAddress(downloadLink) ? downloadLink.substr(0, kLongestLink) : ""}};
  return l10n::LocalizationManager::GetTranslation("share_message", {.parameters = &values});
}

std::string NativeShare::ShareTitle() {
  const l10n::Parameters coins{{"COINS", std::to_string(kInviteGift)}};
  return l10n::LocalizationManager::GetTranslation("share_title", {.parameters = &coins});
}

// The tag test stands before PayOwed, so at start an object pays only the leftover gift of its own
// network.
void NativeShare::Start() {
  CheckSocialClubState();
  // A gift owed from a wait that a previous run did not finish.
  for (const char* network : kNetworks)
    if (gameObject().CompareTag(network) && PayOwed(network, true)) HideBadge();
}

void NativeShare::OnDestroy() {
  // No tag test here, unlike in Start: both networks are settled. With animate false the money
  // goes straight to the saved balance instead of through the store.
  for (const char* network : kNetworks) PayOwed(network, false);
}

void NativeShare::CheckSocialClubState() {
  // Guards GetChild(0) below, which needs at least one child.
  if (gameObject().childCount() == 0) return;
  for (const char* network : kNetworks)
    if (engine::PlayerPrefs::GetInt(UsedKey(network), 0) == 0 && gameObject().CompareTag(network))
      gameObject().GetChild(0).SetActive(true);
}

void NativeShare::OnClickInstagram() { OnClickSocial("Instagram", outreachSettings().instagramPage); }
void NativeShare::OnClickTelegram() { OnClickSocial("Telegram", outreachSettings().telegramPage); }

void NativeShare::OnClickSocial(const std::string& network, const std::string& page) {
  // The page opens at each tap; the used key only keeps a later tap from earning another gift.
  OpenAddress(page);
  if (engine::PlayerPrefs::GetInt(UsedKey(network), 0) != 0) return;
  // Given and owed in one commit: the gift is paid once, whatever ends the wait.
  engine::PlayerPrefs::Transaction([&] {
    engine::PlayerPrefs::SetInt(UsedKey(network), 1);
    engine::PlayerPrefs::SetInt(OwedKey(network), 1);
  });
  StartCoroutine(DelayForPay(network));
}

// The name is taken by value because the coroutine goes on after its caller has returned; a
// reference could dangle after the wait.
engine::Routine NativeShare::DelayForPay(std::string network) {
  co_await engine::WaitForSeconds(kGiftDelay);
  // A false result means that another path settled the gift during the wait, so there is nothing
  // to do.
  if (PayOwed(network, true)) HideBadge();
}

bool NativeShare::PayOwed(const std::string& network, bool animate) {
  bool paid = false;
  engine::PlayerPrefs::Transaction([&] {
    if (engine::PlayerPrefs::GetInt(OwedKey(network), 0) == 0) return;
    Store::Grant(kSocialGift, animate, [&] { engine::PlayerPrefs::DeleteKey(OwedKey(network)); });
    paid = true;
  });
  if (paid) engine::Debug::Log("social gift paid: " + network);
  return paid;
}

void NativeShare::HideBadge() {
  if (gameObject().childCount() == 0) return;
  for (engine::Text* label : GetComponentsInChildren<engine::Text>(false)) {
    label->gameObject().SetActive(false);
    // Returns within the loop, so only the first label found is hidden.
    return;
  }
}

void NativeShare::OnClickInviteFriend() {
  if (!Utility::HasInternet()) {
    AndroidUtility::ShowNoInternetToast();
    return;
  }
  if (!Utility::IsRegistered()) {
    AndroidUtility::ShowToast(l10n::LocalizationManager::GetTranslation("not_registered"));
    if (registerPlayer) registerPlayer();
    return;
  }
  Store* store = Store::GetInstance();
  const std::string message = InviteMessage(engine::PlayerPrefs::GetString("invitation_code_1", ""),
                                            store ? store->DownloadLink() : std::string());
  android::Intent intent;
  intent.action = android::kActionSend;
  intent.type = "text/plain";
  const std::string title = ShareTitle();
  intent.extras = {{android::kExtraSubject, title}, {android::kExtraText, message}};
  intent.chooserTitle = title;
  AndroidUtility::StartIntent(intent, "Share sheet failed");
}

void NativeShare::OnClickRateUs() {
  // With no store in the scene the tap does nothing.
  if (Store* store = Store::GetInstance()) store->RateUs();
}

void NativeShare::OnClickContactUs() { OpenAddress(outreachSettings().contactPage); }

}  // namespace lumvero
