/*
 * Copies what the desktop Android backend shows into the overlay's own types and passes the
 * answers back to it. It keeps no state: every call asks the backend afresh, and with another
 * backend the lists are empty and the answers do nothing.
 */
#include "app/overlay_model.h"

#include "sdk/android/desktop_backend.h"

namespace app {

namespace {

class AndroidOverlayModel final : public OverlayModel {
 public:
  std::vector<OverlayToast> toasts() const override {
    std::vector<OverlayToast> out;
    if (auto* d = desktop())
      for (const auto& t : d->visibleToasts()) out.push_back({t.text, t.shownAt, t.expiresAt});
    return out;
  }
  std::optional<OverlayPrompt> prompt() const override {
    auto* d = desktop();
    const auto* p = d ? d->prompt() : nullptr;
    if (!p) return std::nullopt;
    return OverlayPrompt{p->requestCode, p->title, p->message, p->positiveButtonText, p->negativeButtonText};
  }
  std::optional<OverlayAlert> alert() const override {
    auto* d = desktop();
    const auto* a = d ? d->alert() : nullptr;
    if (!a) return std::nullopt;
    return OverlayAlert{a->title, a->message};
  }
  void AcceptPrompt(const std::string& text) override {
    if (auto* d = desktop()) d->AcceptPrompt(text);
  }
  void CancelPrompt() override {
    if (auto* d = desktop()) d->CancelPrompt();
  }
  void DismissAlert() override {
    if (auto* d = desktop()) d->DismissAlert();
  }

 private:
  // The cast gives null when the current backend is of another type, so callers test the pointer.
  // It is not cached, because a backend replaced later would leave it stale.
  static android::DesktopBackend* desktop() { return dynamic_cast<android::DesktopBackend*>(&android::backend()); }
};

}  // namespace

std::unique_ptr<OverlayModel> MakeAndroidOverlayModel() { return std::make_unique<AndroidOverlayModel>(); }

}  // namespace app
