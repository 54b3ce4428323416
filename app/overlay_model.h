#pragma once
// What the platform shows over the game: toasts, the plug-in's prompt and alert. The front end
// draws the model and answers through it; the desktop Android backend is the model in play.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct OverlayToast {
  std::string text;
  double shownAt = 0, expiresAt = 0;  // game seconds
};

struct OverlayPrompt {
  int requestCode = 0;
  std::string title, message, positiveButtonText, negativeButtonText;
  bool operator==(const OverlayPrompt&) const = default;
};

struct OverlayAlert {
  std::string title, message;
  bool operator==(const OverlayAlert&) const = default;
};

class OverlayModel {
 public:
  virtual ~OverlayModel() = default;
  virtual std::vector<OverlayToast> toasts() const = 0;
  virtual std::optional<OverlayPrompt> prompt() const = 0;
  virtual std::optional<OverlayAlert> alert() const = 0;
  virtual void AcceptPrompt(const std::string& text) = 0;
  virtual void CancelPrompt() = 0;
  virtual void DismissAlert() = 0;
};

// Reads android::backend() whenever it is the desktop backend; shows nothing otherwise.
std::unique_ptr<OverlayModel> MakeAndroidOverlayModel();

}  // namespace app
