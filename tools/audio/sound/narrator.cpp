#include "tools/audio/sound/narrator.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "game/content/card_json.h"
#include "game/content/card_loader.h"
#include "game/content/utf16.h"
#include "sdk/engine/asset_files.h"
#include "sdk/engine/json.h"

// POSIX leaves this declaration to the program. RunProgram hands it on so that child processes
// inherit the environment.
extern char** environ;

namespace lumvero::audio {
namespace {

namespace fs = std::filesystem;
using engine::Json;

// Raised when the cache format or the recording steps change, so older timings are remade.
constexpr int kCacheVersion = 1;

// Seconds to so many decimals, as the nearest double (so JSON shows 2.175, not 2.1750000000000003).
double Rounded(double seconds, int decimals) {
  // Dividing a whole number by the power of ten yields the double nearest to the decimal;
  // multiplying by 0.001 would add a rounding error of its own.
  const double scale = std::pow(10.0, decimals);
  return std::round(seconds * scale) / scale;
}

// Pads to at least four digits: 7 gives level_0007, 12345 gives level_12345. Clips, cache files
// and takes are named from this, and the clean-up in Narrate looks for the same "level_"
// beginning.
std::string LevelName(int level) {
  char name[32];
  std::snprintf(name, sizeof name, "level_%04d", level);
  return name;
}

std::string ReadFile(const fs::path& file) { return engine::ReadAssetFile(file).value_or(""); }

void WriteFile(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error(file.string() + ": cannot be written");
}

// The times stay unrounded here; NarrationManifest does the rounding, for fresh and cached timings
// alike.
Json TimingToJson(const NarrationTiming& timing) {
  Json j = Json::object();
  j["length"] = timing.length;
  Json times = Json::array();
  for (const Stretch& s : timing.soundTimes) times.push_back(Json{{"start", s.start}, {"length", s.length}});
  j["soundTimes"] = times;
  j["muteStartTime"] = timing.muteStartTime;
  j["muteLength"] = timing.muteLength;
  return j;
}

// length and soundTimes must be present, the mute fields need not be. On false the timing may be
// partly filled, so the caller has to discard it, as Make does.
bool TimingFromJson(const Json& j, NarrationTiming& timing) {
  if (!j.is_object() || !engine::ReadField(j, "length", timing.length)) return false;
  engine::ReadField(j, "muteStartTime", timing.muteStartTime);
  engine::ReadField(j, "muteLength", timing.muteLength);
  auto times = j.find("soundTimes");
  if (times == j.end() || !times->is_array()) return false;
  for (const Json& t : *times) {
    Stretch s;
    if (!engine::ReadField(t, "start", s.start) || !engine::ReadField(t, "length", s.length)) return false;
    timing.soundTimes.push_back(s);
  }
  return true;
}

// Everything the recording depends on; a cached card is reused only when this is unchanged.
std::string CacheKey(const NarratorSettings& settings, const NarrationScript& script) {
  // The constants inside TimeNarration, such as kMuteMargin, are not part of the key. A change to
  // them reaches cached cards only when kCacheVersion is raised as well.
  Json key = Json::array({kCacheVersion, script.voice, settings.speed, settings.lead, settings.trail, script.text,
                          script.talkStretches, script.blankWord, script.upToWord, script.throughWord});
  return key.dump();
}

// Workers share the work folder and the output folder, and their files are kept apart by the level
// in the name alone. This needs the levels to be unique, which Narrate checks beforehand. The
// settings are held by reference and must outlive the object.
class CardNarrator {
 public:
  CardNarrator(const NarratorSettings& settings, const fs::path& work) : settings_(settings), work_(work) {}

  // Makes (or reuses) the card's clip; throws std::runtime_error saying what failed.
  NarrationTiming Make(const NarrationScript& script) {
    const std::string name = LevelName(script.level);
    const fs::path clip = settings_.outFolder / (name + ".ogg");
    const std::string key = CacheKey(settings_, script);
    const fs::path cached = settings_.cacheFolder.empty() ? fs::path() : settings_.cacheFolder / (name + ".json");
    std::error_code ec;
    // Reuse needs both the clip and a cache file with the same key. If either is gone, unreadable
    // or out of date, the code falls through to a new recording.
    if (!cached.empty() && fs::exists(clip, ec)) {
      if (auto j = engine::ParseJson(ReadFile(cached)); j && j->is_object() && j->value("key", "") == key) {
        NarrationTiming timing;
        if (TimingFromJson(*j, timing)) return timing;
      }
    }

    const Sound full = Record(script.voice, script.text, name);
    Sound upTo, through;
    // With the word at the start of the question there is nothing to record before it, and Record
    // would throw for a silent take. TimeNarration gets null instead and starts the mute from the
    // lead.
    const bool hasUpTo = script.blankWord && !script.upToWord.empty();
    if (hasUpTo) upTo = Record(script.voice, script.upToWord, name + "_up_to_word");
    if (script.blankWord) through = Record(script.voice, script.throughWord, name + "_through_word");
    NarrationTiming timing = TimeNarration(script, full, hasUpTo ? &upTo : nullptr,
                                           script.blankWord ? &through : nullptr, settings_.lead);

    const fs::path wav = work_ / (name + ".wav");
    // Encoding goes to a second name in the same folder, so a failed run leaves the earlier clip
    // in place and the rename swaps in a finished one. The name still ends in .ogg because sox
    // chooses the format by the extension.
    const fs::path part = settings_.outFolder / (name + ".part.ogg");
    WriteWav(wav, full);
    if (RunProgram({settings_.sox, "-V1", wav.string(), "-C", "3", part.string()}) != 0)
      throw std::runtime_error(settings_.sox + " could not encode " + part.string());
    fs::rename(part, clip);
    fs::remove(wav, ec);

    // Saved after the rename, so a recording or encoding that failed leaves no cache file with the
    // new key.
    if (!cached.empty()) {
      Json j = TimingToJson(timing);
      j["key"] = key;
      WriteFile(cached, j.dump(1) + "\n");
    }
    return timing;
  }

