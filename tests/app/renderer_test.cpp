#include "app/renderer.h"
#include "app/texture_size.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <tuple>

#include "app/overlays.h"
#include "game/text/display_settings.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/text_bounds.h"
#include "tests/support/scene_fixture.h"

namespace {

using engine::Color;
using engine::GameObject;

// Draws into a 400 x 384 offscreen target: the canvas at a fifth of its size, with bars of 92
// pixels on each side.
class RendererTest : public testing_support::SceneFixture {
 protected:
  // The height decides the scale: 384 / 1920 = 0.2. The canvas is then 216 pixels wide, and (400 -
  // 216) / 2 = 92 remain on each side. At has 92 and 0.2 written into it, so these sizes cannot
  // change alone.
  static constexpr int kWidth = 400, kHeight = 384;

  void SetUp() override {
    SceneFixture::SetUp();
    // Must come before SDL_Init, which picks the video driver; the dummy one needs no display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_EQ(TTF_Init(), 0);
    window = SDL_CreateWindow("test", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    // The software renderer works without a GPU, and the target flag is needed to draw into a
    // texture.
    sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    target = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
    ASSERT_NE(target, nullptr);
    std::filesystem::create_directories(dataFolder() / "art");
    // The stream is a temporary and closes at the end of the statement, so the whole file is on
    // disk before it is loaded. Images name it without folder or extension, as "green".
    std::ofstream(dataFolder() / "art" / "green.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10" fill="#00ff00"/></svg>)";
    renderer = std::make_unique<app::Renderer>(sdl, dataFolder().string());
    renderer->barColor = Color::black();
  }

  void TearDown() override {
    // The renderer goes first because it works with the SDL renderer destroyed below. The null
    // checks matter since gtest runs TearDown even when an assertion ended SetUp halfway.
    renderer.reset();
    if (shot) SDL_FreeSurface(shot);
    if (target) SDL_DestroyTexture(target);
    if (sdl) SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
    SceneFixture::TearDown();
  }

  GameObject& Place(const std::string& name, GameObject& parent, float x, float y, float w, float h) {
    GameObject& g = GameObject::Create(name, &parent);
    auto& rt = g.transform();
    // With anchors and pivot at the parent's bottom left corner, x and y are the object's own
    // bottom left corner in canvas units, so the rectangles in the tests can be read off directly.
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.pivot = {0, 0};
    rt.anchoredPosition = {x, y};
    rt.sizeDelta = {w, h};
    return g;
  }
  engine::Image& Paint(GameObject& g, Color c, const std::string& sprite = "") {
    auto& image = g.AddComponent<engine::Image>();
    image.color = c;
    image.sprite = sprite;
    return image;
  }

  void Render() {
    // The target is set again for every frame, because a test may have pointed the SDL renderer
    // elsewhere.
    SDL_SetRenderTarget(sdl, target);
    renderer->BeginFrame(app::Letterbox::Fit(kWidth, kHeight));
    renderer->DrawItems(app::LayoutLoadedScenes());
    renderer->EndFrame();
    if (shot) SDL_FreeSurface(shot);
    // A surface of our own in the same format as the target makes the pixel layout known, whatever
    // the renderer uses inside.
    shot = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_EQ(SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch), 0);
  }
  SDL_Color Pixel(int x, int y) const {
    // The pitch is in bytes and a pixel takes four, so the division gives the row length in
    // pixels. ARGB8888 holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. A frame
    // must have been rendered first, or there is no surface.
    Uint32 p = static_cast<Uint32*>(shot->pixels)[y * (shot->pitch / 4) + x];
    return {static_cast<Uint8>(p >> 16), static_cast<Uint8>(p >> 8), static_cast<Uint8>(p), 255};
  }
  // The pixel under a canvas point.
  SDL_Color At(float cx, float cy) const {
    // Canvas point (200, 200) becomes x = 92 + 40 = 132 and y = (1920 - 200) x 0.2 = 344.
    int x = std::clamp(92 + static_cast<int>(cx * 0.2f), 0, kWidth - 1);
    // Canvas y runs upwards and pixel rows downwards. The clamp is needed at the edge: y = 0 would
    // give row 384, one past the last.
    int y = std::clamp(static_cast<int>((1920 - cy) * 0.2f), 0, kHeight - 1);
    return Pixel(x, y);
  }
  int CountInCanvasRect(float x0, float y0, float x1, float y1, const std::function<bool(SDL_Color)>& match) const {
    int n = 0;
    // Five canvas units are one pixel at this scale, so the result is about the number of matching
    // pixels in the rectangle.
    for (float y = y0; y < y1; y += 5)
      for (float x = x0; x < x1; x += 5) n += match(At(x, y)) ? 1 : 0;
    return n;
  }

  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  SDL_Texture* target = nullptr;
  SDL_Surface* shot = nullptr;
  std::unique_ptr<app::Renderer> renderer;
};

void ExpectColor(SDL_Color got, int r, int g, int b, const char* what) {
  // Blending and rounding may shift a channel by a step or two, which the tolerance of 3 allows.
  EXPECT_NEAR(got.r, r, 3) << what;
  EXPECT_NEAR(got.g, g, 3) << what;
  EXPECT_NEAR(got.b, b, 3) << what;
}

TEST_F(RendererTest, DrawsImagesTintedFilledAndTurned) {
  // Children are drawn over their parent in order of creation. The blue background is what shows
  // wherever something is missing, and red marks the things that must stay invisible.
  BootScene("Drawing", [this](engine::Scene&) {
    GameObject& root = GameObject::Create("Canvas");
    root.transform().StretchToParent();
    Paint(root, {0, 0, 1, 1});
    Paint(Place("Red", root, 100, 100, 200, 200), {1, 0, 0, 1});
    Paint(Place("Half", root, 400, 100, 200, 200), {1, 1, 1, 0.5f});
    Paint(Place("Sprite", root, 700, 100, 200, 200), Color::white(), "green");
    Paint(Place("Tinted", root, 100, 400, 200, 200), {1, 0.5f, 1, 1}, "green");
    Paint(Place("Filled", root, 400, 400, 200, 200), {1, 0, 0, 1}).fillAmount = 0.5f;
    Paint(Place("Missing", root, 700, 400, 200, 200), {1, 1, 0, 1}, "no such art");
    // After the quarter turn about its left end at (540, 1200), the 400 x 40 bar covers x from 520
    // to 560 and y from 1200 to 1600.
    GameObject& turned = Place("Turned", root, 340, 1180, 400, 40);
    turned.transform().pivot = {0, 0.5f};  // turning about its left end
    turned.transform().anchoredPosition = {540, 1200};
    turned.transform().rotationZ = 90;
    Paint(turned, {1, 1, 0, 1});
    // This and the popup below would paint the whole canvas red, so each blue sample later on also
    // shows that they stayed out.
    Paint(Place("Inactive", root, 0, 0, 1080, 1920), {1, 0, 0, 1}).gameObject().SetActive(false);
    auto hidden = std::make_shared<engine::AnimatorController>();
    // The popup has no image itself; hiding it must take its child with it.
    hidden->startHidden = true;
    GameObject& popup = Place("Popup", root, 0, 0, 1080, 1920);
    popup.AddComponent<engine::Animator>().controller = hidden;
    Paint(Place("Popup Face", popup, 0, 0, 1080, 1920), {1, 0, 0, 1});
    Paint(Place("Ghost", root, 0, 1700, 1080, 220), {1, 0, 0, 1}).set_enabled(false);
  });
  Render();
  ExpectColor(Pixel(10, 100), 0, 0, 0, "bar");
  ExpectColor(At(200, 200), 255, 0, 0, "red image");
  ExpectColor(At(50, 50), 0, 0, 255, "background");
  // Half of 255 from the white gives 128 in red and green, and blue stays full because both layers
  // have it.
  ExpectColor(At(500, 200), 128, 128, 255, "half white over blue");
  ExpectColor(At(800, 200), 0, 255, 0, "sprite");
  // Art and colour multiply channel by channel: green 255 x 0.5 = 128, while the art has no red or
  // blue to keep.
  ExpectColor(At(200, 500), 0, 128, 0, "sprite tinted by its colour");
  // The image runs from x = 400 to 600, so half of it ends at 500, between this sample and the
  // next.
  ExpectColor(At(440, 500), 255, 0, 0, "filled half");
  ExpectColor(At(560, 500), 0, 0, 255, "unfilled half");
  ExpectColor(At(800, 500), 255, 255, 0, "missing art draws its rectangle");
  ExpectColor(At(540, 1500), 255, 255, 0, "a bar turned counter-clockwise points up");
  ExpectColor(At(540, 1000), 0, 0, 255, "and not down");
  ExpectColor(At(740, 1200), 0, 0, 255, "nor where it lay unturned");
  ExpectColor(At(540, 1800), 0, 0, 255, "a switched-off image is not drawn");
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "no such art"));
}

