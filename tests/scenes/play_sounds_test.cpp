#include <gtest/gtest.h>

#include "scenes/game_scene.h"
#include "sdk/engine/json.h"
#include "sdk/engine/core/log.h"

namespace {

using lumvero::scenes::DefaultPlaySounds;

TEST(PlaySounds, TheManifestGivesClipsAndTheLengthOfEverySet) {
  engine::Json manifest = engine::Json::array();
  for (int i = 1; i <= 3; ++i)
    manifest.push_back({{"name", "congratulation_male_" + std::to_string(i)},
                        {"path", "audio/congratulation_male_" + std::to_string(i) + ".ogg"},
                        {"length", 1.5 + i}});
  manifest.push_back({{"name", "error"}, {"path", "audio/error.ogg"}, {"length", 0.75}});
  manifest.push_back({{"path", "audio/nameless.ogg"}});  // skipped
  const auto sounds = DefaultPlaySounds(manifest.dump());
  ASSERT_EQ(sounds.maleCongratulations.size(), 3u);
  // The third entry has i = 3, hence a length of 1.5 + 3 = 4.5.
  EXPECT_FLOAT_EQ(sounds.maleCongratulations[2]->length, 4.5f);
  EXPECT_FLOAT_EQ(sounds.error->length, 0.75f);
  // What the manifest lacks keeps its usual clip under audio/.
  EXPECT_EQ(sounds.femaleCongratulations.size(), 6u);
  EXPECT_EQ(sounds.exit->path, "audio/exit.ogg");
  EXPECT_EQ(sounds.seasonMusic.size(), 8u) << "a track for every 50 of the 400 levels";
}

TEST(PlaySounds, WithoutAManifestEveryClipIsTheUsualOne) {
  // Covers no text at all, text that does not parse, and valid JSON that is an object instead of a
  // list.
  for (const char* text : {"", "not json", "{}"}) {
    const auto sounds = DefaultPlaySounds(text);
    EXPECT_EQ(sounds.buttonClick->path, "audio/button_click.ogg") << text;
    EXPECT_EQ(sounds.maleTeasing.size(), 12u) << text;
  }
}

TEST(PlaySounds, APathOutsideTheAssetsIsNotTaken) {
  // Must exist before the call, so that the warnings are captured.
  engine::LogCapture log;
  engine::Json manifest = engine::Json::array();
  manifest.push_back({{"name", "error"}, {"path", "../../../../etc/passwd"}, {"length", 0.75}});
  manifest.push_back({{"name", "exit"}, {"path", "/etc/passwd"}, {"length", 0.75}});
  // A subfolder below audio/ is accepted, unlike the climbing path and the absolute one above.
  manifest.push_back({{"name", "button_click"}, {"path", "audio/effects/click.ogg"}, {"length", 0.2}});
  const auto sounds = DefaultPlaySounds(manifest.dump());
  EXPECT_EQ(sounds.error->path, "audio/error.ogg") << "the usual clip instead";
  EXPECT_EQ(sounds.exit->path, "audio/exit.ogg");
  EXPECT_EQ(sounds.buttonClick->path, "audio/effects/click.ogg");
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "Sound error is not played"));
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "Sound exit is not played"));
}

}  // namespace