 private:
  // One take: the text spoken into a WAVE file, read back and trimmed to the voice.
  Sound Record(const std::string& voice, const std::string& text, const std::string& take) {
    const fs::path textFile = work_ / (take + ".txt");
    const fs::path wav = work_ / (take + ".raw.wav");
    // The text travels in a file, not as an argument, so a line that begins with a dash is not
    // taken for an option.
    WriteFile(textFile, text + "\n");
    if (RunProgram({settings_.espeak, "-v", voice, "-s", std::to_string(settings_.speed), "-w", wav.string(), "-f",
                    textFile.string()}) != 0)
      throw std::runtime_error(settings_.espeak + " could not speak " + textFile.string());
    // Each take is trimmed with the same lead, which lets TimeNarration compare times between
    // them.
    Sound sound = TrimSilence(ReadWav(wav), settings_.lead, settings_.trail);
    std::error_code ec;
    fs::remove(wav, ec);
    fs::remove(textFile, ec);
    // A program can report success and still produce no voice. Stopping here keeps a silent clip
    // out of the manifest.
    if (VoicedStretches(sound).empty()) throw std::runtime_error("the recording of \"" + text + "\" is silent");
    return sound;
  }

  const NarratorSettings& settings_;
  fs::path work_;
};

}  // namespace

// Returns the program's exit status, or -1 if the list is empty, the program cannot be started or
// waited for, or a signal ended it. Callers therefore need only compare with 0. No shell is
// involved, so spaces and quotes in arguments arrive unchanged.
int RunProgram(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return -1;
  std::vector<char*> argv;
  // The pointers lead into the caller's strings, which must stay unchanged until the program is
  // started. The cast only satisfies the signature of posix_spawnp, which does not write to them.
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  // A signal can interrupt the wait while the child is still running, so EINTR means waiting
  // again.
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::map<int, std::string> ReadingsFromText(const std::string& text) {
  std::map<int, std::string> readings;
  std::istringstream lines(text);
  std::string line;
  bool header = true;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (header || line.empty() || line[0] == '#') {
      // header stays true over leading blank and # lines. The first other line turns it false and
      // is itself skipped as the column titles.
      header = header && (line.empty() || line[0] == '#');
      continue;
    }
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    char* end = nullptr;
    const long level = std::strtol(line.c_str(), &end, 10);
    // The number must fill the field right up to the tab: "12" followed by a tab passes, "12a" and
    // "0" are skipped.
    if (end != line.c_str() + tab || level < 1) continue;
    std::string reading;
    for (std::size_t i = tab + 1; i < line.size(); ++i) {
      // Undoes the escapes \t, \n and \\; a backslash before another character stays as it is. A
      // line break restored here becomes a pause in SpeakableLine.
      if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == 't' || line[i + 1] == 'n' || line[i + 1] == '\\')) {
        reading += line[i + 1] == 't' ? '\t' : line[i + 1] == 'n' ? '\n' : '\\';
        ++i;
      } else {
        reading += line[i];
      }
    }
    // A later line for the same level replaces the earlier one.
    readings[static_cast<int>(level)] = reading;
  }
  return readings;
}

std::string NarrationManifest(const std::vector<NarrationEntry>& entries) {
  Json list = Json::array();
  for (const NarrationEntry& e : entries) {
    Json j = Json::object();
    j["level"] = e.script.level;
    j["name"] = LevelName(e.script.level);
    j["path"] = e.path;
    j["length"] = Rounded(e.timing.length, 6);
    if (e.script.talkStretches) {
      Json times = Json::array();
      for (const Stretch& s : e.timing.soundTimes)
        times.push_back(Json{{"start", Rounded(s.start, 3)}, {"length", Rounded(s.length, 3)}});
      j["soundTimes"] = times;
    }
    if (e.script.blankWord) {
      j["muteStartTime"] = Rounded(e.timing.muteStartTime, 3);
      j["muteLength"] = Rounded(e.timing.muteLength, 3);
    }
    list.push_back(j);
  }
  // The outer array is put together by hand to get one card per line. An empty list gives "[" and
  // "]" on two lines, which is still valid JSON.
  std::string text = "[\n";
  for (std::size_t i = 0; i < list.size(); ++i) text += "  " + list[i].dump() + (i + 1 < list.size() ? ",\n" : "\n");
  return text + "]\n";
}

