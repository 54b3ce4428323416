#pragma once
// Development logs: plain lines on stderr, capturable by tests.
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LogType { Log, Warning, Error };

struct LogLine {
  LogType type;
  std::string text;
};

class Debug {
 public:
  static void Log(const std::string& text);
  static void LogWarning(const std::string& text);
  static void LogError(const std::string& text);
  static void Write(LogType type, const std::string& text);

  // When false, lines are not printed (captures still see them).
  static void SetEcho(bool echo);
};

// Records every log line written while it lives; captures nest.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  bool Contains(const std::string& fragment) const;
  bool Contains(LogType type, const std::string& fragment) const;
  int Count(const std::string& fragment) const;
  void Clear() { lines_.clear(); }

 private:
  friend class Debug;
  std::vector<LogLine> lines_;
};

}  // namespace engine
