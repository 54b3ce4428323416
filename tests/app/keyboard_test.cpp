#include "app/keyboard.h"

#include <gtest/gtest.h>

#include <map>

#include "sdk/engine/key_letter.h"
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
  // A button side by side with the others, as on the screen: a key is pressed only where a tap
  // could reach it. Its label is what the player sees and is never read.
  engine::Button& Button(GameObject& parent, const std::string& name, const std::string& label) {
    GameObject& g = GameObject::Create(name, &parent);
    g.transform().anchoredPosition = {-480.0f + 120.0f * static_cast<float>(buttons_ % 9),
                                      600.0f - 150.0f * (buttons_ / 9)};
    g.transform().sizeDelta = {100, 100};
    ++buttons_;
    auto& b = g.AddComponent<engine::Button>();
    GameObject& text = GameObject::Create(name + " Label", &g);
    text.AddComponent<engine::Text>().text = label;
    b.onClick.AddListener([this, name] { pressed.push_back(name); });
    return b;
  }
  engine::Button& Key(GameObject& parent, const std::string& name, char32_t letter, const std::string& label = "") {
    engine::Button& b = Button(parent, name, label.empty() ? app::EncodeUtf8(letter) : label);
    b.gameObject().AddComponent<engine::KeyLetter>().letter = letter;
    return b;
  }
  engine::Button& Slot(GameObject& parent, const std::string& name, bool filled) {
    engine::Button& b = Button(parent, name, filled ? "س" : "");
    b.gameObject().AddComponent<engine::LetterSlot>().filled = filled;
    return b;
  }
  void SetUp() override {
    SceneFixture::SetUp();
    BootScene("Keypad", [this](engine::Scene&) {
      GameObject& answer = GameObject::Create("Answer");
      Slot(answer, "Slot 1", true);
      Slot(answer, "Slot 2", true);
      Slot(answer, "Slot 3", false);
      GameObject& keypad = GameObject::Create("Keypad");
      Key(keypad, "Seen", U'س', "\uFEB3");  // the label shows a shaped form
      Key(keypad, "Locked Beh", U'ب').interactable = false;
      Key(keypad, "Beh", U'ب', "\uFE91");
      Key(keypad, "Hidden Kaf", U'ک').gameObject().SetActive(false);
      Key(keypad, "Kaf", U'ک');
      Key(keypad, "Yeh", U'ی', "\uFBFE");
      Key(keypad, "Lam", U'ل', "\uFEFB");  // a lam-alef ligature in its label: still the lam key
      Key(keypad, "Alef", U'ا', "\uFE8E");
      Key(keypad, "Heh", U'ه', "\uFEEA");
      Key(keypad, "Oe", U'ۆ');
      Key(keypad, "Waw Hamza", U'ؤ');
      Key(keypad, "Yeh Hamza", U'ئ');
      Key(keypad, "Latin A", 'A');
      Key(keypad, "Schwa", U'ə');
      Key(keypad, "Dotless I", U'ı');
      Key(keypad, "Soft G", U'ğ');
      Key(keypad, "Cedilla C", U'ç');
      Key(keypad, "Cedilla S", U'ş');
      Key(keypad, "Umlaut O", U'ö');
      Key(keypad, "Umlaut U", U'ü');
      Button(keypad, "Plain Button", "ژ");  // shows a letter, types none
    });
  }
  std::vector<std::string> pressed;

 private:
  int buttons_ = 0;
};