bool Narrate(const NarratorSettings& settings, std::ostream& log) {
  std::error_code ec;
  bool ok = true;
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(settings.cardFolder, ec))
    if (entry.path().extension() == ".json" && entry.is_regular_file(ec)) files.push_back(entry.path().filename().string());
  if (ec) {
    log << settings.cardFolder.string() << ": " << ec.message() << "\n";
    return false;
  }
  // Directory order is unspecified. Sorting fixes the order of the manifest and decides which file
  // keeps a level that occurs twice.
  std::sort(files.begin(), files.end(), NaturalLess);

  std::map<int, std::string> readings;
  if (fs::exists(settings.cardFolder / kReadingsFile, ec)) readings = ReadingsFromText(ReadFile(settings.cardFolder / kReadingsFile));

  std::vector<NarrationEntry> entries;
  std::map<int, std::string> levels;  // level -> the file that has it
  for (const std::string& file : files) {
    std::vector<std::string> problems;
    std::unique_ptr<GameCard> card = CardFromText(ReadFile(settings.cardFolder / file), file, problems);
    for (const std::string& p : problems) log << p << "\n";
    if (!card) {
      ok = false;
      continue;
    }
    NarrationEntry entry{ScriptFor(*card), {}, settings.prefix + LevelName(card->level) + ".ogg"};
    if (!entry.script.spoken) continue;
    // The reading is applied before the test for empty text, so a card without a question can
    // still be narrated from its reading.
    if (auto reading = readings.find(card->level); reading != readings.end() && !reading->second.empty())
      ApplyReading(entry.script, ToUtf16(reading->second));
    if (entry.script.text.empty()) {
      log << file << ": no question to narrate\n";
      ok = false;
      continue;
    }
    // emplace leaves an existing level alone, so the first file keeps it. Two entries with one
    // level would have workers writing the same files at once.
    if (auto [it, fresh] = levels.emplace(card->level, file); !fresh) {
      log << file << ": level " << card->level << " is narrated from " << it->second << " already\n";
      ok = false;
      continue;
    }
    entries.push_back(std::move(entry));
  }

  fs::create_directories(settings.outFolder, ec);
  if (!settings.cacheFolder.empty()) fs::create_directories(settings.cacheFolder, ec);
  std::string workName = (fs::temp_directory_path(ec) / "lumvero-narration.XXXXXX").string();
  // mkdtemp replaces the six X in place, so workName holds the real folder name afterwards.
  if (!mkdtemp(workName.data())) {
    log << "cannot make a work folder " << workName << "\n";
    return false;
  }
  const fs::path work = workName;

  std::atomic<std::size_t> next{0};
  std::mutex lock;
  // Keyed by entry index, so failures are logged in card order whichever thread ends first.
  std::map<std::size_t, std::string> failures;
  auto worker = [&] {
    CardNarrator narrator(settings, work);
    // The atomic counter gives each index to one worker; a worker stops at the first index past
    // the end.
    for (std::size_t i = next++; i < entries.size(); i = next++) {
      // An exception that left the thread function would end the whole program, so it is turned
      // into a failure of this one card.
      try {
        entries[i].timing = narrator.Make(entries[i].script);
      } catch (const std::exception& e) {
        std::lock_guard<std::mutex> guard(lock);
        failures[i] = LevelName(entries[i].script.level) + ": " + e.what();
      }
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < std::max(1, settings.jobs); ++t) threads.emplace_back(worker);
  for (std::thread& t : threads) t.join();
  // This also clears away the takes that a failed recording left behind.
  fs::remove_all(work, ec);

  for (const auto& [i, what] : failures) log << what << "\n";
  const fs::path manifest = settings.outFolder / "manifest.json";
  // The other cards have been narrated by now, and their clips and cache files stay, so a later
  // run with a cache can reuse them.
  if (!ok || !failures.empty()) {
    fs::remove(manifest, ec);  // so that the next build tries again
    return false;
  }

  // Clips of cards that are gone, or no longer narrated, would only mislead.
  std::set<std::string> made;
  for (const NarrationEntry& e : entries) made.insert(LevelName(e.script.level) + ".ogg");
  for (const auto& entry : fs::directory_iterator(settings.outFolder, ec)) {
    const std::string name = entry.path().filename().string();
    // Other files in the folder are left alone. A leftover such as level_0001.part.ogg matches too
    // and is not in made, so it goes as well.
    if (name.rfind("level_", 0) == 0 && entry.path().extension() == ".ogg" && !made.count(name)) fs::remove(entry.path(), ec);
  }
  try {
    // Written under another name and then renamed, so that a half-written manifest never stands
    // under the final name.
    WriteFile(settings.outFolder / "manifest.json.part", NarrationManifest(entries));
    fs::rename(settings.outFolder / "manifest.json.part", manifest);
  } catch (const std::exception& e) {
    log << e.what() << "\n";
    return false;
  }
  return true;
}

}  // namespace lumvero::audio
