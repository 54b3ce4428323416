/*
 * Checks that FontHandler and RTLFontHandler pick the rtl or ltr font for the stored language, and
 * that FontHandler also scales the size when it is resizeable. A test stores a language, boots a
 * scene whose labels carry a laid-out font and size, and steps a frame so the handlers apply it.
 * Later switches go through LanguageChooser, which reaches handlers that have already started.
 */
#include "game/text/font_handler.h"

#include <gtest/gtest.h>

#include "game/text/language_chooser.h"
#include "sdk/engine/prefs.h"
#include "sdk/l10n/localize.h"
#include "tests/game/text/text_fixture.h"

namespace {

using lumvero::FontHandler;

struct Laid {
  const char* name;
  bool resizeable;
  float rtlRatio, ltrRatio;
  int size;
  bool active = true;
};

class FontHandlerTest : public text_testing::TextFixture {
 protected:
  // Handler fields are filled before the first Step, when active handlers start and use them.
  // SetActive comes last, so an inactive row is fully set up but not started.
  void Boot(std::vector<Laid> labels) {
    BootScene("Fonts", [labels](engine::Scene&) {
      engine::GameObject::Create("Chooser").AddComponent<lumvero::LanguageChooser>();
      for (const Laid& l : labels) {
        auto& obj = engine::GameObject::Create(l.name);
        auto& text = obj.AddComponent<engine::Text>();
        text.font = "laid-out";
        text.fontSize = l.size;
        auto& handler = obj.AddComponent<FontHandler>();
        handler.text = &text;
        handler.rtl = "naskh";
        handler.ltr = "sans";
        handler.resizeable = l.resizeable;
        handler.rtlRatio = l.rtlRatio;
        handler.ltrRatio = l.ltrRatio;
        obj.SetActive(l.active);
      }
    });
    Step();
  }
  engine::Text& Text(const std::string& name) { return *Find(name).GetComponent<engine::Text>(); }
  // The name is stored first because OnChangeLanguage takes no argument and works from the stored
  // language.
  void ChangeLanguage(const std::string& name) {
    StoreLanguage(name);
    Find("Chooser").GetComponent<lumvero::LanguageChooser>()->OnChangeLanguage();
  }
};

TEST_F(FontHandlerTest, EachLanguageNameGivesItsFontAndRatio) {
  struct Case {
    const char* language;
    const char* font;
    int size;
  };
  const Case cases[] = {
      {"Persian", "naskh", 26}, {"Fazari", "naskh", 26}, {"Azerbaijani", "sans", 33},
      {"Turkish", "sans", 33},  {"English", "sans", 33},
  };
  for (const Case& c : cases) {
    StoreLanguage(c.language);
    // With the rtl ratio, 33 * 0.8 = 26.4 is shown as 26; the ltr ratio of 1 leaves 33.
    Boot({{"Label", true, 0.8f, 1, 33}});
    EXPECT_EQ(Text("Label").font, c.font) << c.language;
    EXPECT_EQ(Text("Label").fontSize, c.size) << c.language;
    EXPECT_EQ(Find("Label").GetComponent<FontHandler>()->fontDefaultSize, 33);
  }
}

TEST_F(FontHandlerTest, NoOrAnUnknownLanguageChangesNothing) {
  // The row that stores nothing has to come first, since later rows leave their value behind. "fa"
  // is a language code, which this handler does not accept as a name.
  for (const char* stored : {"", "Klingon", "fa"}) {
    if (*stored) StoreLanguage(stored);
    Boot({{"Label", true, 0.8f, 1.5f, 33}});
    EXPECT_EQ(Text("Label").font, "laid-out") << stored;
    EXPECT_EQ(Text("Label").fontSize, 33) << stored;
  }
}

TEST_F(FontHandlerTest, SwitchingLanguageResizesFromTheLaidOutSizeOnly) {
  StoreLanguage("Persian");
  // Fixed takes the font but ignores its ratios, which would give 20 or 80.
  Boot({{"Resized", true, 0.8f, 1, 33}, {"Fixed", false, 0.5f, 2, 40}});
  EXPECT_EQ(Text("Resized").fontSize, 26);
  EXPECT_EQ(Text("Fixed").font, "naskh");
  EXPECT_EQ(Text("Fixed").fontSize, 40);

  ChangeLanguage("English");
  EXPECT_EQ(Text("Resized").font, "sans");
  EXPECT_EQ(Text("Resized").fontSize, 33);
  EXPECT_EQ(Text("Fixed").fontSize, 40);

  // Each call scales the remembered 33, giving 26 again; scaling the shown size would reach about
  // 21 on the second call.
  for (int i = 0; i < 3; ++i) ChangeLanguage("Persian");
  EXPECT_EQ(Text("Resized").fontSize, 26) << "repeated calls do not compound";
}

TEST_F(FontHandlerTest, AnInactiveHandlerKeepsItsFontUntilItNextUpdates) {
  StoreLanguage("Persian");
  Boot({{"Shown", true, 0.8f, 1, 33}, {"Hidden", true, 0.8f, 1, 33, false}});
  EXPECT_EQ(Text("Hidden").font, "laid-out") << "not started yet";
  ChangeLanguage("English");
  EXPECT_EQ(Text("Shown").font, "sans");
  EXPECT_EQ(Text("Hidden").font, "laid-out");
  // Hidden missed the switch to English and catches up when it starts.
  Find("Hidden").SetActive(true);
  Step();
  EXPECT_EQ(Text("Hidden").font, "sans") << "it takes the language current when it starts";
  ChangeLanguage("Fazari");
  EXPECT_EQ(Text("Hidden").font, "naskh");
}

TEST_F(FontHandlerTest, RtlMeshFontFollowsTheLanguageCodePreference) {
  const std::pair<const char*, const char*> cases[] = {
      {"fa", "naskh"}, {"faz", "naskh"}, {"az", "sans"}, {"tr", "sans"}, {"en", "sans"}, {"Persian", "laid-out"},
      {"", "laid-out"},
  };
  for (const auto& [code, font] : cases) {
    // The previous row's value is still stored, so testing a missing preference means deleting the
    // key.
    if (*code)
      engine::PlayerPrefs::SetString("language", code);
    else
      engine::PlayerPrefs::DeleteKey("language");
    BootScene("Mesh", [](engine::Scene&) {
      auto& obj = engine::GameObject::Create("Mesh");
      obj.AddComponent<rtl::RtlTextMesh>().font = "laid-out";
      auto& handler = obj.AddComponent<lumvero::RTLFontHandler>();
      handler.rtl = "naskh";
      handler.ltr = "sans";
    });
    Step();
    EXPECT_EQ(Find("Mesh").GetComponent<rtl::RtlTextMesh>()->font, font) << code;
  }
}

}  // namespace
