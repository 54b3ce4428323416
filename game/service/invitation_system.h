#pragma once
// InvitationSystem: the online start of the game in the start-up scene. It registers the device
// (or, once registered, synchronises with the service), takes a friend's invitation code, pays
// for friends who joined with the player's code, and carries out what the synchronisation reply
// asks: prizes, penalties, a progress offer, the daily-reward notice, the donation switch and the
// version check with its update notice.
#include <functional>
#include <string>

#include "game/service/claims.h"
#include "game/service/i_invite_system.h"
#include "game/service/i_notice.h"
#include "game/service/server.h"
#include "game/service/server_response.h"
#include "game/text/custom_text.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"
#include "sdk/engine/ui.h"
#include "sdk/l10n/localize.h"

namespace lumvero {

class InvitationSystem : public engine::Component, public IInviteSystem {
 public:
  using ServerResponse = lumvero::ServerResponse;

  // Preference keys.
  static constexpr const char* kIsRegistered = "is_registered";
  static constexpr const char* kInvitationCode = "invitation_code_1";
  static constexpr const char* kShowNewVersionFlag = "showNewVersionFlag";
  static constexpr const char* kIsSameVersion = "IsSameVersion";
  static constexpr const char* kLastVersion = "lastVersion";
  static constexpr const char* kDonationActive = "DonationActive";
  static constexpr const char* kDonationLink = "DonationLink";
  // Service actions (prizes, penalties, restores) already applied here, kept in the same commit
  // as their effect so that a repeated confirmation never applies one twice.
  static constexpr const char* kSettledActions = "settled_actions";
  // Set in the same commit as a payout's credit, cleared when the service has heard
  // "InvitationsPaid": while set, no payout is credited and the next start confirms first.
  static constexpr const char* kPayoutUnconfirmed = "invitations_paid_pending";
  static constexpr int kSettledActionsKept = 200;

  InvitationSystem();

  const std::string& RegisterUrl() const override { return registerUrl_; }
  void set_RegisterUrl(const std::string& url) override { registerUrl_ = url; }
  const std::string& CheckInvitationsUrl() const override { return checkInvitationsUrl_; }
  void set_CheckInvitationsUrl(const std::string& url) override { checkInvitationsUrl_ = url; }
  const std::string& NewInvitationUrl() const override { return newInvitationUrl_; }
  void set_NewInvitationUrl(const std::string& url) override { newInvitationUrl_ = url; }
  const std::string& InvitationsPaidUrl() const override { return invitationsPaidUrl_; }
  void set_InvitationsPaidUrl(const std::string& url) override { invitationsPaidUrl_ = url; }
  const std::string& SynchronizeUrl() const { return synchronizeUrl_; }

  // Scene references.
  engine::Ref<Server> server;
  engine::Ref<engine::GameObject> useFriendInvitationCodePage;   // type a friend's code
  engine::Ref<engine::GameObject> usedFriendInvitationCodePage;  // friends joined: the payout
  engine::Ref<l10n::LocalizationParams> coinCount, playerCount;  // that page's two texts
  engine::Ref<INotice> prizePage, reprimandPage;
  // Shows the reply's own message; without one the first notice of the scene does.
  engine::Ref<INotice> messageAlert;
  engine::Ref<engine::GameObject> syncPage;
  engine::Ref<ICustomText> syncPageText;  // what the offer holds, beside the player's own progress
  std::function<void()> onSyncCallback, onCancelSync;
  engine::Ref<engine::GameObject> dailyRewardPage;
  engine::Ref<ICustomText> dailyRewardPageCoinText;
  engine::Ref<engine::GameObject> checkUpdateButton;  // with a Button whose click opens the update page
  engine::Ref<engine::GameObject> updatePage;
  engine::Ref<ICustomText> updateText;
  engine::Ref<engine::GameObject> updateCloseButton;
  // Plays a congratulation remark (the scene hands it the music player's).
  std::function<void()> playCongratulation;

  // Registration and invitations.
  void RegisterPlayer();
  void Register(const std::string& uniqueId, Action action) override;
  void RegisterResponse(const std::string& response);
  void SetAsRegistered();
  void OnClickCheckInvitation(engine::InputField& myInputField);
  void UseInvitationCode(const std::string& code);
  void NewInvitation(const std::string& uniqueId, const std::string& invitationCode, Action action) override;
  void InvitationResponse(const std::string& response);
  void CheckInvitationsResponse(const ServerResponse::CheckInvitationResponse& checkInvitationsJson);
  void InvitationsPaid(const std::string& uniqueId, Action action) override;
  void CheckInvitations(const std::string& uniqueId, Action action) override;

  // Synchronisation and service actions.
  void Synchronize(Action synchronizeResponse);
  void SynchronizeResponse(const std::string& response);
  void OnClickSyncButton();
  void OnClickCancelSyncButton();
  void OnClaimPrize(const ServerResponse::CheckPrize& prizeResponse);
  void OnShowReprimand(const ServerResponse::CheckCost& response);
  // Compares the newest version on offer with the running one, part by part.
  void GetVersionResponse(const std::string& newVersion);
  void GetVersionResponse(float newVersion);
  void IsSameVersion();
  void OnClickOpenGameUpdateLink();
  void OnClickDontOpenGameUpdateLink();

  // Whether a link may be stored and opened: http or https with a host.
  static bool IsWebLink(const std::string& link);
  static bool IsSettled(int actionId);
  // Records an action as applied (in the caller's commit), so that no reply applies it again.
  static void MarkSettled(int actionId);

  void Start() override;

 private:
  void Send(const std::string& endpoint, std::vector<Pair> fields, Action action);
  // Sends a claim (claims.h) to the endpoint.
  void Claim(const std::string& endpoint, std::vector<Pair> fields, const engine::Json& terms,
             claims::Live live = nullptr, FailAction failed = nullptr);
  // An action already applied, or one whose confirmation is still being settled, is not offered again.
  static bool IsSettledOrPending(const char* kind, int actionId);
  // Runs the member on this component when a reply arrives, unless it has gone.
  Action Reply(void (InvitationSystem::*handler)(const std::string&));
  void StartOnline();
  void OfferProgress(const ServerResponse::Synchronize& offer);
  void AcceptProgress(const ServerResponse::Synchronize& offer);
  void ApplyDonation(const ServerResponse::DonationSetting& setting);
  static std::string DeviceId();

  std::string registerUrl_, checkInvitationsUrl_, newInvitationUrl_, invitationsPaidUrl_, synchronizeUrl_;
};

}  // namespace lumvero
