#pragma once
// BaseResponse: the head of every reply of the game service.
#include <string>

#include "sdk/engine/json_fwd.h"

namespace lumvero {

struct BaseResponse {
  bool status = false;  // the service carried out the request
  std::string message;  // for the player, may be empty

  void Read(const engine::Json& j) {
    engine::ReadField(j, "status", status);
    engine::ReadField(j, "message", message);
  }
};

}  // namespace lumvero
