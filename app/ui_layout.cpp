#include "app/ui_layout.h"

#include <cmath>
#include <numbers>

#include "sdk/engine/core/engine.h"
#include "sdk/engine/core/rect_transform.h"

namespace app {

using engine::Vector2;

// ---- Affine ----

Affine Affine::Translate(Vector2 v) { return {1, 0, 0, 1, v.x, v.y}; }
Affine Affine::Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }

// Counter-clockwise with y pointing up: 90 degrees takes (1, 0) to (0, 1).
Affine Affine::Rotate(float degrees) {
  float r = degrees * std::numbers::pi_v<float> / 180;
  float cs = std::cos(r), sn = std::sin(r);
  return {cs, sn, -sn, cs, 0, 0};
}

Vector2 Affine::Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

Affine Affine::operator*(const Affine& o) const {
  return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
          a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

std::optional<Affine> Affine::Inverse() const {
  float det = a * d - b * c;
  // A map that flattens the plane, such as a scale of 0, has no inverse; DrawItem::Contains then
  // reports a miss.
  if (std::fabs(det) < 1e-12f) return std::nullopt;
  float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return Affine{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

float Affine::rotation() const { return std::atan2(b, a) * 180 / std::numbers::pi_v<float>; }

// ---- DrawItem ----

Vector2 DrawItem::Corner(int index) const {
  static constexpr float kX[] = {0, 1, 1, 0};
  static constexpr float kY[] = {0, 0, 1, 1};
  return toCanvas.Apply({kX[index & 3] * size.x, kY[index & 3] * size.y});
}

// Maps the point back into the rect's own units, where a rotated or scaled rect is a plain box
// from (0, 0) to size.
bool DrawItem::Contains(Vector2 p) const {
  auto inverse = toCanvas.Inverse();
  if (!inverse) return false;
  Vector2 local = inverse->Apply(p);
  constexpr float kEdge = 1e-3f;
  return local.x >= -kEdge && local.y >= -kEdge && local.x <= size.x + kEdge && local.y <= size.y + kEdge;
}

// ---- layout ----

namespace {

// Returning early leaves out the whole subtree, so an inactive object or an invisible pose hides
// the children too.
void Visit(engine::GameObject& g, const Affine& parentToCanvas, float parentAlpha, std::vector<DrawItem>& out) {
  if (!g.activeSelf() || g.destroying()) return;
  engine::RectTransform& rt = g.transform();
  engine::AnimatorPose pose;
  if (auto* animator = g.GetComponent<engine::Animator>(); animator && animator->enabled()) pose = animator->pose();
  if (!pose.visible) return;

  engine::Rect inParent = rt.RectInParent();
  Vector2 pivotOffset{inParent.width * rt.pivot.x, inParent.height * rt.pivot.y};
  Vector2 pivotInParent{inParent.x + pivotOffset.x, inParent.y + pivotOffset.y};
  // Read right to left: move the pivot to the origin, scale, rotate, then move it to its place in
  // the parent. With x 10, width 100, pivot 0.5 and scale 2, the pivot lands at 60 and the edges
  // at -40 and 160.
  Affine local = Affine::Translate(pivotInParent + pose.offset) * Affine::Rotate(rt.rotationZ + pose.rotation) *
                 Affine::Scale(rt.localScale.x * pose.scale, rt.localScale.y * pose.scale) *
                 Affine::Translate(pivotOffset * -1.0f);
  Affine toCanvas = parentToCanvas * local;
  float alpha = parentAlpha * pose.alpha;

  engine::Color tint = engine::Color::white();
  // The tint reaches the graphics on this object only; unlike alpha, it is not passed down to
  // children.
  if (auto* selectable = g.GetComponent<engine::Selectable>();
      selectable && (dynamic_cast<engine::Button*>(selectable) || dynamic_cast<engine::Toggle*>(selectable)))
    tint = selectable->IsInteractable() ? selectable->normalColor : selectable->disabledColor;

  for (auto& component : g.components()) {
    if (!component->enabled()) continue;
    if (auto* graphic = dynamic_cast<engine::Graphic*>(component.get())) {
      out.push_back({&g, graphic, nullptr, toCanvas, {inParent.width, inParent.height}, alpha, tint, pose.sprite});
    } else if (auto* particles = dynamic_cast<engine::ParticleSystem*>(component.get());
               particles && particles->isPlaying()) {
      out.push_back({&g, nullptr, particles, toCanvas, {inParent.width, inParent.height}, alpha, engine::Color::white()});
    }
  }

  // The grid must run before the children are visited, since each child's rectangle is read during
  // its own visit.
  if (auto* grid = g.GetComponent<engine::GridLayoutGroup>(); grid && grid->enabled()) grid->Layout();
  // Children are visited by index: a hook cannot run during layout, but stay safe if one adds.
  for (int i = 0; i < g.childCount(); ++i) Visit(g.GetChild(i), toCanvas, alpha, out);
}

}  // namespace

std::vector<DrawItem> LayoutRoots(const std::vector<engine::GameObject*>& roots) {
  std::vector<DrawItem> out;
  for (engine::GameObject* root : roots)
    if (root) Visit(*root, Affine{}, 1, out);
  return out;
}

std::vector<DrawItem> LayoutLoadedScenes() {
  engine::Engine& e = engine::Engine::Get();
  // Before the engine has booted the list is empty, and no scene is asked for.
  if (!e.booted()) return {};
  std::vector<engine::GameObject*> roots;
  for (auto& r : e.survivors().roots()) roots.push_back(r.get());
  for (auto& r : e.activeScene().roots()) roots.push_back(r.get());
  return LayoutRoots(roots);
}

// ---- taps ----

Hit HitTest(const std::vector<DrawItem>& items, Vector2 p) {
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (!it->graphic || !it->graphic->raycastTarget || !it->Contains(p)) continue;
    Hit hit{it->object, nullptr};
    // The nearest object upwards with an enabled selectable wins, so a tap on a button's label
    // reaches the button. One that is not interactable is still returned, and Tap refuses it.
    for (engine::GameObject* g = it->object; g && !hit.target; g = g->parent())
      for (engine::Selectable* s : g->GetComponents<engine::Selectable>())
        if (s->enabled() && !hit.target) hit.target = s;
    return hit;
  }
  return {};
}

engine::InputField* FocusedInputField() {
  for (auto* field : engine::FindObjectsOfType<engine::InputField>())
    if (field->isFocused()) return field;
  return nullptr;
}

// A null target is allowed and still ends editing, because the focused field then differs from the
// null field. The same happens when the target turns out not to be interactable, as that is
// checked afterwards.
bool Tap(engine::Selectable* target) {
  auto* field = dynamic_cast<engine::InputField*>(target);
  // A tap anywhere else ends the editing of the focused field.
  for (auto* other : engine::FindObjectsOfType<engine::InputField>(true))
    if (other != field && other->isFocused()) other->DeactivateInputField();
  if (!target || !target->IsInteractable()) return false;
  if (auto* button = dynamic_cast<engine::Button*>(target)) {
    button->Click();
    return true;
  }
  if (auto* toggle = dynamic_cast<engine::Toggle*>(target)) {
    toggle->Click();
    return true;
  }
  if (field) {
    field->ActivateInputField();
    return true;
  }
  return false;
}

}  // namespace app
