#include "game/service/invitation_system.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game/platform/android_utility.h"
#include "game/progress/i_window.h"
#include "game/progress/state.h"
#include "game/progress/store.h"
#include "game/progress/utility.h"
#include "game/service/claims.h"
#include "game/service/version_compare.h"
#include "sdk/engine/application.h"
#include "sdk/engine/bind.h"
#include "sdk/engine/json.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/core/scene.h"
#include "sdk/l10n/localization_manager.h"

namespace lumvero {

namespace {

using engine::PlayerPrefs;

constexpr int kFreshLevel = 1;    // a fresh start's level reached
constexpr int kFreshMoney = 100;  // and its coins

// A missing key reads as an empty list, and entries that are not integers are skipped, so a
// damaged value costs some history but does not stop the game.
std::vector<int> SettledActions() {
  std::vector<int> ids;
  auto j = engine::ParseJson(PlayerPrefs::GetString(InvitationSystem::kSettledActions, "[]"));
  if (j && j->is_array())
    for (const auto& v : *j)
      if (v.is_number_integer()) ids.push_back(v.get<int>());
  return ids;
}

// Shows the notice with the service's message; its button runs the action and closes it.
void Notify(INotice* page, const std::string& message, std::function<void()> action, const std::string& amount = "") {
  if (!page) return;
  page->SetContent(message);
  page->SetAmount(amount);
  page->Show();
  page->SetAction([action = std::move(action), close = engine::Bind(*page, &INotice::Close)] {
    action();
    close();
  });
}

// A prize's or penalty's amount in the player's language, shaped when it reads right to left.
std::string Amount(const char* term, int coins) {
  const l10n::Parameters amount{{"COINS", std::to_string(coins)}};
  l10n::TranslateOptions options;
  options.parameters = &amount;
  options.fixForRTL = true;
  return l10n::LocalizationManager::GetTranslation(term, options);
}

}  // namespace

InvitationSystem::InvitationSystem()
    : registerUrl_("Register"),
      checkInvitationsUrl_("CheckInvitations"),
      newInvitationUrl_("NewInvitation"),
      invitationsPaidUrl_("InvitationsPaid"),
      synchronizeUrl_("Synchronize") {}

std::string InvitationSystem::DeviceId() { return engine::SystemInfo::deviceUniqueIdentifier(); }

IInviteSystem::Action InvitationSystem::Reply(void (InvitationSystem::*handler)(const std::string&)) {
  return engine::Bind(*this, handler);
}

void InvitationSystem::Send(const std::string& endpoint, std::vector<Pair> fields, Action action) {
  if (Server::Reaches(server.get(), "InvitationSystem", endpoint))
    server->Send(endpoint, std::move(fields), std::move(action), HttpPost::kNotImportant);
}

void InvitationSystem::Claim(const std::string& endpoint, std::vector<Pair> fields, const engine::Json& terms,
                             claims::Live live, FailAction failed) {
  if (Server::Reaches(server.get(), "InvitationSystem", endpoint))
    server->Claim(endpoint, std::move(fields), terms, std::move(live), std::move(failed));
}

void InvitationSystem::Start() {
  if (engine::SceneManager::GetActiveScene().buildIndex() > 0) return;
  if (!Utility::HasInternet()) return;
  StartOnline();
}

void InvitationSystem::StartOnline() {
  // A payout credited earlier whose confirmation never reached the service is confirmed first,
  // so that the reply of this synchronisation cannot hold it again.
  if (PlayerPrefs::GetInt(kPayoutUnconfirmed, 0) == 1) {
    // The component may be gone when the reply arrives, hence the Ref. The flag is deleted either
    // way; if the component is still there, the second pass through StartOnline finds the flag
    // clear and goes on to register or synchronise.
    engine::Ref<InvitationSystem> self(this);
    InvitationsPaid(DeviceId(), [self](const std::string&) {
      PlayerPrefs::DeleteKey(kPayoutUnconfirmed);
      if (self) self->StartOnline();
    });
    // Synchronising waits for the reply above. Sent side by side, the two requests could reach the
    // service in either order.
    return;
  }
  if (Utility::IsRegistered())
    Synchronize(Reply(&InvitationSystem::SynchronizeResponse));
  else
    RegisterPlayer();
}

// Registration ----------------------------------------------------------------------------------

void InvitationSystem::RegisterPlayer() { Register(DeviceId(), Reply(&InvitationSystem::RegisterResponse)); }

void InvitationSystem::Register(const std::string& uniqueId, Action action) {
  if (server) engine::Debug::Log(server->BaseUrl() + RegisterUrl());
  // A scene without a Store still registers, with an empty store name.
  const Store* store = engine::FindObjectOfType<Store>();
  Send(RegisterUrl(),
       {Pair("unique_id", uniqueId), Pair("version_code", engine::Application::version),
        Pair("device_model", engine::SystemInfo::deviceModel()), Pair("device_name", engine::SystemInfo::deviceName()),
        Pair("os", engine::SystemInfo::operatingSystem()), Pair("processor_type", engine::SystemInfo::processorType()),
        Pair("store", store ? store->NameEn() : std::string())},
       std::move(action));
}

void InvitationSystem::RegisterResponse(const std::string& response) {
  engine::Debug::Log(response);
  auto reply = engine::ReadRecord<ServerResponse::RegisterResponse>(response);
  // An unreadable reply leaves the device unregistered, so a later online start tries again.
  if (!reply) return;
  if (reply->status) {
    // Code and flag share a commit. If only the flag were saved, the next start would synchronise
    // instead of registering, and the invitation code from this reply would be lost.
    PlayerPrefs::Transaction([&] {
      PlayerPrefs::SetString(kInvitationCode, reply->invitation_code);
      SetAsRegistered();
    });
    if (!reply->invited) ShowPage(useFriendInvitationCodePage.get());
  } else if (!reply->message.empty()) {
    AndroidUtility::ShowToast(reply->message);
  }
}

void InvitationSystem::SetAsRegistered() { PlayerPrefs::SetInt(kIsRegistered, 1); }

// A friend's code ---------------------------------------------------------------------------------

void InvitationSystem::OnClickCheckInvitation(engine::InputField& myInputField) {
  if (!Utility::HasInternet()) {
    AndroidUtility::ShowNoInternetToast();
    return;
  }
  UseInvitationCode(myInputField.text());
}

void InvitationSystem::UseInvitationCode(const std::string& code) {
  NewInvitation(DeviceId(), code, Reply(&InvitationSystem::InvitationResponse));
}

void InvitationSystem::NewInvitation(const std::string& uniqueId, const std::string& invitationCode, Action action) {
  // The gift is a claim: its coins are credited once, when the answer is settled.
  Claim(
      NewInvitationUrl(), {Pair("unique_id", uniqueId), Pair("invitation_code", invitationCode)},
      engine::Json{{"kind", claims::kFriendCode}},
      [action = std::move(action)](const std::string& reply, bool) {
        if (action) action(reply);
      },
      online::TellAnd());
}

void InvitationSystem::InvitationResponse(const std::string& response) {
  auto reply = engine::ReadRecord<ServerResponse::NewInvitationResponse>(response);
  if (!reply) return;
  AndroidUtility::ShowToast(reply->message);
  if (!reply->status) {
    engine::Debug::Log(reply->message);
    return;
  }
  HidePage(useFriendInvitationCodePage.get());
}

// Payout for friends who joined -------------------------------------------------------------------

void InvitationSystem::CheckInvitationsResponse(const ServerResponse::CheckInvitationResponse& checkInvitationsJson) {
  if (!checkInvitationsJson.status) return;
  if (PlayerPrefs::GetInt(kPayoutUnconfirmed, 0) == 1) {
    // Already credited; the service has not yet heard so (a reply handled a second time).
    engine::Debug::Log("payout already credited, waiting for its confirmation");
    return;
  }
  ShowPage(usedFriendInvitationCodePage.get());
  const auto translate = [](l10n::LocalizationParams* params, const char* name, int value, const char* term) {
    if (!params) return;
    params->ClearParameters();
    params->SetParameterValue(name, std::to_string(value));
    l10n::TranslateOptions options;
    options.fixForRTL = true;
    options.parameters = &params->parameters();
    const std::string text = l10n::LocalizationManager::GetTranslation(term, options);
    if (auto* label = params->GetComponent<ICustomText>()) label->SetText(text);
  };
  translate(coinCount.get(), "COIN_COUNT", checkInvitationsJson.coins, "friend_invite_header");
  translate(playerCount.get(), "PERSON_COUNT", checkInvitationsJson.person_count,
            checkInvitationsJson.person_count == 1 ? "friend_invite_text_one" : "friend_invite_text");
  if (playCongratulation) playCongratulation();
  // The payout is a claim: credited once the service has recorded it as paid.
  if (claims::IsPending(claims::kPayout)) {
    engine::Debug::Log("a payout is already being settled");
    return;
  }
  Claim(InvitationsPaidUrl(), {Pair("unique_id", DeviceId())},
        engine::Json{{"kind", claims::kPayout}, {"coins", checkInvitationsJson.coins}});
}

void InvitationSystem::InvitationsPaid(const std::string& uniqueId, Action action) {
  Send(InvitationsPaidUrl(), {Pair("unique_id", uniqueId)}, std::move(action));
}

void InvitationSystem::CheckInvitations(const std::string& uniqueId, Action action) {
  Send(CheckInvitationsUrl(), {Pair("unique_id", uniqueId)}, std::move(action));
}

// Synchronisation ----------------------------------------------------------------------------------

void InvitationSystem::Synchronize(Action synchronizeResponse) {
  Send(SynchronizeUrl(),
       {Pair("unique_id", DeviceId()), Pair("version_code", engine::Application::version),
        Pair("money", std::to_string(State::CurrentMoney)),
        Pair("level_reached", std::to_string(State::CurrentLevelReached))},
       std::move(synchronizeResponse));
}

void InvitationSystem::SynchronizeResponse(const std::string& response) {
  auto parsed = engine::ReadRecord<ServerResponse>(response);
  if (!parsed) return;
  const ServerResponse& r = *parsed;

  // 1. A prize.
  if (r.check_prize_response.coins > 0 && !IsSettledOrPending(claims::kPrize, r.check_prize_response.action_id))
    Notify(prizePage.get(), r.check_prize_response.message,
           engine::Bind(*this, &InvitationSystem::OnClaimPrize, r.check_prize_response),
           Amount("prize_text", r.check_prize_response.coins));
  // 2. A penalty: deducted only once the player has seen it and the service has confirmed.
  if (r.check_reprimand_response.status && !IsSettledOrPending(claims::kPenalty, r.check_reprimand_response.action_id))
    Notify(reprimandPage.get(), r.check_reprimand_response.message,
           engine::Bind(*this, &InvitationSystem::OnShowReprimand, r.check_reprimand_response),
           Amount("penalty_text", r.check_reprimand_response.coins));
  // 3. The service's own message.
  if (!r.message.empty()) {
    INotice* alert = messageAlert.get();
    if (!alert) alert = engine::FindObjectOfType<INotice>();
    if (alert) {
      alert->SetContent(r.message);
      alert->Show();
    }
  }
  // 4. Progress the service holds beyond a fresh start.
  const auto& offer = r.synchronize_response;
  if ((offer.level_reached > kFreshLevel || offer.money > kFreshMoney) &&
      !IsSettledOrPending(claims::kProgress, offer.action_id))
    OfferProgress(offer);
  // 5. A daily reward is waiting; its claim button credits it.
  if (r.check_daily_reward_response.status) {
    ShowPage(dailyRewardPage.get());
    engine::Debug::Log(std::to_string(r.check_daily_reward_response.coins));
    if (dailyRewardPageCoinText)
      dailyRewardPageCoinText->SetText("+" + std::to_string(r.check_daily_reward_response.coins));
  }
  // 6. Friends who joined.
  CheckInvitationsResponse(r.invite_response);
  // 7. The donation button.
  if (r.donation_setting.status) ApplyDonation(r.donation_setting);
  // 8. The version. A forced update applies only while the offered version is newer than this
  // one, so a player who has updated is not locked out by a flag the service keeps.
  const auto& version = r.check_version_response;
  if (version.force_update && CompareVersions(version.version_text, engine::Application::version) > 0) {
    if (checkUpdateButton) checkUpdateButton->SetActive(true);
    if (!version.message.empty() && updateText) updateText->SetText(version.message);
    if (updateCloseButton) updateCloseButton->SetActive(false);
    if (checkUpdateButton)
      if (auto* button = checkUpdateButton->GetComponent<engine::Button>()) button->onClick.Invoke();
  } else {
    GetVersionResponse(version.version_text);
  }
}

void InvitationSystem::OfferProgress(const ServerResponse::Synchronize& offer) {
  ShowPage(syncPage.get());
  if (syncPageText) {
    l10n::Parameters parameters{{"LEVEL", std::to_string(offer.level_reached > kFreshLevel ? offer.level_reached
                                                                                         : State::CurrentLevelReached)},
                                {"COINS", std::to_string(offer.money > 0 ? offer.money : State::CurrentMoney)},
                                {"MY_LEVEL", std::to_string(State::CurrentLevelReached)},
                                {"MY_COINS", std::to_string(State::CurrentMoney)}};
    l10n::TranslateOptions options;
    options.parameters = &parameters;
    syncPageText->SetText(l10n::LocalizationManager::GetTranslation("sync_offer_text", options));
  }
  onSyncCallback = engine::Bind(*this, &InvitationSystem::AcceptProgress, offer);
  onCancelSync = engine::Bind(*this, [offer](InvitationSystem& system) {
    if (system.server)
      system.server->Keep("MarkAsCancel", {Pair("action_id", std::to_string(offer.action_id))}, nullptr,
                          HttpPost::kNotImportant);
    HidePage(system.syncPage.get());
  });
}

void InvitationSystem::AcceptProgress(const ServerResponse::Synchronize& offer) {
  HidePage(syncPage.get());
  // The player chose this progress on the offer page, which showed both; once the service has
  // confirmed, it is written whole and every screen starts again from it.
  Claim("MarkAsUsed", {Pair("action_id", std::to_string(offer.action_id))},
        engine::Json{{"kind", claims::kProgress},
                     {"action_id", offer.action_id},
                     {"level_reached", offer.level_reached},
                     {"money", offer.money}},
        nullptr, online::TellAnd());
}

// The callback is empty until an offer has been shown, and calling an empty std::function throws.
void InvitationSystem::OnClickSyncButton() {
  if (onSyncCallback) onSyncCallback();
}

void InvitationSystem::OnClickCancelSyncButton() {
  if (onCancelSync) onCancelSync();
}

void InvitationSystem::OnClaimPrize(const ServerResponse::CheckPrize& prizeResponse) {
  Claim("MarkAsUsed", {Pair("action_id", std::to_string(prizeResponse.action_id))},
        engine::Json{{"kind", claims::kPrize}, {"action_id", prizeResponse.action_id}, {"coins", prizeResponse.coins}},
        nullptr, online::TellAnd());
}

void InvitationSystem::OnShowReprimand(const ServerResponse::CheckCost& response) {
  Claim("MarkAsUsed", {Pair("action_id", std::to_string(response.action_id))},
        engine::Json{{"kind", claims::kPenalty}, {"action_id", response.action_id}, {"coins", response.coins}});
}

bool InvitationSystem::IsSettledOrPending(const char* kind, int actionId) {
  return IsSettled(actionId) || claims::IsPending(kind, actionId);
}

bool InvitationSystem::IsSettled(int actionId) {
  const std::vector<int> ids = SettledActions();
  return std::find(ids.begin(), ids.end(), actionId) != ids.end();
}

// Does not look for duplicates: callers test IsSettled first and call this inside the transaction
// that applies the effect.
void InvitationSystem::MarkSettled(int actionId) {
  std::vector<int> ids = SettledActions();
  ids.push_back(actionId);
  // New ids go to the end, so the front holds the oldest. At 201 entries one is erased, and an id
  // dropped this way no longer counts as settled.
  if (ids.size() > static_cast<std::size_t>(kSettledActionsKept))
    ids.erase(ids.begin(), ids.end() - kSettledActionsKept);
  PlayerPrefs::SetString(kSettledActions, engine::Json(ids).dump());
}

// Donation and version ---------------------------------------------------------------------------

bool InvitationSystem::IsWebLink(const std::string& link) {
  std::string rest;
  // rfind with position 0 can match only at the start, which makes it a prefix test. It is
  // case-sensitive, so a scheme in capitals is refused.
  if (link.rfind("https://", 0) == 0)
    rest = link.substr(8);
  else if (link.rfind("http://", 0) == 0)
    rest = link.substr(7);
  else
    return false;
  // The host part ends at the first slash, question mark or hash, or with the text. From
  // "user@host:80/x" this keeps "user@host:80", and the next line cuts it to "host:80".
  const std::string host = rest.substr(0, rest.find_first_of("/?#"));
  const std::string name = host.substr(host.rfind('@') == std::string::npos ? 0 : host.rfind('@') + 1);
  // Refuses a link with no host name, such as one where only ":80" remains.
  if (name.empty() || name.front() == ':') return false;
  // Checks the whole link for blanks, control characters and backslashes. The unsigned type
  // matters: as signed char, bytes above 0x7f would be negative and count as control characters.
  for (unsigned char c : link)
    if (c <= 0x20 || c == 0x7f || c == '\\') return false;
  return true;
}

// Switch and link are stored together, so the button cannot be turned on with the link of an
// earlier setting. A refused link leaves both stored values as they were.
void InvitationSystem::ApplyDonation(const ServerResponse::DonationSetting& setting) {
  if (IsWebLink(setting.link)) {
    PlayerPrefs::Transaction([&] {
      PlayerPrefs::SetInt(kDonationActive, setting.active ? 1 : 0);
      PlayerPrefs::SetString(kDonationLink, setting.link);
    });
  } else if (!setting.active) {
    PlayerPrefs::SetInt(kDonationActive, 0);  // switching the button off needs no link
  } else {
    engine::Debug::LogWarning("donation link refused: only http and https addresses with a host are kept");
  }
}

// Notices a change of the running version, including the first run, when nothing is stored. The
// flag is then raised again, so a dismissal lasts only as long as the version it was made in.
void InvitationSystem::IsSameVersion() {
  if (PlayerPrefs::GetString(kIsSameVersion, "IsEmpty") != engine::Application::version) {
    PlayerPrefs::Transaction([] {
      PlayerPrefs::SetString(kIsSameVersion, engine::Application::version);
      PlayerPrefs::SetInt(kShowNewVersionFlag, 1);
    });
  }
}

void InvitationSystem::GetVersionResponse(const std::string& newVersion) {
  // Has to run before the flag is read below; otherwise a dismissal from the previous version
  // would still hide the page.
  IsSameVersion();
  if (CompareVersions(newVersion, engine::Application::version) <= 0) return;
  if (checkUpdateButton) checkUpdateButton->SetActive(true);
  // A dismissed notice keeps the page closed, but the update button above stays available.
  if (PlayerPrefs::GetInt(kShowNewVersionFlag, 1) == 1) ShowPage(updatePage.get());
}

void InvitationSystem::GetVersionResponse(float newVersion) {
  // The shortest text that reads back as the same float: 1.3f is "1.3".
  char text[32] = "0";
  // Starts at one decimal place, so 2 becomes "2.0"; 1.25 does not read back from one place and
  // stops at two.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*f", digits, static_cast<double>(newVersion));
    // The comparison is made as float, because the double nearest 1.3 differs from 1.3f.
    if (static_cast<float>(std::strtod(text, nullptr)) == newVersion) break;
  }
  GetVersionResponse(std::string(text));
}

void InvitationSystem::OnClickOpenGameUpdateLink() {
  const Store* store = engine::FindObjectOfType<Store>();
  const std::string link = store ? store->DownloadLink() : std::string();
  if (link.empty()) {
    engine::Debug::LogWarning("no market page to open for the update");
    return;
  }
  engine::Application::OpenURL(link);
}

// Silences the update page until IsSameVersion sees another running version.
void InvitationSystem::OnClickDontOpenGameUpdateLink() {
  PlayerPrefs::Transaction([] {
    PlayerPrefs::SetInt(kShowNewVersionFlag, 0);
    PlayerPrefs::SetFloat(kLastVersion, VersionAsNumber(engine::Application::version));
  });
  HidePage(updatePage.get());
}

}  // namespace lumvero
