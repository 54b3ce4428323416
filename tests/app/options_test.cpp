/*
 * Feeds argument lists to the command line parser and compares the options or the exact error text
 * that comes back. Most of the rules sit in one table, where a row holds either a check on the
 * parsed options or the message expected. Two further tests cover the argc/argv form and the help
 * text.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct OptionsCase {
  const char* name;
  std::vector<std::string> args;
  // Empty for rejected lines, whose options are not looked at.
  std::function<bool(const app::Options&)> check;  // for accepted lines
  const char* error;                              // "" when the line is accepted
};

// Accepted lines come first, rejected ones after. A server address is cut down to its host, with
// the port if one is given, and loses scheme and path. An option with nothing after its equals
// sign fails just like one with no value at all. Frames and script depend on a screenshot, yet a
// lone frames passes when help is asked for. The volume 0.25 can be compared with == because a
// float holds it exactly.
const std::vector<OptionsCase> kCases = {
    {"nothing gives the defaults", {}, [](const app::Options& o) {
       // A windowWidth of 0 stands for no size given; a size of zero on the command line is an
       // error, so the two cannot be confused.
       return o.dataFolder.empty() && !o.offline && o.server.empty() && o.screenshot.empty() && o.frames == 30 &&
              o.volume == 1 && !o.fullscreen && o.windowWidth == 0;
     }, ""},
    {"help", {"--help"}, [](const app::Options& o) { return o.help; }, ""},
    {"short help", {"-h"}, [](const app::Options& o) { return o.help; }, ""},
    {"data folder", {"--data", "/tmp/saves"}, [](const app::Options& o) { return o.dataFolder == "/tmp/saves"; }, ""},
    {"value after =", {"--data=/tmp/x y"}, [](const app::Options& o) { return o.dataFolder == "/tmp/x y"; }, ""},
    {"offline and fullscreen", {"--offline", "--fullscreen"},
     [](const app::Options& o) { return o.offline && o.fullscreen; }, ""},
    {"service address", {"--server", "https://example.org/api"},
     [](const app::Options& o) { return o.server == "example.org"; }, ""},
    {"service host and port", {"--server", "127.0.0.1:8080"},
     [](const app::Options& o) { return o.server == "127.0.0.1:8080"; }, ""},
    {"extra certificates", {"--ca-file", "/tmp/service/cert.pem"},
     [](const app::Options& o) { return o.caFile == "/tmp/service/cert.pem"; }, ""},
    {"language", {"--language", "Azerbaijani"}, [](const app::Options& o) { return o.language == "Azerbaijani"; }, ""},
    {"window size", {"--size", "540x960"},
     [](const app::Options& o) { return o.windowWidth == 540 && o.windowHeight == 960; }, ""},
    {"volume and mute", {"--volume", "0.25", "--mute"}, [](const app::Options& o) { return o.volume == 0.25f && o.mute; }, ""},
    {"screenshot with frames and script",
     {"--screenshot", "out.png", "--frames", "0", "--script", "tap 1 2; wait 3"},
     [](const app::Options& o) { return o.screenshot == "out.png" && o.frames == 0 && o.script == "tap 1 2; wait 3"; },
     ""},
    {"scene by name", {"--scene", "Game Scene"}, [](const app::Options& o) { return o.scene == "Game Scene"; }, ""},
    {"help wins over a lone frames", {"--frames", "3", "--help"}, [](const app::Options& o) { return o.help; }, ""},

    {"unknown option", {"--fast"}, nullptr, "unknown option --fast"},
    {"stray argument", {"level.json"}, nullptr, "unexpected argument level.json"},
    {"missing value", {"--data"}, nullptr, "--data needs a value"},
    {"empty value", {"--language="}, nullptr, "--language needs a value"},
    {"certificates without a file", {"--ca-file"}, nullptr, "--ca-file needs a value"},
    {"flag with a value", {"--offline=yes"}, nullptr, "--offline takes no value"},
    {"address of another scheme", {"--server", "file:///etc/passwd"}, nullptr,
     "--server needs a host name, host:port or an http(s) address"},
    {"address with credentials", {"--server", "user@example.org"}, nullptr,
     "--server needs a host name, host:port or an http(s) address"},
    {"size without x", {"--size", "540"}, nullptr, "--size needs WIDTHxHEIGHT, for example 540x960"},
    {"size of zero", {"--size", "0x960"}, nullptr, "--size needs WIDTHxHEIGHT, for example 540x960"},
    {"size with junk", {"--size", "540x960px"}, nullptr, "--size needs WIDTHxHEIGHT, for example 540x960"},
    {"negative frames", {"--screenshot", "a.png", "--frames", "-1"}, nullptr,
     "--frames needs a whole number of at least 0"},
    {"fractional frames", {"--screenshot", "a.png", "--frames", "2.5"}, nullptr,
     "--frames needs a whole number of at least 0"},
    {"volume above one", {"--volume", "1.5"}, nullptr, "--volume needs a number from 0 to 1"},
    {"volume not a number", {"--volume", "loud"}, nullptr, "--volume needs a number from 0 to 1"},
    {"frames without a screenshot", {"--frames", "10"}, nullptr, "--frames works only with --screenshot"},
    {"script without a screenshot", {"--script", "wait 1"}, nullptr, "--script works only with --screenshot"},
};

TEST(CommandLine, ParsesTheTable) {
  for (const OptionsCase& c : kCases) {
    SCOPED_TRACE(c.name);
    app::ParseResult r = app::ParseCommandLine(c.args);
    // An accepted line must leave the error empty, so this comparison alone settles whether the
    // line was taken or refused.
    EXPECT_EQ(r.error, c.error);
    // A row that was wrongly refused has already failed above; running its check on the options
    // would only add a second, misleading failure.
    if (c.check && r.ok()) {
      EXPECT_TRUE(c.check(r.options));
    }
  }
}

TEST(CommandLine, ArgvSkipsTheProgramName) {
  const char* argv[] = {"lumvero", "--offline", "--data", "d"};
  // The count includes the program name. Were that name parsed as well, it would be refused as a
  // stray argument, like the level.json row in the table.
  app::ParseResult r = app::ParseCommandLine(4, const_cast<char**>(argv));
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.options.offline);
  EXPECT_EQ(r.options.dataFolder, "d");
}

TEST(CommandLine, HelpNamesEveryOption) {
  std::string help = app::HelpText();
  // This list is kept by hand: a new option is only covered once it is added here. The search is
  // for plain substrings, so the layout of the help text is free to change.
  for (const char* option : {"--data", "--assets", "--offline", "--server", "--ca-file", "--language", "--fullscreen",
                             "--size", "--scene", "--mute", "--volume", "--screenshot", "--frames", "--script", "--help"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

}  // namespace
