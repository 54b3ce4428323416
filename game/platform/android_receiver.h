#pragma once
// AndroidReceiver: the scene object that hears the plug-in's answers and hands each one to the
// callback that asked for it, by request code.
#include <functional>
#include <string>
#include <vector>

#include "sdk/engine/core/game_object.h"

namespace lumvero {

struct ActionRequest {
  int RequestCode = 0;
  std::function<void(const std::string&)> Callback;
};

class AndroidReceiver : public engine::Component {
 public:
  // In the order added; nothing is removed.
  std::vector<ActionRequest> actions;

  void AddAction(int requestCode, std::function<void(const std::string&)> action);
  // "<code>>|<<answer>": runs the first action added under that code with the answer. An answer
  // without the separator, with a code that is not a decimal number, or for no known code is
  // dropped.
  void OnMessageReceived(const std::string& response);

  void OnMessage(const std::string& method, const std::string& argument) override;
};

}  // namespace lumvero
