#include "sdk/engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::mutex& LogMutex() {
  static std::mutex m;
  return m;
}
std::vector<LogCapture*>& Captures() {
  static std::vector<LogCapture*> c;
  return c;
}
bool g_echo = true;
const char* Prefix(LogType t) {
  switch (t) {
    case LogType::Warning: return "warning: ";
    case LogType::Error: return "error: ";
    default: return "";
  }
}
}  // namespace

void Debug::Log(const std::string& text) { Write(LogType::Log, text); }
void Debug::LogWarning(const std::string& text) { Write(LogType::Warning, text); }
void Debug::LogError(const std::string& text) { Write(LogType::Error, text); }
void Debug::SetEcho(bool echo) { g_echo = echo; }

void Debug::Write(LogType type, const std::string& text) {
  std::lock_guard lock(LogMutex());
  for (LogCapture* c : Captures()) c->lines_.push_back({type, text});
  if (g_echo) std::fprintf(stderr, "[lumvero] %s%s\n", Prefix(type), text.c_str());
}

LogCapture::LogCapture() {
  std::lock_guard lock(LogMutex());
  Captures().push_back(this);
}

LogCapture::~LogCapture() {
  std::lock_guard lock(LogMutex());
  auto& c = Captures();
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

bool LogCapture::Contains(const std::string& fragment) const { return Count(fragment) > 0; }

bool LogCapture::Contains(LogType type, const std::string& fragment) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
    return l.type == type && l.text.find(fragment) != std::string::npos;
  });
}

int LogCapture::Count(const std::string& fragment) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
    return l.text.find(fragment) != std::string::npos;
  }));
}

}  // namespace engine
