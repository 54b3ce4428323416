#include "sdk/engine/visible_state.h"

#include <string>
#include <type_traits>

#include "sdk/engine/animator.h"
#include "sdk/engine/core/engine.h"
#include "sdk/engine/ui.h"

namespace engine {

namespace {

// FNV-1a over the bytes of what is shown.
class Digest {
 public:
  std::uint64_t value() const { return value_; }

  void Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) value_ = (value_ ^ p[i]) * 1099511628211ull;
  }
  template <typename T>
  void Add(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    Bytes(&v, sizeof v);
  }
  void Add(const std::string& s) {
    Add(s.size());
    Bytes(s.data(), s.size());
  }
  void Add(Vector2 v) { Add(v.x), Add(v.y); }
  void Add(Color c) { Add(c.r), Add(c.g), Add(c.b), Add(c.a); }

 private:
  std::uint64_t value_ = 14695981039346656037ull;
};

void AddGraphic(Digest& d, const Graphic& graphic) {
  d.Add(graphic.color);
  if (auto* image = dynamic_cast<const Image*>(&graphic)) {
    d.Add(image->sprite), d.Add(image->preserveAspect), d.Add(image->fillAmount);
  } else if (auto* text = dynamic_cast<const Text*>(&graphic)) {
    d.Add(text->text), d.Add(text->font), d.Add(text->fontSize), d.Add(text->alignment), d.Add(text->rightToLeft);
  }
}

void AddSelectable(Digest& d, const Selectable& selectable) {
  d.Add(selectable.interactable), d.Add(selectable.normalColor), d.Add(selectable.disabledColor);
  if (auto* field = dynamic_cast<const InputField*>(&selectable)) {
    d.Add(field->text()), d.Add(field->placeholder), d.Add(field->isFocused());
    d.Add(reinterpret_cast<std::uintptr_t>(field->textComponent));
  }
}

void AddAnimator(Digest& d, const Animator& animator) {
  const AnimatorPose pose = animator.pose();
  d.Add(pose.visible), d.Add(pose.alpha), d.Add(pose.offset), d.Add(pose.scale), d.Add(pose.rotation);
  d.Add(pose.sprite);
}

void AddComponent(Digest& d, const Component& component) {
  d.Add(reinterpret_cast<std::uintptr_t>(&component));
  d.Add(component.enabled());
  if (!component.enabled()) return;
  if (auto* graphic = dynamic_cast<const Graphic*>(&component)) {
    AddGraphic(d, *graphic);
  } else if (auto* selectable = dynamic_cast<const Selectable*>(&component)) {
    AddSelectable(d, *selectable);
  } else if (auto* animator = dynamic_cast<const Animator*>(&component)) {
    AddAnimator(d, *animator);
  } else if (auto* particles = dynamic_cast<const ParticleSystem*>(&component)) {
    d.Add(particles->isPlaying());
    if (particles->isPlaying()) d.Add(particles->age()), d.Add(particles->sprite), d.Add(particles->startColor);
  } else if (auto* grid = dynamic_cast<const GridLayoutGroup*>(&component)) {
    d.Add(grid->cellSize), d.Add(grid->spacing), d.Add(grid->startCorner), d.Add(grid->constraint);
    d.Add(grid->constraintCount), d.Add(grid->paddingLeft), d.Add(grid->paddingRight), d.Add(grid->paddingTop);
    d.Add(grid->paddingBottom);
  }
}

void AddObject(Digest& d, GameObject& g) {
  d.Add(reinterpret_cast<std::uintptr_t>(&g));
  const bool shown = g.activeSelf() && !g.destroying();
  d.Add(shown);
  if (!shown) return;  // nothing below an inactive object is drawn
  // Nor below one its animator hides (a popup at rest), whatever moves there.
  if (auto* animator = g.GetComponent<Animator>(); animator && animator->enabled() && !animator->pose().visible) {
    d.Add(reinterpret_cast<std::uintptr_t>(animator));
    return;
  }
  const RectTransform& rt = g.transform();
  d.Add(rt.anchorMin), d.Add(rt.anchorMax), d.Add(rt.pivot), d.Add(rt.anchoredPosition), d.Add(rt.sizeDelta);
  d.Add(rt.localScale), d.Add(rt.rotationZ);
  d.Add(g.components().size());
  for (const auto& component : g.components()) AddComponent(d, *component);
  d.Add(g.childCount());
  for (int i = 0; i < g.childCount(); ++i) AddObject(d, g.GetChild(i));
}

}  // namespace

std::uint64_t VisibleStateDigest(GameObject& root) {
  Digest d;
  AddObject(d, root);
  return d.value();
}

std::uint64_t VisibleStateDigest() {
  Engine& e = Engine::Get();
  if (!e.booted()) return 0;
  Digest d;
  for (Scene* scene : {&e.survivors(), &e.activeScene()}) {
    d.Add(reinterpret_cast<std::uintptr_t>(scene));
    d.Add(scene->roots().size());
    for (auto& root : scene->roots()) AddObject(d, *root);
  }
  return d.value();
}

}  // namespace engine
