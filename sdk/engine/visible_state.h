#pragma once
// A digest of everything the loaded scenes show: the active objects' order and placement, their
// graphics (colours, sprites, fill, texts and fonts), buttons' and fields' looks, animator poses,
// grids and playing particles. A front end compares it from frame to frame and draws again only
// when it changed. It errs towards change: a playing particle system changes it every frame.
#include <cstdint>

namespace engine {

class GameObject;

// Of the survivors and the active scene; 0 before a scene is booted.
std::uint64_t VisibleStateDigest();
// Of one object and what it holds (tests).
std::uint64_t VisibleStateDigest(GameObject& root);

}  // namespace engine
