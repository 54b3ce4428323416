#include "game/service/progress_transfer.h"

#include "game/platform/android_utility.h"
#include "game/progress/utility.h"
#include "game/service/invitation_system.h"
#include "game/service/server.h"
#include "sdk/engine/application.h"
#include "sdk/engine/bind.h"
#include "sdk/engine/json.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/core/scene.h"
#include "sdk/l10n/localization_manager.h"

namespace lumvero {

void ProgressTransfer::TransferCode::Read(const engine::Json& j) {
  BaseResponse::Read(j);
  engine::ReadField(j, "code", code);
}

std::string ProgressTransfer::NormalizeCode(const std::string& typed) {
  std::string out;
  for (std::size_t i = 0; i < typed.size();) {
    // Plain char may be signed, and then a byte such as 0xDB would be negative and match none of
    // the comparisons below.
    const unsigned char c = static_cast<unsigned char>(typed[i]);
    // Persian digits U+06F0..U+06F9 (DB B0..DB B9) and Arabic-Indic U+0660..U+0669 (D9 A0..D9 A9).
    if (i + 1 < typed.size() && ((c == 0xDB && static_cast<unsigned char>(typed[i + 1]) >= 0xB0 &&
                                  static_cast<unsigned char>(typed[i + 1]) <= 0xB9) ||
                                 (c == 0xD9 && static_cast<unsigned char>(typed[i + 1]) >= 0xA0 &&
                                  static_cast<unsigned char>(typed[i + 1]) <= 0xA9))) {
      // The low four bits of the second byte are the digit: U+06F5 is DB B5, which gives 5. Both
      // bytes are consumed, so "۱۲-ab" becomes "12AB".
      out += static_cast<char>('0' + (static_cast<unsigned char>(typed[i + 1]) & 0x0F));
      i += 2;
      continue;
    }
    if (c == ' ' || c == '-' || c == '\t' || c == '\n' || c == '\r') {
      ++i;
      continue;
    }
    // Bytes of other multi-byte characters pass through unchanged, so such a character stays whole
    // in the code sent.
    out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
    ++i;
  }
  return out;
}

void ProgressTransfer::Toast(const std::string& message, const char* fallbackTerm) {
  // The service's own message comes first; callers that have no reply pass an empty one to get the
  // translated term.
  AndroidUtility::ShowToast(message.empty() ? l10n::LocalizationManager::GetTranslation(fallbackTerm) : message);
}

void ProgressTransfer::Send(const std::string& endpoint, std::vector<Pair> fields,
                            void (ProgressTransfer::*handler)(const std::string&)) {
  if (Server::Reaches(server.get(), "ProgressTransfer", endpoint))
    server->Send(endpoint, std::move(fields), engine::Bind(*this, handler), HttpPost::kNotImportant);
}

void ProgressTransfer::OnClickNewTransferCode() {
  if (!Utility::HasInternet()) {
    AndroidUtility::ShowNoInternetToast();
    return;
  }
  if (!Utility::IsRegistered()) {
    Toast("", "transfer_not_registered");
    return;
  }
  if (askButton) askButton->interactable = false;
  Send(NewTransferCodeUrl, {Pair("unique_id", engine::SystemInfo::deviceUniqueIdentifier())},
       &ProgressTransfer::NewTransferCodeResponse);
}

void ProgressTransfer::NewTransferCodeResponse(const std::string& response) {
  // Enabled before the reply is looked at, so the player can ask again after an unreadable or
  // refused one too.
  if (askButton) askButton->interactable = true;
  auto reply = engine::ReadRecord<TransferCode>(response);  // never logged: the code is a secret
  if (!reply) return;
  // A reply that reports success but carries no code counts as a failure, and codeText keeps what
  // it showed.
  if (!reply->status || reply->code.empty()) {
    Toast(reply->message, "transfer_code_failed");
    return;
  }
  if (codeText) codeText->SetText(reply->code);
}

void ProgressTransfer::OnClickUseTransferCode(engine::InputField& codeField) {
  if (!Utility::HasInternet()) {
    AndroidUtility::ShowNoInternetToast();
    return;
  }
  const std::string code = NormalizeCode(codeField.text());
  // Tested after normalising, so a field holding just spaces and dashes is refused here without a
  // request.
  if (code.empty()) {
    Toast("", "transfer_code_empty");
    return;
  }
  UseTransferCode(code);
}

// Sends the code as given; a caller other than the click handler has to normalise it first.
void ProgressTransfer::UseTransferCode(const std::string& code) {
  Send(UseTransferCodeUrl, {Pair("unique_id", engine::SystemInfo::deviceUniqueIdentifier()), Pair("code", code)},
       &ProgressTransfer::UseTransferCodeResponse);
}

void ProgressTransfer::UseTransferCodeResponse(const std::string& response) {
  auto reply = engine::ReadRecord<BaseResponse>(response);
  if (!reply) return;
  if (!reply->status) {
    Toast(reply->message, "transfer_code_refused");
    return;
  }
  Toast(reply->message, "transfer_code_accepted");
  // The service now holds the old device's progress as an offer: the next synchronisation brings it.
  InvitationSystem* system = invitationSystem ? invitationSystem.get() : engine::FindObjectOfType<InvitationSystem>();
  if (!system) {
    engine::Debug::LogWarning("no invitation system in the scene: the progress offer comes at the next start");
    return;
  }
  // The reply is bound to the invitation system, not to this component, because
  // SynchronizeResponse is its method.
  system->Synchronize(engine::Bind(*system, &InvitationSystem::SynchronizeResponse));
}

}  // namespace lumvero
