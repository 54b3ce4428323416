#include "scenes/play_sounds.h"

#include <map>
#include <memory>
#include <string>

#include "game/content/scene_names.h"
#include "sdk/engine/data_path.h"
#include "sdk/engine/json.h"
#include "sdk/engine/core/log.h"

namespace lumvero::scenes {

namespace {

// The clips a sound manifest lists, by name.
class SoundManifest {
 public:
  explicit SoundManifest(const std::string& text) {
    auto json = engine::ParseJson(text);
    if (!json || !json->is_array()) return;
    for (const engine::Json& entry : *json) {
      engine::AudioClip clip;
      if (!entry.is_object() || !engine::ReadField(entry, "name", clip.name) ||
          !engine::ReadField(entry, "path", clip.path))
        continue;
      // The length is optional: without it the clip keeps AudioClip's own default.
      engine::ReadField(entry, "length", clip.length);
      // A listed file lies under the assets folder; one named outside it is not played.
      if (const std::string why = engine::DataPathProblem(clip.path); !why.empty()) {
        engine::Debug::LogWarning("Sound " + clip.name + " is not played: its path \"" +
                                  engine::PrintablePath(clip.path) + "\" must name a file under the assets folder: " +
                                  why);
        continue;
      }
      // A later entry of the same name replaces the earlier one.
      clips_[clip.name] = std::make_shared<const engine::AudioClip>(clip);
    }
  }

  // The listed clip, else audio/<name>.ogg of the typical length.
  engine::ClipRef Clip(const std::string& name, float length) const {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    return std::make_shared<const engine::AudioClip>(engine::AudioClip{name, length, "audio/" + name + ".ogg"});
  }

  // stem_1, stem_2, ... as far as the manifest lists them, else `count` of them.
  std::vector<engine::ClipRef> Clips(const std::string& stem, int count, float length) const {
    // Counting stops at the first gap: with stem_1, stem_2 and stem_4 listed, two are used and
    // stem_4 is left out.
    int listed = 0;
    while (clips_.count(stem + "_" + std::to_string(listed + 1))) ++listed;
    std::vector<engine::ClipRef> out;
    // The manifest's number wins over `count` in both directions: 3 listed clips give 3 even where
    // 6 is the fallback.
    for (int i = 1; i <= (listed > 0 ? listed : count); ++i) out.push_back(Clip(stem + "_" + std::to_string(i), length));
    return out;
  }

 private:
  std::map<std::string, engine::ClipRef> clips_;
};

}  // namespace

PlaySounds DefaultPlaySounds(const std::string& manifestText) {
  const SoundManifest made(manifestText);
  PlaySounds s;
  s.buttonClick = made.Clip("button_click", 0.2f);
  s.keypadClick = made.Clip("keypad_click", 0.15f);
  s.winCoin = made.Clip("win_coin", 1.0f);
  s.successfulPurchase = made.Clip("purchase", 1.2f);
  s.spendCoin = made.Clip("spend_coin", 0.8f);
  s.error = made.Clip("error", 0.5f);
  s.exit = made.Clip("exit", 1.0f);
  s.noise = made.Clip("noise", 2.0f);
  s.coinRain = made.Clip("coin_rain", 2.5f);
  s.helpBlink = made.Clip("help_blink", 0.6f);
  s.maleCongratulations = made.Clips("congratulation_male", 6, 1.8f);
  s.femaleCongratulations = made.Clips("congratulation_female", 6, 1.8f);
  s.maleWrongAnswers = made.Clips("wrong_male", 6, 1.2f);
  s.femaleWrongAnswers = made.Clips("wrong_female", 6, 1.2f);
  s.maleTeasing = made.Clips("teasing_male", 12, 2.5f);
  s.femaleTeasing = made.Clips("teasing_female", 12, 2.5f);
  s.seasonMusic = made.Clips("season_music", 8, 36.0f);  // one for every 50 of the 400 levels
  s.mixer = std::make_shared<engine::AudioMixer>();
  s.mixer->AddGroup("Music");
  s.mixer->AddGroup("Effects");
  s.mixer->AddGroup("Vocal");
  s.mixer->AddSnapshot({kVocalSnapshot, {{"Music", -12.0f}, {"Vocal", 0.0f}}});
  s.mixer->AddSnapshot({kDefaultSnapshot, {{"Music", 0.0f}, {"Vocal", 0.0f}}});
  return s;
}

}  // namespace lumvero::scenes
