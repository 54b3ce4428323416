#include "app/script.h"

#include <charconv>
#include <cstdlib>
#include <sstream>

namespace app {

namespace {

std::string Trim(const std::string& s) {
  auto begin = s.find_first_not_of(" \t\n\r");
  if (begin == std::string::npos) return "";
  auto end = s.find_last_not_of(" \t\n\r");
  return s.substr(begin, end - begin + 1);
}

// The whole string must be a number: "12" passes, while "12px" fails because strtof stops before
// the end.
bool ParseNumber(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return end == s.c_str() + s.size();
}

// Fills command from one trimmed, non-empty step; returns an error text or "".
std::string ParseStep(const std::string& step, ScriptCommand& command) {
  auto space = step.find_first_of(" \t");
  std::string verb = step.substr(0, space);
  std::string rest = space == std::string::npos ? "" : Trim(step.substr(space));
  if (verb == "tap") {
    std::istringstream in(rest);
    std::string xs, ys, extra;
    in >> xs >> ys >> extra;
    float x = 0, y = 0;
    if (!ys.empty() && extra.empty() && ParseNumber(xs, x) && ParseNumber(ys, y)) {
      command.kind = ScriptCommand::Kind::Tap;
      command.point = {x, y};
      return "";
    }
    if (rest.empty()) return "tap needs X Y or an object's name";
    command.kind = ScriptCommand::Kind::TapObject;
    command.text = rest;
    return "";
  }
  if (verb == "key") {
    command.kind = ScriptCommand::Kind::Key;
    command.key = engine::KeyCodeFromName(rest);
    if (command.key == engine::KeyCode::None) return "unknown key '" + rest + "'";
    return "";
  }
  if (verb == "type") {
    if (rest.empty()) return "type needs text";
    command.kind = ScriptCommand::Kind::Type;
    command.text = rest;
    return "";
  }
  if (verb == "wait") {
    int frames = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), frames);
    if (rest.empty() || ec != std::errc() || end != rest.data() + rest.size() || frames < 0)
      return "wait needs a whole number of frames";
    command.kind = ScriptCommand::Kind::Wait;
    command.frames = frames;
    return "";
  }
  if (verb == "settle") {
    if (!rest.empty()) return "settle takes nothing after it";
    command.kind = ScriptCommand::Kind::Settle;
    return "";
  }
  if (verb == "await-file") {
    if (rest.empty()) return "await-file needs a file name";
    command.kind = ScriptCommand::Kind::AwaitFile;
    command.text = rest;
    return "";
  }
  if (verb == "shot") {
    if (rest.empty()) return "shot needs a file name";
    command.kind = ScriptCommand::Kind::Shot;
    command.text = rest;
    return "";
  }
  return "unknown command '" + verb + "'";
}

}  // namespace

ScriptParse ParseScript(const std::string& script) {
  ScriptParse result;
  std::string step;
  std::istringstream in(script);
  while (std::getline(in, step, ';')) {
    step = Trim(step);
    if (step.empty()) continue;
    ScriptCommand command;
    if (std::string error = ParseStep(step, command); !error.empty()) {
      result.error = "script: " + error + " in \"" + step + "\"";
      // The commands read before the bad step are dropped too, so a caller can't run half a
      // script.
      result.commands.clear();
      return result;
    }
    result.commands.push_back(std::move(command));
  }
  return result;
}

}  // namespace app
