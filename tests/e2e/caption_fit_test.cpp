// Every caption of every scene, in each of the five languages, with and without larger text, is
// measured with the front end's own text renderer: it must fit its box (a button's caption stays
// inside the button's ornaments, a field's text and placeholder inside the field) without being
// shrunk, shown pages and hidden ones alike.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/letterbox.h"
#include "app/renderer.h"
#include "app/text_wrap.h"
#include "game/service/server.h"
#include "game/text/display_settings.h"
#include "game/text/font_handler.h"
#include "sdk/engine/core/scene.h"
#include "sdk/l10n/localization_manager.h"
#include "sdk/l10n/localize.h"
#include "sdk/rtl/rtl_fix.h"
#include "tests/e2e/lumvero_program.h"

namespace {

using namespace e2e;

struct FitCase {
  std::string scene, language;
  bool larger;
  friend void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.scene << " " << c.language << (c.larger ? " larger" : "");
  }
};

// A caption: text on a button, toggle or field, or a label named as a control's caption.
bool IsCaption(engine::GameObject& object) {
  if (!object.GetComponent<engine::Text>()) return false;
  engine::GameObject* parent = object.parent();
  if (parent && (parent->GetComponent<engine::Button>() || parent->GetComponent<engine::Toggle>() ||
                 parent->GetComponent<engine::InputField>()))
    return true;
  return object.name().ends_with("Caption");
}

class CaptionFitTest : public ::testing::TestWithParam<FitCase> {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_EQ(TTF_Init(), 0);
    window_ = SDL_CreateWindow("captions", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    ASSERT_NE(sdl_, nullptr) << SDL_GetError();
    renderer_ = std::make_unique<app::Renderer>(sdl_, engine::Application::assetsFolder());
    // One canvas unit a pixel: sizes are measured as laid out.
    renderer_->BeginFrame(
        app::Letterbox::Fit(static_cast<int>(engine::kCanvasWidth), static_cast<int>(engine::kCanvasHeight)));
    savedHost_ = lumvero::Server::ServiceHost();
    lumvero::Server::SetServiceHost("127.0.0.1:1");  // no request leaves the machine
  }
  void TearDown() override {
    lumvero::Server::SetServiceHost(savedHost_);
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
    TTF_Quit();
    SDL_Quit();
  }

  // The caption as the front end draws it in the current language, and its box.
  void Check(engine::GameObject& object, float scale, int& checked) {
    auto* text = object.GetComponent<engine::Text>();
    if (auto* localize = object.GetComponent<l10n::Localize>()) localize->OnLocalize();
    if (auto* fonts = object.GetComponent<lumvero::FontHandler>()) {
      if (!fonts->text) fonts->text = text;
      if (fonts->fontDefaultSize == 0) fonts->fontDefaultSize = static_cast<int>(text->fontSize);
      fonts->UpdateFont();
    }
    std::vector<std::string> shown{text->text};
    if (auto* field = object.parent() ? object.parent()->GetComponent<engine::InputField>() : nullptr)
      if (field->textComponent == text) shown.push_back(app::ForDisplay(field->placeholder).visual);
    const engine::Rect box = object.transform().rect();
    for (const std::string& words : shown) {
      if (words.empty()) continue;
      const bool rightToLeft = text->rightToLeft || rtl::HasRtlScript(words);
      app::Label label{words, text->font, static_cast<float>(text->fontSize) * scale, text->alignment, rightToLeft};
      const engine::Vector2 size = renderer_->MeasureLabel(label, box.width);
      EXPECT_LE(size.x, box.width + 1) << Path(object) << " \"" << words << "\" is " << size.x << " wide in "
                                       << box.width;
      EXPECT_LE(size.y, box.height * 1.15f + 1)
          << Path(object) << " \"" << words << "\" is " << size.y << " high in " << box.height;
      ++checked;
    }
  }
  static std::string Path(engine::GameObject& object) {
    std::string path = object.name();
    for (engine::GameObject* g = object.parent(); g; g = g->parent()) path = g->name() + "/" + path;
    return path;
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<app::Renderer> renderer_;
  std::string savedHost_;
};

TEST_P(CaptionFitTest, EveryCaptionFitsItsBox) {
  const FitCase& c = GetParam();
  TempFolder folder;
  SceneProbe probe(folder / "data");
  engine::PlayerPrefs::SetString(l10n::LocalizationManager::kLanguagePreference, c.language);
  engine::PlayerPrefs::SetInt(lumvero::DisplaySettings::kLargerTextKey, c.larger ? 1 : 0);
  ASSERT_TRUE(probe.Boot(c.scene, 3));
  ASSERT_EQ(l10n::LocalizationManager::CurrentLanguage(), c.language);
  const float scale = c.larger ? lumvero::DisplaySettings::kLargerTextScale : 1.0f;
  std::vector<engine::GameObject*> captions;
  engine::WalkLoaded(
      [&](engine::GameObject& g) {
        if (IsCaption(g)) captions.push_back(&g);
      },
      true);
  int checked = 0;
  for (engine::GameObject* caption : captions) Check(*caption, scale, checked);
  EXPECT_GT(checked, 10) << "the scene's captions were found";
}

std::vector<FitCase> Cases() {
  std::vector<FitCase> cases;
  for (const char* scene : {"Main Menu", "Choose Mission", "Game Scene"})
    for (const char* language : {"Persian", "Fazari", "Azerbaijani", "Turkish", "English"})
      for (bool larger : {false, true}) cases.push_back({scene, language, larger});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Scenes, CaptionFitTest, ::testing::ValuesIn(Cases()), [](const auto& info) {
  std::string name = info.param.scene + info.param.language + (info.param.larger ? "Larger" : "");
  std::erase(name, ' ');
  return name;
});

}  // namespace