// High contrast draws an art's "_hc" variant where there is one, and the art itself elsewhere.
TEST_F(RendererTest, HighContrastDrawsTheArtsOwnVariant) {
  std::ofstream(dataFolder() / "art" / "green_hc.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10" fill="#0000ff"/></svg>)";
  std::ofstream(dataFolder() / "art" / "red.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10" fill="#ff0000"/></svg>)";
  renderer = std::make_unique<app::Renderer>(sdl, dataFolder().string());
  BootScene("Drawing", [this](engine::Scene&) {
    GameObject& root = GameObject::Create("Canvas");
    root.transform().StretchToParent();
    Paint(root, Color::black());
    Paint(Place("WithVariant", root, 100, 100, 200, 200), Color::white(), "green");
    Paint(Place("WithoutVariant", root, 400, 100, 200, 200), Color::white(), "red");
  });
  Render();
  ExpectColor(At(200, 200), 0, 255, 0, "the art as it is");
  engine::PlayerPrefs::SetInt(lumvero::DisplaySettings::kHighContrastKey, 1);
  Render();
  ExpectColor(At(200, 200), 0, 0, 255, "its high-contrast variant");
  ExpectColor(At(500, 200), 255, 0, 0, "an art without a variant");
  engine::PlayerPrefs::SetInt(lumvero::DisplaySettings::kHighContrastKey, 0);
}

