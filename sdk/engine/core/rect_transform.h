#pragma once
// RectTransform: every object's place on the 1080 x 1920 portrait reference canvas, with the
// anchor, pivot and offset arithmetic of UI layout. Canvas y grows upwards.
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/math.h"

namespace engine {

constexpr float kCanvasWidth = 1080;
constexpr float kCanvasHeight = 1920;

// Where a rect sits in its parent, as one value: builders fill it with designated initialisers
// ({.anchoredPosition = {0, 300}, .sizeDelta = {600, 170}}) and set it in one call.
struct RectPlacement {
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0, 0};
  Vector2 sizeDelta{100, 100};
  Vector2 localScale{1, 1};
  float rotationZ = 0;  // degrees, counter-clockwise
};

// The placement's fields are the transform's own (rect.anchorMin, rect.sizeDelta...).
class RectTransform : public Component, public RectPlacement {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  RectPlacement placement() const { return *this; }
  void set_placement(const RectPlacement& p) { static_cast<RectPlacement&>(*this) = p; }

  // The edges relative to the anchors (lower-left and upper-right).
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void set_offsetMin(Vector2 v);
  void set_offsetMax(Vector2 v);
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Stretches to fill the parent with the given insets.
  void StretchToParent(float left = 0, float bottom = 0, float right = 0, float top = 0);

  // The rectangle relative to this object's own pivot.
  Rect rect() const;
  // The rectangle relative to the parent's lower-left corner, in the parent's units.
  Rect RectInParent() const;
  // The rectangle on the canvas, with the scale of this object and its ancestors applied.
  Rect CanvasRect() const;
  // The pivot's point on the canvas, and moving it there.
  Vector2 position() const;
  void set_position(Vector2 canvasPoint);
  // The product of the scales of this object and its ancestors.
  Vector2 lossyScale() const;
  float totalRotation() const;

  // Convenience for the hierarchy, in the vocabulary of transforms.
  RectTransform* parent() const;
  int childCount() const { return gameObject().childCount(); }
  RectTransform& GetChild(int i) const { return gameObject().GetChild(i).transform(); }
  void SetParent(RectTransform* p) { gameObject().SetParent(p ? &p->gameObject() : nullptr); }
  int GetSiblingIndex() const { return gameObject().GetSiblingIndex(); }
  void SetSiblingIndex(int i) { gameObject().SetSiblingIndex(i); }
  void SetAsLastSibling() { gameObject().SetAsLastSibling(); }
  void SetAsFirstSibling() { gameObject().SetAsFirstSibling(); }

 private:
  Vector2 ParentSize() const;
};

}  // namespace engine
