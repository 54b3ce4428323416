/*
 * Tests the sound and teasing switches of Setting against stored preferences. A test stores a
 * value or leaves the key out, boots a scene with Setting and a fake music player, and runs a
 * frame so that the stored state reaches the icons and the mute flags. It then taps a switch and
 * reads back the preference, the icon and the flag. The value has to be stored before the boot,
 * because it is applied when the scene starts.
 */
#include "game/progress/setting.h"

#include <gtest/gtest.h>

#include <string>

#include "sdk/engine/prefs.h"
#include "tests/game/progress/fake_music_player.h"
#include "tests/game/progress/progress_fixture.h"

namespace lumvero {
namespace {

using engine::PlayerPrefs;
using testing::FakeMusicPlayer;

// Asks Store to remove the key, and also serves as the GetInt default after a tap, so a tap that
// wrote nothing reads as -1 and matches no expected value.
constexpr int kAbsent = -1;

class SettingTest : public testing::ProgressFixture {
 protected:
  // The sprites and images are filled in while the scene is being built, so they are in place when
  // Step runs the first frame and Setting shows the stored state.
  void BootSetting() {
    BootScene("Main Menu", [](engine::Scene&) {
      engine::GameObject::Create("Music Player").AddComponent<FakeMusicPlayer>();
      auto& object = engine::GameObject::Create("Setting");
      auto& setting = object.AddComponent<Setting>();
      setting.muteSprite = "mute";
      setting.unMuteSprite = "unmute";
      setting.mainSoundImage = &engine::GameObject::Create("Music", &object).AddComponent<engine::Image>();
      setting.sfxImage = &engine::GameObject::Create("Effects", &object).AddComponent<engine::Image>();
      setting.vfxImage = &engine::GameObject::Create("Voice", &object).AddComponent<engine::Image>();
      setting.vfx2Image = &engine::GameObject::Create("Teasing", &object).AddComponent<engine::Image>();
    });
    Step();
  }

  Setting& TheSetting() { return *Find("Setting").GetComponent<Setting>(); }
  FakeMusicPlayer& Player() { return *Find("Music Player").GetComponent<FakeMusicPlayer>(); }
  std::string Icon(const std::string& name) { return Find(name).GetComponent<engine::Image>()->sprite; }

  // Removing the key matters in the loops, where the tap of an earlier row has left a value under
  // it.
  static void Store(const char* key, int value) {
    if (value == kAbsent)
      PlayerPrefs::DeleteKey(key);
    else
      PlayerPrefs::SetInt(key, value);
  }
};

// Ties a preference key to the image that shows it, the fake player's flag for its channel and the
// tap handler. The last two are member pointers, so one test body can drive every row.
struct SwitchCase {
  const char* key;
  const char* icon;
  bool FakeMusicPlayer::*muted;
  void (Setting::*tap)();
};

const SwitchCase kSoundSwitches[] = {
    {"MainSoundState", "Music", &FakeMusicPlayer::mainMuted, &Setting::OnClickMainSoundAction},
    {"SFXState", "Effects", &FakeMusicPlayer::sfxMuted, &Setting::OnClickSfxAction},
    {"VFXState", "Voice", &FakeMusicPlayer::vfxMuted, &Setting::OnClickVfxAction},
};

// Each stored value, applied when the scene starts and then after one tap.
TEST_F(SettingTest, SoundSwitchesApplyTheStoredStateAndToggle) {
  // Only 1 or a missing key counts as on. Any other number is off, and a tap then stores 1: a
  // stored 5 starts muted and becomes 1, so the tap flips the on/off state and not the number.
  struct Case {
    int stored;
    bool onAtStart;
    int storedAfterTap;
  } cases[] = {{kAbsent, true, 0}, {1, true, 0}, {0, false, 1}, {5, false, 1}, {-7, false, 1}};
  for (const auto& sw : kSoundSwitches) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(sw.key) + " stored " + std::to_string(c.stored));
      // The old scene goes first, then the value is stored, then the new scene reads it.
      engine::Engine::Reset();
      Store(sw.key, c.stored);
      BootSetting();
      EXPECT_EQ(Icon(sw.icon), c.onAtStart ? "unmute" : "mute");
      EXPECT_EQ(Player().*sw.muted, !c.onAtStart);
      EXPECT_EQ(PlayerPrefs::HasKey(sw.key), c.stored != kAbsent);  // nothing written before a tap

      (TheSetting().*sw.tap)();
      EXPECT_EQ(PlayerPrefs::GetInt(sw.key, kAbsent), c.storedAfterTap);
      EXPECT_EQ(Icon(sw.icon), c.onAtStart ? "mute" : "unmute");
      EXPECT_EQ(Player().*sw.muted, c.onAtStart);
    }
  }
}

// Nothing is stored here, so the test rests on the fixture starting with an empty preference
// store.
TEST_F(SettingTest, FreshInstallShowsSoundOnAndTeasingOff) {
  BootSetting();
  EXPECT_EQ(Icon("Music"), "unmute");
  EXPECT_EQ(Icon("Effects"), "unmute");
  EXPECT_EQ(Icon("Voice"), "unmute");
  EXPECT_EQ(Icon("Teasing"), "mute");
  EXPECT_TRUE(TheSetting().GetTikeAtmax());
  EXPECT_FALSE(Player().mainMuted || Player().sfxMuted || Player().vfxMuted);
}

// For this key a stored 1 means off, the reverse of the sound switches, and a missing key counts
// as 1. GetTikeAtmax() returns true while teasing is off: a stored 3 gives false and the "unmute"
// icon, and a tap then stores 1 and shows "mute".
TEST_F(SettingTest, TeasingSwitchRunsTheOtherWay) {
  struct Case {
    int stored;
    bool off;  // GetTikeAtmax
    int storedAfterTap;
  } cases[] = {{kAbsent, true, 0}, {1, true, 0}, {0, false, 1}, {3, false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    engine::Engine::Reset();
    Store("tikeAtmax", c.stored);
    BootSetting();
    EXPECT_EQ(TheSetting().GetTikeAtmax(), c.off);
    EXPECT_EQ(Icon("Teasing"), c.off ? "mute" : "unmute");
    TheSetting().OnclickVfx2Action();
    EXPECT_EQ(PlayerPrefs::GetInt("tikeAtmax", kAbsent), c.storedAfterTap);
    EXPECT_EQ(TheSetting().GetTikeAtmax(), !c.off);
    EXPECT_EQ(Icon("Teasing"), c.off ? "unmute" : "mute");
    // The teasing switch has no channel.
    EXPECT_FALSE(Player().mainMuted || Player().sfxMuted || Player().vfxMuted);
  }
}

}  // namespace
}  // namespace lumvero
