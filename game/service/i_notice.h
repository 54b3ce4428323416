#pragma once
// INotice: what the service flows need of a popup notice (the scene wraps its alert windows in
// it): a body text, open and close, and an action button whose next click runs a call once.
#include <functional>
#include <string>

namespace lumvero {

class INotice {
 public:
  virtual ~INotice() = default;
  virtual void SetContent(const std::string& content) = 0;
  // The coins a prize or penalty is of, in the player's words, apart from the operator's message.
  virtual void SetAmount(const std::string& amount) = 0;
  virtual void Show() = 0;
  virtual void Close() = 0;
  // Notices without an action button ignore it.
  virtual void SetAction(std::function<void()> call) = 0;
};

}  // namespace lumvero
