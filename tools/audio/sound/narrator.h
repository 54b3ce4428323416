#pragma once
// The narration generator: speaks every card of a card folder with espeak-ng, encodes the
// recordings with sox and writes a manifest with their lengths and timings.
#include <filesystem>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "tools/audio/sound/narration.h"

namespace lumvero::audio {

struct NarratorSettings {
  std::filesystem::path cardFolder;   // *.json cards
  std::filesystem::path outFolder;    // level_NNNN.ogg and manifest.json
  std::filesystem::path cacheFolder;  // timings of earlier runs; empty: none kept
  std::string prefix;                 // manifest paths: prefix + "level_0001.ogg"
  std::string espeak = "espeak-ng";
  std::string sox = "sox";
  int speed = 150;     // words a minute
  int jobs = 2;
  double lead = 0.1;   // seconds of silence before the voice
  double trail = 0.25;  // and after it
};

struct NarrationEntry {
  NarrationScript script;
  NarrationTiming timing;
  std::string path;  // under the assets folder
};

// The manifest: [{"level", "name", "path", "length", and "soundTimes" [{"start", "length"}]
// for extended cards, "muteStartTime" and "muteLength" for blank-word cards}], in level order.
std::string NarrationManifest(const std::vector<NarrationEntry>& entries);

// The file of the card folder that holds Latin-script readings of Azerbaijani questions: a
// header line, then "level<TAB>reading" lines (\t, \n and \\ escaped).
inline constexpr const char* kReadingsFile = "readings.tsv";
std::map<int, std::string> ReadingsFromText(const std::string& text);

// Narrates the folder; a card made in an earlier run with the same text and settings is kept.
// A card with a reading is spoken from it by the Azerbaijani voice.
// Reports every card it could not read or make on `log` and then returns false.
bool Narrate(const NarratorSettings& settings, std::ostream& log);

// Runs a program with these arguments (no shell) and waits; its exit status, -1 when it could
// not be started.
int RunProgram(const std::vector<std::string>& arguments);

}  // namespace lumvero::audio
