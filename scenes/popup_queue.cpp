#include "scenes/popup_queue.h"

#include "game/screens/close_button.h"
#include "game/service/http_post.h"
#include "game/service/server.h"
#include "scenes/layout.h"
#include "sdk/engine/animator.h"
#include "sdk/engine/core/engine.h"
#include "sdk/engine/core/scene.h"

namespace lumvero::scenes {

bool AnyPageShowing(const engine::GameObject* except) {
  for (CloseButton* close : engine::FindObjectsOfType<CloseButton>(true))
    if (!close->closed) return true;
  // A popup shown without its close button (a forced update notice) counts as open too.
  for (engine::Animator* animator : engine::FindObjectsOfType<engine::Animator>())
    if (animator->controller == controllers::Popup() && animator->pose().visible && animator->pose().alpha > 0.01f &&
        &animator->gameObject() != except)
      return true;
  return false;
}

void WhenNothingOpen::Start() { startedAt_ = engine::Time::time; }

void WhenNothingOpen::Close() {
  pending_ = false;
  if (popup) popup->Close();
}

void WhenNothingOpen::Update() {
  if (!pending_ || !popup) return;
  if (engine::Time::time - startedAt_ < notBefore) return;
  if (TourGate::Touring() || AnyPageShowing(&popup->gameObject())) return;
  pending_ = false;
  popup->Show();
}

void TourGate::Start() {
  startedAt_ = engine::Time::time;
  Apply(!Held());
}

bool TourGate::Held() const {
  if (AnyPageShowing()) return true;
  for (WhenNothingOpen* waiting : engine::FindObjectsOfType<WhenNothingOpen>(true))
    if (waiting->pending()) return true;
  if (engine::Time::time - startedAt_ >= kLongestStartWait) return false;
  HttpPost* post = server ? server->GetHttp() : nullptr;
  return post && (!post->finished || !post->requests.empty());
}

void TourGate::Update() {
  if (const bool show = !Held(); show != shown_) Apply(show);
}

void TourGate::Apply(bool show) {
  shown_ = show;
  for (auto& part : parts)
    if (part) part->SetActive(show);
  for (auto& part : coveredParts)
    if (part) part->SetActive(!show);
  coveredHidden_ = show;
}

void TourGate::OnDisable() {
  // The tour is over: what it hid shows again.
  if (!coveredHidden_) return;
  coveredHidden_ = false;
  for (auto& part : coveredParts)
    if (part) part->SetActive(true);
}

bool TourGate::Touring() {
  for (TourGate* gate : engine::FindObjectsOfType<TourGate>())
    if (gate->isActiveAndEnabled() && gate->shown_) return true;
  return false;
}

}  // namespace lumvero::scenes
