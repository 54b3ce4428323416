#pragma once
// Texture sides are kept off powers of two. Mesa's software driver (llvmpipe) compiles a shader
// variant of its own for a texture whose side is a power of two, and each compile stalls the
// frame that first draws it; with one kind of side the game's draws share their variants.

namespace app {

constexpr bool PowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// The nearest side from n up that is no power of two (1 and 2 become 3, 64 becomes 65).
constexpr int OffPowerOfTwo(int n) {
  while (PowerOfTwo(n)) ++n;
  return n;
}

}  // namespace app