TEST_F(KeyboardKeypad, ALetterPressesTheFirstKeyThatTypesIt) {
  struct Case {
    char32_t typed;
    const char* button;  // "" for none
  };
  const Case cases[] = {
      {U'س', "Seen"},                      // filled slots are never pressed by a letter
      {'s', "Seen"},                       // the Persian layout's reading of the key
      {U'ب', "Beh"},                       // the locked one is skipped
      {'f', "Beh"},        {U'ک', "Kaf"},  // the inactive one is skipped
      {U'ك', "Kaf"},                       // Arabic kaf types the Persian one
      {U'ي', "Yeh"},                       // so do Arabic yeh
      {U'ى', "Yeh"},                       // and alef maksura
      {'d', "Yeh"},        {U'ل', "Lam"},       {U'ا', "Alef"},      {'h', "Alef"},       {U'ه', "Heh"},
      {U'ۆ', "Oe"},        {U'ؤ', "Waw Hamza"}, {'V', "Waw Hamza"},  // shifted v on the Persian layout
      {U'ئ', "Yeh Hamza"}, {'a', "Latin A"},  // a Latin key matches either case ('a' is no Persian key on it)
      {'A', "Latin A"},    {U'ə', "Schwa"},     {U'Ə', "Schwa"},     {U'ı', "Dotless I"}, {'I', "Dotless I"},
      {U'ğ', "Soft G"},    {U'Ğ', "Soft G"},    {U'ç', "Cedilla C"}, {U'Ç', "Cedilla C"}, {U'ş', "Cedilla S"},
      {U'Ş', "Cedilla S"}, {U'ö', "Umlaut O"},  {U'Ö', "Umlaut O"},  {U'ü', "Umlaut U"},  {U'Ü', "Umlaut U"},
      {U'ژ', ""},       // only a plain button shows it
      {'x', ""},        // ط, on no key
      {U'\uFEB3', ""},  // a shaped form is no letter a key types
      {U'ۇ', ""},
  };
  for (const Case& c : cases) {
    engine::Button* b = app::FindKeypadButton(c.typed);
    EXPECT_EQ(b ? b->gameObject().name() : "", c.button) << "typed " << static_cast<std::uint32_t>(c.typed);
  }
}

TEST_F(KeyboardKeypad, TypingPressesEachLetterInOrderAndSkipsTheOthers) {
  EXPECT_EQ(app::PressKeypadLetters("sf x\u0698ə"), 3);
  EXPECT_EQ(pressed, (std::vector<std::string>{"Seen", "Beh", "Schwa"}));
  pressed.clear();
  EXPECT_EQ(app::PressKeypadLetters(" \u200C"), 0);
  EXPECT_EQ(app::PressKeypadLetters("x"), 0) << "a letter on no key";
  EXPECT_TRUE(pressed.empty());
}

TEST_F(KeyboardKeypad, ALetterReadsTheKeyAsItIsWhenPressed) {
  // One layout serves a whole text: a key the text's first letter locks is not pressed again.
  Find("Seen").GetComponent<engine::Button>()->onClick.AddListener(
      [this] { Find("Beh").GetComponent<engine::Button>()->interactable = false; });
  EXPECT_EQ(app::PressKeypadLetters("sf"), 1);
  EXPECT_EQ(pressed, std::vector<std::string>{"Seen"});
}

TEST_F(KeyboardKeypad, BackspaceTakesTheLastFilledSlot) {
  EXPECT_EQ(app::FindLastFilledSlot(), Find("Slot 2").GetComponent<engine::Button>());
  Find("Slot 2").GetComponent<engine::Button>()->interactable = false;
  EXPECT_EQ(app::FindLastFilledSlot(), Find("Slot 1").GetComponent<engine::Button>());
  EXPECT_TRUE(app::TakeBackLastLetter());
  EXPECT_EQ(pressed, std::vector<std::string>{"Slot 1"});
  Find("Slot 1").GetComponent<engine::LetterSlot>()->filled = false;
  EXPECT_FALSE(app::TakeBackLastLetter()) << "slot 3 is empty, slot 2 locked";
  Find("Slot 3").GetComponent<engine::LetterSlot>()->filled = true;
  EXPECT_EQ(app::FindLastFilledSlot(), Find("Slot 3").GetComponent<engine::Button>());
}

TEST_F(KeyboardKeypad, KeysGoToTheOpenWindowNotToTheKeypadItCovers) {
  // A popup over the whole screen, drawn after the keypad, with a key of its own.
  GameObject& popup = GameObject::Create("Popup");
  popup.transform().StretchToParent();
  popup.AddComponent<engine::Image>();
  Key(popup, "Popup Yeh", U'ی').gameObject().transform().anchoredPosition = {0, -700};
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
