#pragma once
// The process's heap as the front end uses it: the textures of a software renderer (Mesa's
// llvmpipe) are heap blocks of megabytes, made and let go scene after scene.

namespace app {

// Keeps blocks of kLargeBlockBytes or more in mappings of their own, so that a texture let go
// goes back to the system at once. (glibc otherwise raises that bound to the largest such block
// freed so far, and later textures come from the heap, where freed ones stay.) Once, at start.
void KeepLargeBlocksApart();
inline constexpr int kLargeBlockBytes = 128 << 10;

// Gives the heap's free memory back to the system.
void GiveBackFreedHeap();

}  // namespace app