TEST_F(RendererTest, DrawsTextInsideItsRectInItsColour) {
  BootScene("Text", [this](engine::Scene&) {
    GameObject& root = GameObject::Create("Canvas");
    root.transform().StretchToParent();
    Paint(root, Color::white());
    auto& left = Place("Left", root, 100, 1400, 880, 300).AddComponent<engine::Text>();
    left.text = "MMM";
    left.fontSize = 150;
    left.alignment = engine::TextAnchor::MiddleLeft;
    left.color = {1, 0, 0, 1};
    auto& persian = Place("Persian", root, 100, 400, 880, 300).AddComponent<engine::Text>();
    // The letters are given last one first, which is the order they stand in from left to right.
    persian.text = "\uFEE1\uFEFC\uFEB3";  // "salam", shaped in visual order
    persian.fontSize = 150;
    persian.alignment = engine::TextAnchor::MiddleRight;
    persian.color = Color::black();
  });
  Render();
  // The thresholds leave out the pale pixels at the edges of the letters, so only solid strokes
  // count.
  auto red = [](SDL_Color c) { return c.r > 200 && c.g < 80 && c.b < 80; };
  auto dark = [](SDL_Color c) { return c.r < 80 && c.g < 80 && c.b < 80; };
  EXPECT_GT(CountInCanvasRect(100, 1400, 540, 1700, red), 50) << "left-aligned text on the left";
  // Each alignment is checked twice, for ink on its own side and none on the far one; centred text
  // would fail the second check.
  EXPECT_EQ(CountInCanvasRect(600, 1400, 980, 1700, red), 0) << "nothing on the right";
  EXPECT_GT(CountInCanvasRect(540, 400, 980, 700, dark), 20) << "right-aligned Persian on the right";
  EXPECT_EQ(CountInCanvasRect(100, 400, 400, 700, dark), 0) << "nothing on the left";
  // The band between the two rectangles must be empty, so neither text spills out upwards or
  // downwards.
  EXPECT_EQ(CountInCanvasRect(100, 800, 980, 1300, dark) + CountInCanvasRect(100, 800, 980, 1300, red), 0);
}

