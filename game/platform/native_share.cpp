/*
 * Runs the share, contact and social buttons and pays a one-time gift for opening a network's
 * page. A tap marks the network as used and its gift as owed, and a coroutine pays after a delay.
 * PayOwed does the paying for the end of the wait, for destruction and for a later start; the owed
 * key links these paths, so the first to arrive pays and the others find nothing. Invitations
 * check internet and registration before the message is built.
 */
#include "game/platform/native_share.h"

#include <string_view>
#include <vector>

#include "game/platform/android_utility.h"
#include "game/platform/bounded_text.h"
#include "game/platform/web_address.h"
#include "game/progress/state.h"
#include "game/progress/store.h"
#include "game/progress/utility.h"
#include "sdk/android/backend.h"
#include "sdk/engine/log.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/ui.h"
#include "sdk/l10n/localization_manager.h"

namespace lumvero {

namespace {

// Each name serves as an object tag and as the source of the preference keys, so it must equal
// both the scene's tag and the name the click handlers pass.
constexpr const char* kNetworks[] = {"Instagram", "Telegram"};

// The first text, Azerbaijani in Persian script.
constexpr std::string_view kFirstText =
    "لومورو\n"
    "بو کددان {0} استفاده الماق نان لومورو اوینوندا 100 سکه قازانا بیلرسیز.\n"
    " \n"
    "تاپماجالار آذربایجان شیفاهی خالق ادبیاتینین ان قدیم و ان سئویلن ژانرلاریندان بیریدیر کی نسیلدن "
    "نسیله کئچیب بیزه چاتیبدیر.\n"
    " \n"
    "تاپماجا تاپماق و دوشوندوروجو اویونلار اویناماق آلزایمر کیمی خسته‌لیکلرین قاباغینی آلماغا کومک "
    "ائده بیلر. بو اویونون هر مرحله‌سینده سیزدن بیر تاپماجا سوروشولور کی دوشونوب تاپاسینیز.\n"
    "اشاقاداکی لینک طریقین دن اویونو دانلود الیب و اوینا ، باخ گور منه یتیشه بیلرسن\n"
    "{1}";

// The second text, Persian; it begins with a line feed, a space and a line feed.
constexpr std::string_view kSecondText =
    "\n \n"
    "لومورو(چیستان ترکی)\n"
    "با استفاده از کد {0} میتونی در بازی لومورو 100 سکه جایزه دریافت کنی.\n"
    " \n"
    "چیستان‌ها یکی از قدیمی‌ترین و محبوب‌ترین گونه‌های ادبیات شفاهی مردم آذربایجان هستند که نسل به "
    "نسل به ما رسیده‌اند.\n"
    " \n"
    "حل کردن چیستان و بازی‌های فکری می‌تواند به پیشگیری از بیماری‌هایی مثل آلزایمر کمک کند و در هر "
    "مرحله‌ی این بازی یک چیستان از تو پرسیده می‌شود که باید با فکر کردن حلش کنی. اگر خواستی، از طریق "
    "لینک زیر تو هم بازی رو دانلود کن و ببین می تونی تو مراحل به من برسی\n"
    "{1}";

// One pass over the template: "{0}" and "{1}" become the values; what the values hold is copied
// as it stands.
std::string Fill(std::string_view text, const std::string& zero, const std::string& one) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The bound keeps the look-ahead inside the text, and a brace that starts no known placeholder
    // is copied as it is.
    if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && (text[i + 1] == '0' || text[i + 1] == '1')) {
      out += text[i + 1] == '0' ? zero : one;
      // Skips the digit, and the loop's own step then skips the closing brace. In "a{0}b" with
      // zero = "XY", the match at i = 1 moves i to 3, the step makes it 4, and the result is
      // "aXYb".
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

void Credit(int amount, bool animate) {
  Store* store = Store::GetInstance();
  // With no store, or when no animation is wanted, the balance is changed and saved right here.
  if (store && animate) {
    store->PurchaseMoney(amount);
  } else {
    State::CurrentMoney += amount;
    State::SavePlayerPreferences();
  }
}

}  // namespace

OutreachSettings& outreachSettings() {
  static OutreachSettings settings;
  return settings;
}

std::string NativeShare::InviteMessage(const std::string& invitationCode, const std::string& downloadLink) {
  // The code is placed inside a longer message, so it is held to one short line that cannot
  // disturb the text around it.
  const std::string code = BoundedLine(invitationCode, kLongestCode);
  // An address that fails the check is left out: "{1}" is then replaced by nothing and the rest of
  // the message still goes out.
  const std::string link = IsOpenableAddress(downloadLink) ? downloadLink.substr(0, kLongestLink) : std::string();
  return Fill(kFirstText, code, link) + Fill(kSecondText, code, link);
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
  // Test, credit and key removal belong to one transaction. Were they split, an interruption
  // between them could leave a paid gift still marked as owed, and it would be paid again.
  engine::PlayerPrefs::Transaction([&] {
    // Leaves only the lambda; paid stays false and the function reports that nothing was owed.
    if (engine::PlayerPrefs::GetInt(OwedKey(network), 0) == 0) return;
    Credit(kSocialGift, animate);
    engine::PlayerPrefs::DeleteKey(OwedKey(network));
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
    // The callback is optional. Either way this invitation ends here, and the player has to tap
    // again once registered.
    if (registerPlayer) registerPlayer();
    return;
  }
  Store* store = Store::GetInstance();
  // Without a stored code or a store the values are empty, and the message is sent with those
  // places blank.
  const std::string message = InviteMessage(engine::PlayerPrefs::GetString("invitation_code_1", ""),
                                            store ? store->DownloadLink() : std::string());
  android::Intent intent;
  intent.action = android::kActionSend;
  intent.type = "text/plain";
  intent.extras = {{android::kExtraSubject, kShareTitle}, {android::kExtraText, message}};
  // No package is set on this intent, so the player picks the target app from the chooser that
  // carries this title.
  intent.chooserTitle = kShareTitle;
  android::Backend& java = android::backend();
  try {
    java.StartActivity(java.currentActivity(), intent);
  } catch (const android::JavaException& ex) {
    engine::Debug::LogWarning(std::string("Share sheet failed: ") + ex.what());
  }
}

void NativeShare::OnClickRateUs() {
  // With no store in the scene the tap does nothing.
  if (Store* store = Store::GetInstance()) store->RateUs();
}

void NativeShare::OnClickContactUs() { OpenAddress(outreachSettings().contactPage); }

}  // namespace lumvero
