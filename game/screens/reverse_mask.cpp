#include "game/screens/reverse_mask.h"

#include <algorithm>

#include "sdk/engine/core/engine.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/number_text.h"

namespace lumvero {

namespace {

using Axis = engine::RectTransform::Axis;

std::string Number(float v) { return engine::ShortestText(v); }

// The copy of the target lives as long as the move; a move cut short removes it too.
struct TemporaryObject {
  engine::Ref<engine::GameObject> object;
  ~TemporaryObject() {
    if (object) engine::Destroy(*object);
  }
};

// The spotlight's way from one place to another: anchors, pivot and position blend, and the
// size blends between the two rects as measured at the start.
struct Flight {
  engine::RectPlacement from, to;
  engine::Rect fromRect, toRect;

  void Place(engine::RectTransform& hole, float u) const {
    hole.anchorMin = engine::Vector2::Lerp(from.anchorMin, to.anchorMin, u);
    hole.anchorMax = engine::Vector2::Lerp(from.anchorMax, to.anchorMax, u);
    hole.pivot = engine::Vector2::Lerp(from.pivot, to.pivot, u);
    hole.anchoredPosition = engine::Vector2::Lerp(from.anchoredPosition, to.anchoredPosition, u);
    // The size comes after the anchors because it is set against them. From height 100 to 300, u =
    // 0.25 gives 150.
    hole.SetSizeWithCurrentAnchors(Axis::Vertical, fromRect.height + (toRect.height - fromRect.height) * u);
    hole.SetSizeWithCurrentAnchors(Axis::Horizontal, fromRect.width + (toRect.width - fromRect.width) * u);
  }
};

}  // namespace

void ReverseMask::Start() {
  const engine::Rect own = transform().rect();
  width = own.width;
  height = own.height;
  engine::Debug::Log("(" + Number(width) + "," + Number(height) + ")");
  UpdateMask();
}

void ReverseMask::UpdateMask() {
  if (!transparent) return;
  const engine::RectTransform& hole = *transparent;
  const float W = width;
  const float H = height;
  // Offsets count from the anchors: with W 800, an anchor at 0.5 and an offset of -100, the left
  // edge lies at 300.
  const float leftEdge = hole.anchorMin.x * W + hole.offsetMin().x;
  const float rightEdge = hole.anchorMax.x * W + hole.offsetMax().x;
  const float bottomEdge = hole.anchorMin.y * H + hole.offsetMin().y;
  const float topEdge = hole.anchorMax.y * H + hole.offsetMax().y;
  const float h = hole.rect().height;
  // The hole's centre measured from the overlay's centre: h 100, bottom edge 200 and H 600 give 50
  // + 200 - 300 = -50.
  const float middle = h * 0.5f + bottomEdge - H * 0.5f;
  if (left) {
    left->SetSizeWithCurrentAnchors(Axis::Horizontal, leftEdge);
    left->SetSizeWithCurrentAnchors(Axis::Vertical, h);
  }
  if (right) {
    right->SetSizeWithCurrentAnchors(Axis::Horizontal, W - rightEdge);
    right->SetSizeWithCurrentAnchors(Axis::Vertical, h);
  }
  if (left) left->anchoredPosition.y = middle;
  if (right) right->anchoredPosition.y = middle;
  if (bottom) bottom->SetSizeWithCurrentAnchors(Axis::Vertical, bottomEdge);
  if (top) top->SetSizeWithCurrentAnchors(Axis::Vertical, H - topEdge);
}

engine::Routine ReverseMask::GoTo(MenuTutorial::Help::HelpItem item, double time, double delay) {
  // Checked after each wait, because the component may be destroyed while the routine is
  // suspended.
  const engine::Ref<ReverseMask> self(this);
  if (helpBox) {
    if (setMessage_) setMessage_(helpBox->gameObject(), item.text);
    helpBox->gameObject().SetActive(false);
  }
  if (!item.position || !transparent) {
    engine::Debug::LogWarning("tutorial step without a target or a spotlight");
    co_return;
  }
  engine::Debug::Log("goto " + item.position->name());

  engine::GameObject* root = &item.position->gameObject();
  while (root->parent()) root = root->parent();
  const engine::RectTransform& source = *item.position;
  engine::GameObject& copy = engine::GameObject::Create(source.name(), root);
  engine::RectTransform& target = copy.transform();
  target.set_placement(source.placement());
  copy.SetAsFirstSibling();
  TemporaryObject temporary{engine::Ref<engine::GameObject>(&copy)};

  if (delay > 0) co_await engine::WaitForSeconds(delay);
  if (!self || !transparent || !temporary.object) co_return;

  engine::RectTransform& hole = *transparent;
  // Both ends are read after the delay, so the move starts from wherever the hole is by then. The
  // loop works on these stored values and no longer needs the copy.
  const Flight flight{hole.placement(), target.placement(), hole.rect(), target.rect()};

  double remaining = time;
  while (remaining > 0) {
    co_await engine::WaitForEndOfFrame{};
    if (!self || !transparent) co_return;
    remaining = std::max(remaining - static_cast<double>(engine::Time::deltaTime), 0.0);
    if (remaining < 1e-6) remaining = 0;  // the last frame lands exactly on the target
    // Time is above zero whenever this division runs. With time 0.5 and 0.2 remaining, u is 0.6.
    flight.Place(hole, static_cast<float>(1 - remaining / time));
    UpdateMask();
  }

  // The box is placed while still hidden, so it doesn't show at its previous spot first.
  PlaceHelpBox();
  if (helpBox) helpBox->gameObject().SetActive(true);
  if (item.actions)
    for (auto& button : *item.actions)
      if (button) button->onClick.Invoke();
}

void ReverseMask::PlaceHelpBox() {
  if (!helpBox || !transparent) return;
  const engine::RectTransform& hole = *transparent;
  const float W = width;
  const float H = height;
  const float bottomEdge = hole.anchorMin.y * H + hole.offsetMin().y;
  const float topEdge = hole.anchorMax.y * H + hole.offsetMax().y;
  const float B = helpBox->rect().height;
  const float boxWidth = helpBox->rect().width;
  // Beside the spotlight, never over it: above the hole when the box fits there, else below it;
  // and always inside the overlay.
  const float above = H - topEdge;
  // With H 600, B 100 and a top edge of 400, the 200 above exceeds 110, so y = 400 + 10 + 50 - 300
  // = 160. With edges at 420 and 520 only 80 is left, so the box goes below: 420 - 300 - 50 - 10 =
  // 60.
  float y = above > B + kHelpBoxGap ? topEdge + kHelpBoxGap + B * 0.5f - H * 0.5f
                                    : bottomEdge - H * 0.5f - B * 0.5f - kHelpBoxGap;
  // Half the free height, 250 for H 600 and B 100. The floor of zero centres a box taller than the
  // overlay and keeps clamp's lower bound from exceeding its upper one.
  const float ySpan = std::max(0.0f, (H - B) * 0.5f);
  helpBox->anchoredPosition.y = std::clamp(y, -ySpan, ySpan);
  const float xSpan = std::max(0.0f, (W - boxWidth) * 0.5f);
  helpBox->anchoredPosition.x = std::clamp(helpBox->anchoredPosition.x, -xSpan, xSpan);
}

}  // namespace lumvero
