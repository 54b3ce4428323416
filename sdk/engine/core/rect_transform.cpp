#include "sdk/engine/core/rect_transform.h"

namespace engine {

Vector2 RectTransform::ParentSize() const {
  const RectTransform* p = parent();
  if (!p) return {kCanvasWidth, kCanvasHeight};
  Rect r = p->rect();
  return {r.width, r.height};
}

RectTransform* RectTransform::parent() const {
  GameObject* p = gameObject().parent();
  return p ? &p->transform() : nullptr;
}

Vector2 RectTransform::offsetMin() const {
  return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vector2 RectTransform::offsetMax() const {
  return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x), anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

void RectTransform::set_offsetMin(Vector2 v) {
  Vector2 d = v - offsetMin();
  sizeDelta = sizeDelta - d;
  anchoredPosition = anchoredPosition + Vector2{d.x * (1 - pivot.x), d.y * (1 - pivot.y)};
}

void RectTransform::set_offsetMax(Vector2 v) {
  Vector2 d = v - offsetMax();
  sizeDelta = sizeDelta + d;
  anchoredPosition = anchoredPosition + Vector2{d.x * pivot.x, d.y * pivot.y};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Vector2 ps = ParentSize();
  if (axis == Axis::Horizontal)
    sizeDelta.x = size - ps.x * (anchorMax.x - anchorMin.x);
  else
    sizeDelta.y = size - ps.y * (anchorMax.y - anchorMin.y);
}

void RectTransform::StretchToParent(float left, float bottom, float right, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  set_offsetMin({left, bottom});
  set_offsetMax({-right, -top});
}

Rect RectTransform::rect() const {
  Vector2 ps = ParentSize();
  float w = (anchorMax.x - anchorMin.x) * ps.x + sizeDelta.x;
  float h = (anchorMax.y - anchorMin.y) * ps.y + sizeDelta.y;
  return {-pivot.x * w, -pivot.y * h, w, h};
}

Rect RectTransform::RectInParent() const {
  Vector2 ps = ParentSize();
  Rect own = rect();
  float px = (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x) * ps.x + anchoredPosition.x;
  float py = (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y) * ps.y + anchoredPosition.y;
  return {px + own.x, py + own.y, own.width, own.height};
}

Rect RectTransform::CanvasRect() const {
  Rect inParent = RectInParent();
  // Scale about the pivot.
  float pxAbs = inParent.x - rect().x;
  float pyAbs = inParent.y - rect().y;
  Rect scaled{pxAbs + (inParent.x - pxAbs) * localScale.x, pyAbs + (inParent.y - pyAbs) * localScale.y,
              inParent.width * localScale.x, inParent.height * localScale.y};
  const RectTransform* p = parent();
  if (!p) return scaled;
  Rect pr = p->rect();
  Rect pc = p->CanvasRect();
  float sx = pr.width != 0 ? pc.width / pr.width : 1;
  float sy = pr.height != 0 ? pc.height / pr.height : 1;
  return {pc.x + scaled.x * sx, pc.y + scaled.y * sy, scaled.width * sx, scaled.height * sy};
}

Vector2 RectTransform::position() const {
  Rect c = CanvasRect();
  return {c.x + c.width * pivot.x, c.y + c.height * pivot.y};
}

void RectTransform::set_position(Vector2 canvasPoint) {
  Vector2 now = position();
  Vector2 scale{1, 1};
  if (const RectTransform* p = parent()) scale = p->lossyScale();
  anchoredPosition = anchoredPosition + Vector2{(canvasPoint.x - now.x) / (scale.x != 0 ? scale.x : 1),
                                                (canvasPoint.y - now.y) / (scale.y != 0 ? scale.y : 1)};
}

Vector2 RectTransform::lossyScale() const {
  Vector2 s = localScale;
  for (const RectTransform* p = parent(); p; p = p->parent()) s = {s.x * p->localScale.x, s.y * p->localScale.y};
  return s;
}

float RectTransform::totalRotation() const {
  float r = rotationZ;
  for (const RectTransform* p = parent(); p; p = p->parent()) r += p->rotationZ;
  return r;
}

}  // namespace engine
