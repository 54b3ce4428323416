// Replies of the service far longer than any screen, shown as the program shows them: over the
// main menu, a toast of 27 KB of Persian and then an alert of 18 KB of Latin text, drawn by the
// front end's renderer and overlays. Each shows bounded, inside the screen, with the cut marked.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <string>

#include "app/overlays.h"
#include "app/renderer.h"
#include "game/platform/android_helper.h"
#include "game/platform/android_utility.h"
#include "sdk/android/backend.h"
#include "tests/e2e/lumvero_program.h"

namespace {

using namespace e2e;

class LongTextLookTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 540, kHeight = 960;

  void SetUp() override {
    android::SetBackend(nullptr);  // the desktop backend, made afresh
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_EQ(TTF_Init(), 0);
    window = SDL_CreateWindow("look", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr);
    sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    ASSERT_NE(sdl, nullptr);
    target = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
    ASSERT_NE(target, nullptr);
  }
  void TearDown() override {
    renderer.reset();
    if (target) SDL_DestroyTexture(target);
    if (sdl) SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
    lumvero::AndroidHelper::DestroyInstance();
    android::SetBackend(nullptr);
  }

  // Draws the loaded scenes and the overlays as the program does and saves the picture.
  Picture Shoot(app::Overlays& overlays, const fs::path& png) {
    if (!renderer) renderer = std::make_unique<app::Renderer>(sdl, engine::Application::assetsFolder());
    overlays.Sync();
    SDL_SetRenderTarget(sdl, target);
    renderer->BeginFrame(app::Letterbox::Fit(kWidth, kHeight));
    renderer->DrawItems(app::LayoutLoadedScenes());
    overlays.Draw(*renderer, engine::Time::time, false);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch), 0);
    renderer->EndFrame();
    auto* pixels = static_cast<Uint32*>(shot->pixels);
    for (int i = 0; i < kWidth * kHeight; ++i) pixels[i] |= 0xFF000000u;
    EXPECT_EQ(IMG_SavePNG(shot, png.string().c_str()), 0);
    SDL_FreeSurface(shot);
    if (const char* keep = std::getenv("LUMVERO_KEEP_SHOTS")) fs::copy_file(png, fs::path(keep) / png.filename(),
                                                                            fs::copy_options::overwrite_existing);
    return Picture::Load(png);
  }

  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  SDL_Texture* target = nullptr;
  std::unique_ptr<app::Renderer> renderer;
};

TEST_F(LongTextLookTest, AToastAndAnAlertOfKilobytesShowBoundedOverTheMenu) {
  std::string persian, latin;
  while (persian.size() < 27 * 1024) persian += "درخواست شما انجام نشد، لطفا بعدا دوباره تلاش کنید. ";
  while (latin.size() < 18 * 1024) latin += "Your request could not be completed, please try again later. ";
  TempFolder folder;
  SceneProbe probe(folder / "data");
  ASSERT_TRUE(probe.Boot("Main Menu", 30));
  auto model = app::MakeAndroidOverlayModel();
  app::Overlays overlays(*model);

  lumvero::AndroidUtility::ShowToast(persian);
  for (int i = 0; i < 10; ++i) engine::Engine::Get().Step(1.0 / 30);
  ASSERT_EQ(model->toasts().size(), 1u);
  const Picture toast = Shoot(overlays, folder / "long_toast.png");
  ASSERT_FALSE(toast.empty());
  // The toast's dark box stands low on the screen and is only a few lines high: the canvas above
  // its top (y 200 + at most 6 lines) keeps the menu's look.
  const PixelRect lower = CanvasToPicture({40, 210, 1000, 40}, toast.width, toast.height);
  EXPECT_LT(toast.Look(lower).mean[0], 80) << "the toast's dark box";
  const PixelRect above = CanvasToPicture({40, 720, 1000, 40}, toast.width, toast.height);
  EXPECT_GT(toast.Look(above).mean[0] + toast.Look(above).mean[1], 120) << "nothing of the toast this high";

  lumvero::AndroidHelper::Instance().ShowAlert("پیام", latin);
  for (int i = 0; i < 100; ++i) engine::Engine::Get().Step(1.0 / 30);  // the toast is gone
  ASSERT_TRUE(model->alert().has_value());
  const Picture alert = Shoot(overlays, folder / "long_alert.png");
  ASSERT_FALSE(alert.empty());
  // The panel's paper, with text on it, and the message ends inside the panel.
  const PixelRect message = CanvasToPicture({140, 860, 800, 250}, alert.width, alert.height);
  EXPECT_GT(alert.Look(message).inkFraction, 0.02) << "the message is drawn";
  const PixelRect below = CanvasToPicture({140, 840, 800, 10}, alert.width, alert.height);
  EXPECT_GT(alert.Look(below).mean[0], 200) << "the message stays above the button";
}

}  // namespace
