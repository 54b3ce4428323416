// The smallest SDL2 program that shows something: opens a window of the given size the way the
// game opens its own, presents one cleared frame (or FRAMES of them) and quits. The start-up
// benchmark sets the game's launch beside this one. With FRAMES it prints the peak of its resident
// memory, read from /proc/self/status after every frame, as "peak resident KiB: N". With --loop it
// presents one full-window texture 30 times a second until it is closed (or sent SIGTERM): the
// idle benchmark's reference.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// VmRSS of /proc/self/status in KiB; 0 when it cannot be read.
long ResidentKib() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return 0;
  long kib = 0;
  char line[256];
  while (std::fgets(line, sizeof line, status))
    if (std::strncmp(line, "VmRSS:", 6) == 0) {
      kib = std::atol(line + 6);
      break;
    }
  std::fclose(status);
  return kib;
}

// A texture of the window's size, drawn and presented every 1/30 s until the window closes.
int Loop(SDL_Renderer* renderer, int width, int height) {
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!texture) {
    std::fprintf(stderr, "bare_sdl_frame: %s\n", SDL_GetError());
    return 1;
  }
  auto* pixels = static_cast<Uint32*>(SDL_malloc(sizeof(Uint32) * static_cast<std::size_t>(width) * height));
  for (int i = 0; pixels && i < width * height; ++i) pixels[i] = 0xFF1F1F29u + static_cast<Uint32>(i % 7);
  if (pixels) SDL_UpdateTexture(texture, nullptr, pixels, width * 4);
  SDL_free(pixels);
  const Uint32 frame = 1000 / 30;
  for (bool running = true; running;) {
    const Uint32 start = SDL_GetTicks();
    SDL_Event event;
    while (SDL_PollEvent(&event))
      if (event.type == SDL_QUIT) running = false;
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    const Uint32 spent = SDL_GetTicks() - start;
    if (spent < frame) SDL_Delay(frame - spent);
  }
  SDL_DestroyTexture(texture);
  return 0;
}

// FRAMES cleared frames; the peak resident memory printed when they were counted.
int Frames(SDL_Renderer* renderer, int frames, bool counted) {
  long peakKib = 0;
  for (int i = 0; i < frames; ++i) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    SDL_SetRenderDrawColor(renderer, 31, 31, 41, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    if (counted) peakKib = std::max(peakKib, ResidentKib());
  }
  if (counted) std::printf("peak resident KiB: %ld\n", peakKib);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int width = 540, height = 960, frames = 1;
  const bool loop = argc >= 2 && std::strcmp(argv[argc - 1], "--loop") == 0;
  if (loop) --argc;
  const bool counted = argc == 4;
  if (argc == 3 || argc == 4) {
    width = std::atoi(argv[1]);
    height = std::atoi(argv[2]);
  }
  if (counted) frames = std::atoi(argv[3]);
  if (width < 1 || height < 1 || frames < 1 || argc == 2 || argc > 4 || (loop && counted)) {
    std::fprintf(stderr, "usage: bare_sdl_frame [WIDTH HEIGHT [FRAMES]] | [WIDTH HEIGHT] --loop\n");
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "bare_sdl_frame: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("Bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_RESIZABLE);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    std::fprintf(stderr, "bare_sdl_frame: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  const int status = loop ? Loop(renderer, width, height) : Frames(renderer, frames, counted);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return status;
}
