#pragma once
// The UI tree as it is shown: every drawn component of the loaded scenes with where it lands on
// the canvas after layout, animator poses, scale and rotation, in draw order (survivors first,
// then the active scene, depth first, siblings in order). Drawing and tap hit-testing both read
// this list, so a tap finds exactly what the player sees.
#include <optional>
#include <vector>

#include "sdk/engine/animator.h"
#include "sdk/engine/core/math.h"
#include "sdk/engine/ui.h"

namespace app {

// A 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine Translate(engine::Vector2 v);
  static Affine Scale(float sx, float sy);
  static Affine Rotate(float degreesCounterClockwise);
  engine::Vector2 Apply(engine::Vector2 p) const;
  // this after other: (A * B)(p) = A(B(p)).
  Affine operator*(const Affine& other) const;
  std::optional<Affine> Inverse() const;
  // The rotation of the x axis, in degrees counter-clockwise.
  float rotation() const;
};

struct DrawItem {
  engine::GameObject* object = nullptr;
  engine::Graphic* graphic = nullptr;           // an Image or a Text; null for particles
  engine::ParticleSystem* particles = nullptr;  // a playing particle system
  Affine toCanvas;                              // from the rect (origin at its lower-left corner)
  engine::Vector2 size;                         // the rect's width and height in its own units
  float alpha = 1;                              // the product of the animator poses' alpha
  engine::Color tint = engine::Color::white();  // a button's or toggle's colour for its own graphic
  std::string sprite = {};                      // the animator's sprite for this object's Image, if any

  // Corners on the canvas: lower-left, lower-right, upper-right, upper-left.
  engine::Vector2 Corner(int index) const;
  bool Contains(engine::Vector2 canvasPoint) const;
};

// Lays out grids and lists what the loaded scenes show.
std::vector<DrawItem> LayoutLoadedScenes();
// The same for some roots only (tests and overlays).
std::vector<DrawItem> LayoutRoots(const std::vector<engine::GameObject*>& roots);

struct Hit {
  engine::GameObject* object = nullptr;     // the topmost graphic under the point that takes taps
  engine::Selectable* target = nullptr;     // the button, toggle or input field on it or above it
};

// The topmost raycast target under the point wins, as in the engines we follow: it blocks what
// lies beneath even when its selectable is not interactable. Graphics with raycastTarget false
// let taps through.
Hit HitTest(const std::vector<DrawItem>& items, engine::Vector2 canvasPoint);

// Sends a tap to a selectable: clicks a button or a toggle, focuses an input field (and ends the
// editing of any other). Returns whether the tap was taken.
bool Tap(engine::Selectable* target);
// The focused input field of the loaded scenes, if any.
engine::InputField* FocusedInputField();

}  // namespace app
