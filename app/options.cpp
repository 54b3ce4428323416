#include "app/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <map>

namespace app {

namespace {

// Takes the text only when it is a number from end to end: "12px" stops at the p and gives
// nullopt, as do an empty text and a number too large for int. A minus sign is accepted, so
// callers check the range themselves.
std::optional<int> ParseInt(const std::string& s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<float> ParseFloat(const std::string& s) {
  // For an empty text strtof stops where it began, which is also the end of the text, so without
  // this test "" would pass the check below as 0.
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  float v = std::strtof(s.c_str(), &end);
  if (end != s.c_str() + s.size()) return std::nullopt;
  return v;
}

// rfind with start 0 can match only at the very beginning, so the rest of the text is not
// searched.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Returns an error text, or "" when the value was taken.
using Setter = std::function<std::string(Options&, const std::string&)>;

// One option that takes a value. The setter writes to Options only after its checks, so a refused
// value leaves the field as it was.
struct ValueOption {
  const char* name;
  Setter set;
};

// Letters, digits, dots and dashes, then an optional ":" and a port number.
bool IsHostAndPort(const std::string& text) {
  // Splits at the first colon; with none, substr(0, npos) is the whole text. In "a:1:2" the port
  // part is "1:2", which fails the digit test below.
  std::size_t colon = text.find(':');
  std::string host = text.substr(0, colon);
  if (host.empty()) return false;
  // The cast matters: isalnum is undefined for negative values, which the bytes of non-ASCII
  // letters are where char is signed.
  for (char c : host)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
  if (colon == std::string::npos) return true;
  std::string port = text.substr(colon + 1);
  return !port.empty() && port.size() <= 5 &&
         std::all_of(port.begin(), port.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The table is built on the first call and kept. Its lambdas return std::string() and
// std::string("...") because every return in a lambda with a deduced type must have the same type.
const std::vector<ValueOption>& ValueOptions() {
  static const std::vector<ValueOption> options = {
      {"--data", [](Options& o, const std::string& v) { o.dataFolder = v; return std::string(); }},
      {"--assets", [](Options& o, const std::string& v) { o.assetsFolder = v; return std::string(); }},
      {"--server",
       [](Options& o, const std::string& v) {
         // The scheme follows the platform's API level; the option names the host.
         std::string host = v;
         for (const char* scheme : {"http://", "https://"})
           if (StartsWith(host, scheme)) host = host.substr(std::string(scheme).size());
         // Cuts off a path: "host:8080/x" becomes "host:8080". Without a slash find gives npos and
         // the text stays whole. The scheme must be gone by now, or its own slashes would be found
         // first.
         host = host.substr(0, host.find('/'));
         if (!IsHostAndPort(host)) return std::string("--server needs a host name, host:port or an http(s) address");
         o.server = host;
         return std::string();
       }},
      {"--ca-file", [](Options& o, const std::string& v) { o.caFile = v; return std::string(); }},
      {"--bundles",
       [](Options& o, const std::string& v) {
         // back() needs a text that is not empty; an empty one already fails both prefix tests, so
         // it is not reached then.
         if (!(StartsWith(v, "http://") || StartsWith(v, "https://")) || v.back() != '/')
           return std::string("--bundles needs an http(s) address that ends with a slash");
         o.bundles = v;
         return std::string();
       }},
      {"--language", [](Options& o, const std::string& v) { o.language = v; return std::string(); }},
      {"--size",
       [](Options& o, const std::string& v) {
         // "540x960" splits at the first x into 540 and 960. Without an x both halves are nullopt,
         // and in "540x960x2" the second half, "960x2", is not a number; both cases end in the
         // error below.
         auto x = v.find('x');
         auto w = x == std::string::npos ? std::nullopt : ParseInt(v.substr(0, x));
         auto h = x == std::string::npos ? std::nullopt : ParseInt(v.substr(x + 1));
         if (!w || !h || *w < 1 || *h < 1 || *w > 16384 || *h > 16384)
           return std::string("--size needs WIDTHxHEIGHT, for example 540x960");
         o.windowWidth = *w;
         o.windowHeight = *h;
         return std::string();
       }},
      {"--scene", [](Options& o, const std::string& v) { o.scene = v; return std::string(); }},
      {"--volume",
       [](Options& o, const std::string& v) {
         auto f = ParseFloat(v);
         // The null test comes first because the comparisons dereference f. Both ends, 0 and 1,
         // are allowed.
         if (!f || *f < 0 || *f > 1) return std::string("--volume needs a number from 0 to 1");
         o.volume = *f;
         return std::string();
       }},
      {"--screenshot", [](Options& o, const std::string& v) { o.screenshot = v; return std::string(); }},
      {"--frames",
       [](Options& o, const std::string& v) {
         auto n = ParseInt(v);
         if (!n || *n < 0) return std::string("--frames needs a whole number of at least 0");
         o.frames = *n;
         return std::string();
       }},
      {"--script", [](Options& o, const std::string& v) { o.script = v; return std::string(); }},
  };
  return options;
}

// Maps each flag to the bool member it sets, so a new flag needs only a line here and a field in
// Options. "-h" and "--help" share one member.
const std::map<std::string, bool Options::*>& Flags() {
  static const std::map<std::string, bool Options::*> flags = {
      {"--offline", &Options::offline},
      {"--fullscreen", &Options::fullscreen},
      {"--mute", &Options::mute},
      {"--help", &Options::help},
      {"-h", &Options::help},
  };
  return flags;
}

}  // namespace

// A value option given twice keeps the later value, since each setter overwrites the field.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult result;
  Options& o = result.options;
  bool sawFrames = false, sawScript = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> inlineValue;
    // Only names with two dashes are split, and at the first "=", so in "--script=a=b" the value
    // is "a=b". "-h=1" stays whole and is refused as an unknown option.
    if (auto eq = arg.find('='); StartsWith(arg, "--") && eq != std::string::npos) {
      inlineValue = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
    }
    if (auto flag = Flags().find(arg); flag != Flags().end()) {
      // Flags can only be switched on: "--mute=0" is an error rather than a way to say false.
      if (inlineValue) {
        result.error = arg + " takes no value";
        return result;
      }
      o.*(flag->second) = true;
      continue;
    }
    const ValueOption* option = nullptr;
    for (const ValueOption& v : ValueOptions())
      if (arg == v.name) option = &v;
    if (!option) {
      result.error = StartsWith(arg, "-") ? "unknown option " + arg : "unexpected argument " + arg;
      return result;
    }
    std::string value;
    if (inlineValue) {
      value = *inlineValue;
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like, so a value may begin with a dash. The
      // increment keeps the loop from reading it again as an option.
      value = args[++i];
    } else {
      result.error = arg + " needs a value";
      return result;
    }
    // Catches both "--data=" and an empty next argument, so setters always get at least one
    // character.
    if (value.empty()) {
      result.error = arg + " needs a value";
      return result;
    }
    if (std::string e = option->set(o, value); !e.empty()) {
      result.error = e;
      return result;
    }
    // Remembered apart from the values, because frames has a default of 30 and "--frames 30" would
    // otherwise look the same as no option at all.
    sawFrames = sawFrames || arg == "--frames";
    sawScript = sawScript || arg == "--script";
  }
  // Help skips the check below, so "--help --frames 5" is accepted. An error met inside the loop
  // has already returned, even when --help came before it.
  if (o.help) return result;
  if ((sawFrames || sawScript) && o.screenshot.empty())
    result.error = std::string(sawFrames ? "--frames" : "--script") + " works only with --screenshot";
  return result;
}

ParseResult ParseCommandLine(int argc, char** argv) {
  std::vector<std::string> args;
  // Starts at 1 to leave out the program name.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return ParseCommandLine(args);
}

std::string HelpText() {
  return "Usage: lumvero [options]\n"
         "Plays Lumvero in a window. Mouse or touch taps the buttons; the keyboard types the\n"
         "keypad's letters (Latin keys are read as the standard Persian layout), Backspace takes\n"
         "back the last letter, Escape is the back key, F11 switches full screen.\n"
         "\n"
         "Options:\n"
         "  --data DIR           folder for saves (default: $XDG_DATA_HOME/lumvero)\n"
         "  --assets DIR         folder of cards, art and sound (default: $LUMVERO_ASSETS, the one\n"
         "                       installed next to the program, or the source tree's)\n"
         "  --offline            play as if there were no network\n"
         "  --server HOST        host (and :port) of the game service; an http(s) address works too\n"
         "  --ca-file FILE       trust the certificates in FILE (PEM) besides the system's\n"
         "  --bundles URL        where the season music bundles are downloaded from (default: the\n"
         "                       service host's /apps/Lumvero/AssetBundles/Android/)\n"
         "  --language NAME      Persian, Fazari, Azerbaijani, Turkish or English\n"
         "  --fullscreen         start in full screen\n"
         "  --size WxH           window size in pixels (default: fitted to the display)\n"
         "  --scene NAME|INDEX   start in this scene of the build list (default: the first)\n"
         "  --mute               no sound\n"
         "  --volume V           master volume from 0 to 1 (default 1)\n"
         "  --screenshot FILE    render offscreen, write FILE as PNG and exit\n"
         "  --frames N           with --screenshot: frames to run first (default 30)\n"
         "  --script TEXT        with --screenshot: commands run after those frames, split by ';':\n"
         "                         tap X Y      tap the canvas point (1080 x 1920, y from the bottom)\n"
         "                         tap NAME     tap the middle of the named object\n"
         "                         key NAME     press and release a key (Escape, Return, Backspace, A..Z)\n"
         "                         type TEXT    type text (keypad letters or the focused field)\n"
         "                         wait N       run N frames\n"
         "                         settle       run frames until no web request awaits its answer\n"
         "                                      (ten frames in a row; at most 10 s)\n"
         "                         await-file F run frames until file F exists (at most 20 s), e.g. one\n"
         "                                      a test's server writes when it has sent what it means to\n"
         "                         shot FILE    write a screenshot now\n"
         "  --help               this text\n";
}

}  // namespace app