// In a small window (here a fifth of the canvas's size) text grows towards a readable size,
// by a bounded factor; text that is large enough stays as it is.
TEST_F(RendererTest, TextInASmallWindowGrowsTowardsAReadableSize) {
  BootScene("Text", [this](engine::Scene&) {
    GameObject& root = GameObject::Create("Canvas");
    root.transform().StretchToParent();
    Paint(root, Color::white());
    for (auto [name, y, size] : {std::tuple{"Small", 1400.0f, 40}, std::tuple{"Large", 400.0f, 150}}) {
      auto& label = Place(name, root, 100, y, 880, 300).AddComponent<engine::Text>();
      label.text = "MMMM";
      label.fontSize = size;
      label.color = {1, 0, 0, 1};
    }
  });
  Render();
  // The height in window pixels of the red letters within a canvas band.
  auto inkHeight = [this](float y0, float y1) {
    int top = kHeight, bottom = -1;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const SDL_Color c = Pixel(x, y);
        const float canvasY = 1920 - y / 0.2f;
        if (canvasY < y0 || canvasY > y1 || !(c.r > 200 && c.g < 120 && c.b < 120)) continue;
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    return bottom < 0 ? 0 : bottom - top + 1;
  };
  const int small = inkHeight(1400, 1700), large = inkHeight(400, 700);
  // A capital is about 0.7 of the size: 40 units are 8 pixels here (a capital of 6), grown 1.75 times.
  EXPECT_GE(small, 9) << "the small text grew";
  EXPECT_LE(small, 11) << "by a bounded factor";
  EXPECT_GE(large, 19) << "the large text is drawn";
  EXPECT_LE(large, 23) << "as it is";
}

TEST_F(RendererTest, ParticlesBurstFromTheirObjectWhilePlaying) {
  engine::ParticleSystem* burst = nullptr;
  BootScene("Particles", [&](engine::Scene&) {
    GameObject& root = GameObject::Create("Canvas");
    root.transform().StretchToParent();
    Paint(root, {0, 0, 1, 1});
    burst = &Place("Burst", root, 530, 950, 20, 20).AddComponent<engine::ParticleSystem>();
    burst->startColor = {1, 0, 1, 1};
    burst->duration = 1;
  });
  // Loose enough to catch particles that are partly see-through over the blue, which itself has no
  // red.
  auto magenta = [](SDL_Color c) { return c.r > 100 && c.g < 60; };
  Render();
  EXPECT_EQ(CountInCanvasRect(0, 0, 1080, 1920, magenta), 0) << "not yet played";
  burst->Play();
  Step(3);
  Render();
  // The square reaches 150 units from the centre of the object at (540, 960).
  EXPECT_GT(CountInCanvasRect(390, 810, 690, 1110, magenta), 3);
  StepSeconds(1.1);
  Render();
  EXPECT_EQ(CountInCanvasRect(0, 0, 1080, 1920, magenta), 0) << "over";
}

TEST_F(RendererTest, ButtonsShowTheirInteractableAndDisabledColours) {
  BootScene("Buttons", [this](engine::Scene&) {
    GameObject& root = GameObject::Create("Canvas");
    root.transform().StretchToParent();
    Paint(root, Color::black());
    GameObject& on = Place("On", root, 100, 100, 300, 300);
    // White images leave the button's colour unchanged when the two are multiplied, so the pixels
    // show it directly.
    Paint(on, Color::white());
    on.AddComponent<engine::Button>().normalColor = {1, 0, 0, 1};
    GameObject& off = Place("Off", root, 600, 100, 300, 300);
    Paint(off, Color::white());
    auto& b = off.AddComponent<engine::Button>();
    b.interactable = false;
    b.disabledColor = {0, 1, 0, 1};
  });
  Render();
  ExpectColor(At(250, 250), 255, 0, 0, "normal colour");
  ExpectColor(At(750, 250), 0, 255, 0, "disabled colour");
}

