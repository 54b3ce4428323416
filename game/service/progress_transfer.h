#pragma once
// ProgressTransfer: moves the player's progress to another device. On the old device it asks the
// service for a one-time transfer code (secret: shown only here, never stored or logged); on the
// new device the player types that code, and the service then offers the old progress through
// the synchronisation's progress offer, which the player accepts or refuses there.
#include <string>

#include <vector>

#include "game/service/pair.h"
#include "game/service/server.h"
#include "game/service/server_response.h"
#include "game/text/custom_text.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"
#include "sdk/engine/ui.h"

namespace lumvero {

class InvitationSystem;

class ProgressTransfer : public engine::Component {
 public:
  // The reply of "NewTransferCode".
  struct TransferCode : BaseResponse {
    std::string code;
    void Read(const engine::Json& j);
  };

  std::string NewTransferCodeUrl = "NewTransferCode";
  std::string UseTransferCodeUrl = "UseTransferCode";

  engine::Ref<ICustomText> codeText;      // where this device's code shows
  engine::Ref<engine::Button> askButton;  // disabled while a code is being asked for
  engine::Ref<InvitationSystem> invitationSystem;  // found in the scene when unset
  engine::Ref<Server> server;                      // the scene's, set in the scene

  // Asks the service for a code for this device and shows it.
  void OnClickNewTransferCode();
  void NewTransferCodeResponse(const std::string& response);
  // Redeems a code typed on this (the new) device.
  void OnClickUseTransferCode(engine::InputField& codeField);
  void UseTransferCode(const std::string& code);
  void UseTransferCodeResponse(const std::string& response);

  // The typed code as sent: spaces and dashes dropped, Persian and Arabic digits as 0-9, Latin
  // letters in capitals.
  static std::string NormalizeCode(const std::string& typed);

 private:
  void Send(const std::string& endpoint, std::vector<Pair> fields, void (ProgressTransfer::*handler)(const std::string&));
  static void Toast(const std::string& message, const char* fallbackTerm);
};

}  // namespace lumvero
