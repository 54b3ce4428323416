#include "app/keyboard.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/support/scene_fixture.h"

namespace {

using engine::GameObject;

TEST(PersianLayout, ReadsLatinKeysAsThePersianKeyboard) {
  struct Case {
    char32_t key, letter;
  };
  const Case cases[] = {
      {'q', U'ض'}, {'w', U'ص'}, {'e', U'ث'}, {'r', U'ق'}, {'t', U'ف'}, {'y', U'غ'}, {'u', U'ع'}, {'i', U'ه'},
      {'o', U'خ'}, {'p', U'ح'}, {'[', U'ج'}, {']', U'چ'}, {'a', U'ش'}, {'s', U'س'}, {'d', U'ی'}, {'f', U'ب'},
      {'g', U'ل'}, {'h', U'ا'}, {'j', U'ت'}, {'k', U'ن'}, {'l', U'م'}, {';', U'ک'}, {'\'', U'گ'}, {'z', U'ظ'},
      {'x', U'ط'}, {'c', U'ز'}, {'v', U'ر'}, {'b', U'ذ'}, {'n', U'د'}, {'m', U'پ'}, {',', U'و'},
      {'C', U'ژ'}, {'H', U'آ'}, {'M', U'ء'},  // shifted keys with letters of their own
      {'S', U'س'}, {'K', U'ن'},               // other shifted letters type the plain one
      {'3', U'۳'}, {'0', U'۰'},
      {'.', 0}, {' ', 0}, {U'س', 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::PersianLetterForKey(c.key), c.letter) << "key " << static_cast<std::uint32_t>(c.key);
}

TEST(PersianLayout, PresentationFormsReadAsTheirLetters) {
  struct Case {
    char32_t form, letter;
  };
  const Case cases[] = {
      {0xFEB1, 0x0633}, {0xFEB2, 0x0633}, {0xFEB3, 0x0633}, {0xFEB4, 0x0633},  // seen, all four forms
      {0xFE8D, 0x0627}, {0xFE8E, 0x0627},                                      // alef
      {0xFB56, 0x067E}, {0xFB59, 0x067E},                                      // peh
      {0xFB8A, 0x0698}, {0xFB8B, 0x0698},                                      // jeh
      {0xFB8E, 0x06A9}, {0xFED9, 0x06A9},                                      // keheh, and Arabic kaf as it
      {0xFBFC, 0x06CC}, {0xFEF1, 0x06CC}, {0xFEEF, 0x06CC},                    // Persian, Arabic yeh, alef maksura
      {0x064A, 0x06CC}, {0x0643, 0x06A9},
      {0xFBD9, 0x06C6}, {0xFBD7, 0x06C7},                                      // Azerbaijani oe, u
      {0xFEE9, 0x0647}, {0xFEEC, 0x0647},                                      // heh
      {0xFE80, 0x0621},                                                        // hamza
      {0xFEFB, 0xFEFB},                                                        // lam-alef stays a ligature
      {'a', 'a'}, {0x0633, 0x0633},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::BaseLetter(c.form), c.letter) << std::hex << static_cast<std::uint32_t>(c.form);
}

TEST(Utf8, RoundTripsAndMarksBrokenBytes) {
  std::string text = "a\xD8\xB3\xE2\x80\x8C\xF0\x9F\x98\x80";  // a, seen, ZWNJ, an emoji
  std::u32string letters = app::DecodeUtf8(text);
  EXPECT_EQ(letters, (std::u32string{U'a', 0x0633, 0x200C, 0x1F600}));
  EXPECT_EQ(app::EncodeUtf8(letters), text);
  EXPECT_EQ(app::DecodeUtf8("\xD8"), std::u32string{0xFFFD});
  EXPECT_EQ(app::DecodeUtf8("\xD8x"), (std::u32string{0xFFFD, U'x'}));
}

class KeyboardKeypad : public testing_support::SceneFixture {
 protected:
  engine::Button& Key(GameObject& parent, const std::string& name, const std::string& label) {
    GameObject& g = GameObject::Create(name, &parent);
    // Side by side, as on the screen: a key is pressed only where a tap could reach it.
    g.transform().anchoredPosition = {-480.0f + 120.0f * static_cast<float>(keys_ % 9), 600.0f - 150.0f * (keys_ / 9)};
    g.transform().sizeDelta = {100, 100};
    ++keys_;
    auto& b = g.AddComponent<engine::Button>();
    GameObject& text = GameObject::Create(name + " Label", &g);
    text.AddComponent<engine::Text>().text = label;
    b.onClick.AddListener([this, name] { pressed.push_back(name); });
    return b;
  }
  void SetUp() override {
    SceneFixture::SetUp();
    BootScene("Keypad", [this](engine::Scene&) {
      GameObject& answer = GameObject::Create("Answer");
      Key(answer, "Slot 1", "س").gameObject().set_tag(app::kFilledSlotTag);
      Key(answer, "Slot 2", "ب").gameObject().set_tag(app::kEmptySlotTag);  // filled: it shows a letter
      Key(answer, "Slot 3", "").gameObject().set_tag(app::kEmptySlotTag);
      GameObject& keypad = GameObject::Create("Keypad");
      Key(keypad, "Seen", "\uFEB1");             // shaped, isolated form
      Key(keypad, "Locked Beh", "ب").interactable = false;
      Key(keypad, "Beh", " ب ");
      Key(keypad, "Hidden Kaf", "ک").gameObject().SetActive(false);
      Key(keypad, "Kaf", "\uFB8E");
      Key(keypad, "Yeh", "ی");
      Key(keypad, "Latin A", "A");
      Key(keypad, "Two Letters", "سب");
    });
  }
  std::vector<std::string> pressed;

 private:
  int keys_ = 0;
};

TEST_F(KeyboardKeypad, ALetterPressesTheFirstMatchingKeypadButton) {
  struct Case {
    char32_t typed;
    const char* button;  // "" for none
  };
  const Case cases[] = {
      {U'س', "Seen"},     // the label's shaped form matches; the filled slot showing it is skipped
      {'s', "Seen"},      // the Persian layout's reading of the key
      {U'ب', "Beh"},      // the locked one is skipped, spaces around the label do not count
      {'f', "Beh"},
      {U'ک', "Kaf"},      // the inactive one is skipped
      {U'ك', "Kaf"},      // Arabic kaf types the Persian one
      {U'ي', "Yeh"},      // so does Arabic yeh
      {'d', "Yeh"},
      {'a', "Latin A"},   // a Latin keypad matches either case ('a' is no Persian key on it)
      {'A', "Latin A"},
      {U'ژ', ""},
      {'x', ""},
  };
  for (const Case& c : cases) {
    engine::Button* b = app::FindKeypadButton(c.typed);
    EXPECT_EQ(b ? b->gameObject().name() : "", c.button) << "typed " << static_cast<std::uint32_t>(c.typed);
  }
}

TEST_F(KeyboardKeypad, TypingPressesEachLetterInOrder) {
  EXPECT_EQ(app::PressKeypadLetters("sf x"), 2);
  EXPECT_EQ(pressed, (std::vector<std::string>{"Seen", "Beh"}));
}

TEST_F(KeyboardKeypad, BackspaceTakesTheLastFilledSlot) {
  EXPECT_EQ(app::FindLastFilledSlot(), Find("Slot 2").GetComponent<engine::Button>());
  Find("Slot 2").GetComponent<engine::Button>()->interactable = false;
  EXPECT_EQ(app::FindLastFilledSlot(), Find("Slot 1").GetComponent<engine::Button>());
  EXPECT_TRUE(app::TakeBackLastLetter());
  EXPECT_EQ(pressed, std::vector<std::string>{"Slot 1"});
  Find("Slot 1").set_tag(app::kEmptySlotTag);
  Find("Slot 1").GetComponentInChildren<engine::Text>()->text = "";
  EXPECT_FALSE(app::TakeBackLastLetter());
}

TEST_F(KeyboardKeypad, KeysGoToTheOpenWindowNotToTheKeypadItCovers) {
  // A popup over the whole screen, drawn after the keypad, with a button of its own.
  GameObject& popup = GameObject::Create("Popup");
  popup.transform().StretchToParent();
  popup.AddComponent<engine::Image>();
  Key(popup, "Popup Yeh", "ی").gameObject().transform().anchoredPosition = {0, -700};
  Step(1);

  EXPECT_EQ(app::FindKeypadButton('s'), nullptr) << "the keypad under the popup";
  engine::Button* yeh = app::FindKeypadButton('d');
  EXPECT_EQ(yeh ? yeh->gameObject().name() : "", "Popup Yeh") << "the open window's own key";
  EXPECT_EQ(app::PressKeypadLetters("sf"), 0);
  EXPECT_EQ(app::FindLastFilledSlot(), nullptr);
  EXPECT_FALSE(app::TakeBackLastLetter());
  EXPECT_TRUE(pressed.empty());

  popup.SetActive(false);
  Step(1);
  EXPECT_EQ(app::PressKeypadLetters("sd"), 2);
  EXPECT_EQ(pressed, (std::vector<std::string>{"Seen", "Yeh"}));
  EXPECT_TRUE(app::TakeBackLastLetter());
}

TEST_F(KeyboardKeypad, AWindowThatLetsTapsThroughLetsKeysThrough) {
  GameObject& banner = GameObject::Create("Banner");
  banner.transform().StretchToParent();
  banner.AddComponent<engine::Image>().raycastTarget = false;
  Step(1);
  engine::Button* seen = app::FindKeypadButton('s');
  EXPECT_EQ(seen ? seen->gameObject().name() : "", "Seen");
}

}  // namespace