TEST_F(RendererTest, InputFieldsShowThePlaceholderUntilTyping) {
  engine::InputField* field = nullptr;
  BootScene("Field", [&](engine::Scene&) {
    GameObject& root = GameObject::Create("Canvas");
    root.transform().StretchToParent();
    Paint(root, Color::white());
    GameObject& box = Place("Name", root, 100, 800, 880, 300);
    field = &box.AddComponent<engine::InputField>();
    field->placeholder = "Your name here";
    auto& label = Place("Name Text", box, 0, 0, 880, 300).AddComponent<engine::Text>();
    label.fontSize = 100;
    field->textComponent = &label;
  });
  auto dark = [](SDL_Color c) { return c.r < 180; };
  Render();
  int placeholder = CountInCanvasRect(100, 800, 980, 1100, dark);
  EXPECT_GT(placeholder, 20);
  field->ActivateInputField();
  // A caret would count as dark pixels and make an empty field look as if it held text.
  renderer->caretVisible = false;
  Render();
  EXPECT_EQ(CountInCanvasRect(100, 800, 980, 1100, dark), 0) << "focused and empty: no placeholder";
  // These are plain letters, not presentation forms, as they would come from a keyboard.
  field->TypeText("\u0633\u0644\u0627\u0645");
  Render();
  EXPECT_GT(CountInCanvasRect(100, 800, 980, 1100, dark), 5) << "the typed text";
}

// Texts from outside, as the service has sent them: a long Latin reply, a long Persian one and
// one of megabytes.
std::vector<std::string> LongReplies() {
  // The limits are in bytes and whole sentences are added, so the first two texts may run slightly
  // over. Persian letters take two bytes each, so that text has far fewer letters than its size
  // suggests.
  std::string latin, persian, huge;
  while (latin.size() < 18 * 1024) latin += "Your request could not be completed, please try again later. ";
  while (persian.size() < 27 * 1024) persian += "درخواست شما انجام نشد، لطفا بعدا دوباره تلاش کنید. ";
  while (huge.size() < 7 * 1024 * 1024) huge += "x";
  return {latin, persian, huge};
}

class ShownTexts : public app::OverlayModel {
 public:
  std::vector<app::OverlayToast> toasts() const override { return toastList; }
  std::optional<app::OverlayPrompt> prompt() const override { return openPrompt; }
  std::optional<app::OverlayAlert> alert() const override { return openAlert; }
  // Answers are ignored: the test decides what is open by setting the fields itself.
  void AcceptPrompt(const std::string&) override {}
  void CancelPrompt() override {}
  void DismissAlert() override {}
  std::vector<app::OverlayToast> toastList;
  std::optional<app::OverlayPrompt> openPrompt;
  std::optional<app::OverlayAlert> openAlert;
};

