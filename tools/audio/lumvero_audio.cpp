// lumvero-audio: narrates the card set and measures the game's sounds.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "tools/audio/sound/narrator.h"
#include "tools/audio/sound/sound_scan.h"
#include "tools/audio/sound/wav_file.h"

namespace fs = std::filesystem;
using namespace lumvero::audio;

namespace {

// main prints this text word for word. The defaults it names are not read by the code, so a
// changed default has to be changed here too, such as the 0.5 in SeamCommand. A closing
// parenthesis directly followed by a double quote would end the literal early.
const char* kHelp = R"(lumvero-audio: narrates Lumvero's cards and measures its sounds.

Usage:
  lumvero-audio narrate CARD_DIR OUT_DIR [--cache DIR] [--prefix PATH/] [--jobs N]
                [--speed WPM] [--espeak PROGRAM] [--sox PROGRAM]
  lumvero-audio stretches FILE.wav
  lumvero-audio seam FILE.wav [--span SECONDS]
  lumvero-audio --help

narrate    speaks the question of every card in CARD_DIR (*.json) with espeak-ng (Persian
           voice for text in Persian script; a card whose level has a Latin-script reading in
           CARD_DIR/readings.tsv is spoken from it by the Azerbaijani voice) and writes OUT_DIR/level_NNNN.ogg, trimmed to the
           voice with 0.1 s before it and 0.25 s after, and OUT_DIR/manifest.json:
             [{"level", "name", "path", "length", "soundTimes": [{"start", "length"}] (extended
               cards: the voiced stretches), "muteStartTime", "muteLength" (blank-word cards:
               the hidden word)}]
           Paths are PREFIX + file name; PREFIX defaults to OUT_DIR's name and a slash
           ("narration/"). Equivalent cards are not narrated. With --cache, a card whose
           text and settings are unchanged since the last run keeps its clip. Clips of cards
           that are gone are removed. --speed defaults to 150 words a minute, --jobs to 2.
stretches  prints "length SECONDS" and a line "stretch START LENGTH" per voiced stretch.
seam       prints how a looping sound joins its end to its start: "start_db", "end_db" (RMS
           of the first and last --span seconds, default 0.5), "jump" (the step from the last
           sample to the first) and "typical_jump" (99th percentile of the steps elsewhere).
)";

// Returns exit status 2 so that callers can pass it straight on; status 1 stands for work that
// failed. The message goes to stderr, which leaves stdout to the measurements.
int Usage(const std::string& problem) {
  std::cerr << "lumvero-audio: " << problem << "\n(lumvero-audio --help shows the usage)\n";
  return 2;
}

// strtod stops at the first character it cannot use, so the text passes only when that is the
// terminating zero: "150" is a number, "150x" and "" are not. out is overwritten even when the
// result is false.
bool Number(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == 0;
}

int NarrateCommand(const std::vector<std::string>& args) {
  NarratorSettings settings;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the word after the option and moves i onto it, so that the loop's own step skips it.
    // For an option at the end of the line it returns false and leaves i alone; the chain below
    // then falls through to the leading-dash branch, which reports the option as incomplete.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--cache" && value(v)) settings.cacheFolder = v;
    else if (a == "--prefix" && value(v)) settings.prefix = v;
    else if (a == "--espeak" && value(v)) settings.espeak = v;
    else if (a == "--sox" && value(v)) settings.sox = v;
    else if ((a == "--jobs" || a == "--speed") && value(v)) {
      double n = 0;
      if (!Number(v, n) || n < 1 || n > 1000) return Usage(a + " takes a whole number from 1");
      (a == "--jobs" ? settings.jobs : settings.speed) = static_cast<int>(n);
    } else if (!a.empty() && a[0] == '-') {
      return Usage("unknown or incomplete option " + a);
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) return Usage("narrate takes CARD_DIR and OUT_DIR");
  settings.cardFolder = positional[0];
  settings.outFolder = positional[1];
  // Normalizing the absolute path gives a name even for "." or a trailing slash:
  // "build/narration/" has an empty file name, its parent ends in "narration", and the prefix
  // becomes "narration/". A prefix from the command line gets no slash added, because Narrate puts
  // the file name right behind it.
  if (settings.prefix.empty()) {
    fs::path out = fs::absolute(settings.outFolder).lexically_normal();
    if (out.filename().empty()) out = out.parent_path();
    settings.prefix = out.filename().string() + "/";
  }
  return Narrate(settings, std::cerr) ? 0 : 1;
}

// A sound without voiced stretches prints just its length line and still ends with status 0.
int StretchesCommand(const std::vector<std::string>& args) {
  if (args.size() != 1) return Usage("stretches takes one WAVE file");
  const Sound sound = ReadWav(args[0]);
  std::printf("length %.6f\n", sound.seconds());
  for (const Stretch& s : VoicedStretches(sound)) std::printf("stretch %.3f %.3f\n", s.start, s.length);
  return 0;
}

int SeamCommand(const std::vector<std::string>& args) {
  double span = 0.5;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--span") {
      // The bounds test comes first, so args[i + 1] is read only when it exists.
      if (i + 1 >= args.size() || !Number(args[i + 1], span) || span <= 0) return Usage("--span takes seconds");
      ++i;
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.size() != 1) return Usage("seam takes one WAVE file");
  const Seam seam = LoopSeam(ReadWav(files[0]), span);
  std::printf("start_db %.2f\nend_db %.2f\njump %.6f\ntypical_jump %.6f\n", seam.startDb, seam.endDb, seam.jump,
              seam.typicalJump);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage("no command");
  const std::string command = args.front();
  args.erase(args.begin());
  // An exception from a command ends here as one line on stderr and status 1. Mistakes in the
  // command line do not throw; they return through Usage.
  try {
    if (command == "--help" || command == "-h" || command == "help") {
      std::cout << kHelp;
      return 0;
    }
    if (command == "narrate") return NarrateCommand(args);
    if (command == "stretches") return StretchesCommand(args);
    if (command == "seam") return SeamCommand(args);
  } catch (const std::exception& e) {
    std::cerr << "lumvero-audio: " << e.what() << "\n";
    return 1;
  }
  return Usage("unknown command " + command);
}
