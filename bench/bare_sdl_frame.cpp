// The smallest SDL2 program that shows something: opens a window of the given size the way the
// game opens its own, presents one cleared frame and quits. The start-up benchmark sets the
// game's launch beside this one. With --loop it presents one full-window texture 30 times a
// second until it is closed (or sent SIGTERM): the idle benchmark's reference.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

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

}  // namespace

int main(int argc, char** argv) {
  int width = 540, height = 960;
  bool loop = argc >= 2 && std::strcmp(argv[argc - 1], "--loop") == 0;
  if (loop) --argc;
  if (argc == 3) {
    width = std::atoi(argv[1]);
    height = std::atoi(argv[2]);
  }
  if (width < 1 || height < 1 || (argc != 1 && argc != 3)) {
    std::fprintf(stderr, "usage: bare_sdl_frame [WIDTH HEIGHT] [--loop]\n");
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "bare_sdl_frame: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("Bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    std::fprintf(stderr, "bare_sdl_frame: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  int status = 0;
  if (loop) {
    status = Loop(renderer, width, height);
  } else {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    SDL_SetRenderDrawColor(renderer, 31, 31, 41, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return status;
}