TEST_F(RendererTest, LongRepliesShowAsBoundedToastsAndDialogs) {
  BootScene("Empty", [](engine::Scene&) { GameObject::Create("Canvas"); });
  renderer->clearColor = Color::white();
  Render();  // makes the surface the frames below are read into
  // The tallest toast: as many wide letters as a toast holds, in both scripts.
  std::string widest;
  // Each round adds two letters, so half as many rounds fill the toast. The height of this text,
  // wrapped at 860, is the limit for all the replies below.
  for (std::size_t i = 0; i < engine::kToastChars / 2; ++i) widest += "W\uFEB7";
  const float tallest = renderer->MeasureLabel({widest, "default", 40}, 860).y;
  auto toastInk = [](SDL_Color c) { return c.r < 60 && c.g < 60 && c.b < 60; };
  for (const std::string& reply : LongReplies()) {
    SCOPED_TRACE(reply.size());
    ShownTexts model;
    app::Overlays overlays(model);
    model.toastList = {{reply, 0, 10}};
    overlays.Sync();
    SDL_SetRenderTarget(sdl, target);
    renderer->BeginFrame(app::Letterbox::Fit(kWidth, kHeight));
    overlays.Draw(*renderer, 1.0, false);
    ASSERT_EQ(SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch), 0);
    renderer->EndFrame();
    // The toast stands at the foot of the screen, a few lines high, and no higher.
    EXPECT_GT(CountInCanvasRect(100, 210, 980, 260, toastInk), 20) << "the toast is drawn";
    // The toast starts near y = 200; 60 units are allowed for its padding, and above that no dark
    // pixel may remain.
    EXPECT_EQ(CountInCanvasRect(0, 200 + tallest + 60, 1080, 1920, toastInk), 0)
        << "the toast is a few lines high";
    // Its text is the bounded one.
    app::Label label{engine::BoundText(reply, engine::kToastChars, engine::kToastLines), "default", 40};
    engine::Vector2 size = renderer->MeasureLabel(label, 860);
    // The half unit allows for rounding when pixels are turned back into canvas units.
    EXPECT_LE(size.x, 860.5f);
    EXPECT_LE(size.y, tallest + 1);

    // The toast has to go before the next frame, so that the alert is looked at alone.
    model.toastList.clear();
    model.openAlert = app::OverlayAlert{reply, reply};
    overlays.Sync();
    SDL_SetRenderTarget(sdl, target);
    renderer->BeginFrame(app::Letterbox::Fit(kWidth, kHeight));
    overlays.Draw(*renderer, 1.0, false);
    ASSERT_EQ(SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch), 0);
    renderer->EndFrame();
    auto paper = [](SDL_Color c) { return c.r > 230 && c.g > 220 && c.b > 190; };
    EXPECT_GT(CountInCanvasRect(200, 700, 880, 1200, paper), 100) << "the alert's panel is drawn";
  }
}

TEST_F(RendererTest, TextBlocksStayWithinTheLargestTexture) {
  app::FontLibrary fonts(app::FontFiles::Find());
  ASSERT_FALSE(fonts.empty());
  app::TextRenderer texts(sdl, fonts);
  SDL_RendererInfo info{};
  ASSERT_EQ(SDL_GetRendererInfo(sdl, &info), 0);
  // SDL reports 0 when the renderer sets no limit of its own, and then there is nothing to compare
  // with.
  if (info.max_texture_width > 0) {
    EXPECT_LE(texts.maxWidth(), info.max_texture_width);
  }
  if (info.max_texture_height > 0) {
    EXPECT_LE(texts.maxHeight(), info.max_texture_height);
  }
  // The requests push the bounds from different sides: endless single lines in both scripts, 5000
  // lines for the height, and letters at size 1000.
  std::string oneLine(7 * 1024 * 1024, 'W'), manyLines;
  for (int i = 0; i < 5000; ++i) manyLines += "line\n";
  std::string persianLine;
  while (persianLine.size() < 27 * 1024) persianLine += "\uFEE1\uFEFC\uFEB3";
  const app::TextBlockRequest requests[] = {
      {oneLine, "default", 40, 0, false},
      {persianLine, "rtl", 40, 0, true},
      {manyLines, "default", 40, 0, false},
      {std::string(300, 'W'), "default", 1000, 0, false},
  };
  for (const auto& request : requests) {
    SCOPED_TRACE(request.text.substr(0, 20));
    SDL_Surface* surface = texts.RenderSurface(request);
    ASSERT_NE(surface, nullptr);
    EXPECT_LE(surface->w, texts.maxWidth());
    EXPECT_LE(surface->h, texts.maxHeight());
    // The surface belongs to the caller, unlike the texture of the block below, which the text
    // renderer keeps.
    SDL_FreeSurface(surface);
    app::TextRenderer::Block block = texts.Get(request);
    EXPECT_NE(block.texture, nullptr) << SDL_GetError();
  }
}

