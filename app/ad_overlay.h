#pragma once
// AdOverlay: the ad network's rewarded video, drawn full screen over the game: the video's
// picture, its progress, a countdown to the reward and, once the reward is earned, a close
// button; the closing dialog when the player asks to leave early. While a video plays it takes
// every tap and key.
#include "sdk/engine/input.h"
#include "sdk/engine/core/math.h"
#include "sdk/engine/ui.h"

namespace app {

class Renderer;

class AdOverlay {
 public:
  // A video is playing.
  bool active() const;
  // Each returns whether the overlay took the input.
  bool Tap(engine::Vector2 canvasPoint);
  bool Key(engine::KeyCode key);
  void Draw(Renderer& renderer);

  struct Layout {
    engine::Rect video, progress, countdown, title, description, callToAction, note;
    engine::Rect dialog, dialogText, stay, leave;
  };
  static Layout Parts();

 private:
  engine::Image picture_;  // a detached image to draw sprites with
};

}  // namespace app
