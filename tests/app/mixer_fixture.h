#pragma once
// A scene fixture whose audio back end is the SDL mixer, on SDL's dummy audio driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "app/mixer_audio.h"
#include "sdk/engine/audio.h"
#include "sdk/engine/runtime.h"
#include "tests/support/scene_fixture.h"

namespace app_testing {

class MixerFixture : public testing_support::SceneFixture {
 protected:
  // Opens the mixer on the data folder and makes it the engine's audio back end.
  void OpenMixer() {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    auto opened = app::MixerAudio::Open(dataFolder().string());
    ASSERT_NE(opened, nullptr);
    audio = opened.get();
    engine::SetAudioBackend(std::move(opened));
  }
  void TearDown() override {
    engine::Runtime::Reset();  // the sources leave the mixer before SDL ends
    SDL_Quit();
    SceneFixture::TearDown();
  }

  app::MixerAudio* audio = nullptr;
};

}  // namespace app_testing