TEST_F(RendererTest, TextureSidesAreNoPowersOfTwo) {
  app::FontLibrary fonts(app::FontFiles::Find());
  if (fonts.empty()) GTEST_SKIP() << "needs a font";
  app::TextRenderer texts(sdl, fonts);
  int padded = 0;
  // A spread of sizes gives many different widths and heights, so that some of them meet a power
  // of two by chance.
  for (int size = 8; size <= 72; ++size) {
    SCOPED_TRACE(size);
    app::TextRenderer::Block block = texts.Get({"Lumvero " + std::to_string(size), "default", size, 0, false});
    ASSERT_NE(block.texture, nullptr);
    int w = 0, h = 0;
    SDL_QueryTexture(block.texture, nullptr, nullptr, &w, &h);
    EXPECT_FALSE(app::PowerOfTwo(w) || app::PowerOfTwo(h)) << w << " x " << h;
    // The texture may be larger than the text, and u and v say how much of it to draw. A block 64
    // wide in a texture of 65 has u = 64/65; with 1 the empty edge would be drawn and the letters
    // squeezed.
    EXPECT_FLOAT_EQ(block.u, static_cast<float>(block.width) / w);
    EXPECT_FLOAT_EQ(block.v, static_cast<float>(block.height) / h);
    // Counts the blocks that needed padding. Without any, the checks above would pass without
    // having tested it.
    padded += w != block.width || h != block.height;
  }
  EXPECT_GT(padded, 0) << "some block of these sizes has a side that is a power of two";
  // One pixel is usually enough, but 1 has to go to 3, as 2 is a power of two as well.
  const std::pair<int, int> sides[] = {{1, 3}, {2, 3}, {3, 3}, {64, 65}, {100, 100}, {2048, 2049}};
  for (const auto& [side, off] : sides) EXPECT_EQ(app::OffPowerOfTwo(side), off) << side;
}

}  // namespace

TEST_F(RendererTest, WhatAnOpaqueImageOverTheWholeWindowHidesIsNotDrawn) {
  // The rectangle is 9 of 10 units high, so the bottom tenth of the art is clear and lets what
  // lies beneath show through.
  std::ofstream(dataFolder() / "art" / "holed.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="9" fill="#00ff00"/></svg>)";
  struct Case {
    const char* what;
    float coverAlpha;
    const char* coverArt;
    int width, height;  // of the window
    bool hidden;        // whether what lies under the cover is left undrawn
  };
  // A cover hides what is beneath only if it is opaque in both colour and art and reaches every
  // edge of the window; each false row breaks one of these conditions.
  const Case cases[] = {
      {"opaque art over the whole window", 1, "green", 216, 384, true},
      {"an opaque plain fill over the whole window", 1, "", 216, 384, true},
      {"a plain fill drawn translucent", 0.9f, "", 216, 384, false},
      {"drawn translucent", 0.9f, "green", 216, 384, false},
      {"art with clear pixels", 1, "holed", 216, 384, false},
      {"a window with bars beside the canvas", 1, "green", kWidth, kHeight, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No such art exists, so drawing it logs a warning with its name, and that warning reveals
    // whether the layer was drawn. A new name for each row keeps one row's warning from being
    // taken for another's.
    const std::string beneath = "art beneath " + std::to_string(n++);
    BootScene("Cover", [&](engine::Scene&) {
      GameObject& root = GameObject::Create("Canvas");
      root.transform().StretchToParent();
      Paint(root, {0, 0, 1, 1}, beneath);
      GameObject& cover = Place("Cover", root, 0, 0, 1080, 1920);
      Paint(cover, {1, 1, 1, c.coverAlpha}, c.coverArt);
      Paint(Place("Top", root, 100, 100, 200, 200), {1, 0, 0, 1});
    });
    log.Clear();
    SDL_Texture* window = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, c.width, c.height);
    ASSERT_NE(window, nullptr);
    SDL_SetRenderTarget(sdl, window);
    renderer->BeginFrame(app::Letterbox::Fit(c.width, c.height));
    renderer->DrawItems(app::LayoutLoadedScenes());
    renderer->EndFrame();
    Uint32 pixels[2] = {};
    const float scale = app::Letterbox::Fit(c.width, c.height).scale;
    const int left = static_cast<int>(app::Letterbox::Fit(c.width, c.height).left);
    // Canvas point (200, 200), in the middle of the red square. In the 216 x 384 window it is
    // pixel (40, 344); with bars, x moves to 132.
    SDL_Rect top{left + static_cast<int>(200 * scale), c.height - static_cast<int>(200 * scale), 1, 1};
    SDL_Rect middle{c.width / 2, c.height / 2, 1, 1};
    ASSERT_EQ(SDL_RenderReadPixels(sdl, &top, SDL_PIXELFORMAT_ARGB8888, &pixels[0], 4), 0);
    ASSERT_EQ(SDL_RenderReadPixels(sdl, &middle, SDL_PIXELFORMAT_ARGB8888, &pixels[1], 4), 0);
    // The texture is about to be destroyed, so it must not remain the target.
    SDL_SetRenderTarget(sdl, nullptr);
    SDL_DestroyTexture(window);
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0xFF0000u) << "what lies above the cover is drawn";
    if (*c.coverArt) {
      // The green art at 0.9 over blue gives 0.9 x 255 = 230, which the tolerance of 30 still
      // accepts. The middle also lies within the filled part of the holed art.
      EXPECT_NEAR(static_cast<int>((pixels[1] >> 8) & 0xFF), 255, 30) << "the cover is drawn";
    } else {
      EXPECT_GT(static_cast<int>(pixels[1] & 0xFF), 200) << "the white fill is drawn";
    }
    EXPECT_EQ(log.Contains(engine::LogType::Warning, beneath), !c.hidden);
  }
}

TEST_F(RendererTest, AFaceIsOpenedOnlyWhenItsLettersAreDrawnAndServesEverySize) {
  app::FontFiles files = app::FontFiles::Find();
  // The counts below rely on these faces being separate files, so the test is skipped when one is
  // not installed.
  if (files.latin.empty() || files.arabic.empty() || files.fallback.empty()) GTEST_SKIP() << "needs the Noto and DejaVu fonts";
  app::FontLibrary fonts(files);
  app::TextRenderer texts(sdl, fonts);
  SDL_Surface* latin = texts.RenderSurface({"Lumvero 10", "default", 40, 0, false});
  ASSERT_NE(latin, nullptr);
  const int height40 = latin->h;
  SDL_FreeSurface(latin);
  EXPECT_EQ(fonts.openFonts(), 1) << "Latin letters need the Latin face only";
  // Size 41 instead of 40 makes sure that a new size does not bring in a second Latin face along
  // with the Arabic one.
  SDL_Surface* persian = texts.RenderSurface({"\uFEE1\uFEFC\uFEB3", "default", 41, 0, true});
  ASSERT_NE(persian, nullptr);
  EXPECT_GT(persian->w, 0);
  SDL_FreeSurface(persian);
  EXPECT_EQ(fonts.openFonts(), 2) << "and Persian ones the Arabic face";
  // Going to 80 and back to 40 shows that the size is set for each text and not left over from the
  // one before.
  for (int size : {80, 40}) {
    SDL_Surface* again = texts.RenderSurface({"Lumvero 10", "default", size, 0, false});
    ASSERT_NE(again, nullptr);
    // Height grows in step with the size, so 80 should give twice the first height; hinting and
    // rounding account for the 2 pixels.
    EXPECT_NEAR(again->h, height40 * size / 40, 2) << "the face drawn at " << size;
    SDL_FreeSurface(again);
  }
  EXPECT_EQ(fonts.openFonts(), 2) << "another size is the same face set to it";
}
