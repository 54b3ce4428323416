#pragma once
// The service's log on standard error: one line per event, each opening with its ISO-8601 UTC
// time. Control characters from a request are shown as '?', so that no request forges a line.
#include <chrono>
#include <string>

namespace service {

// "2027-01-04T13:26:04.123Z lumvero-service: <line>"
void Log(std::string line);

// An access log line ("access ADDRESS METHOD ENDPOINT STATUS BYTES DURATION"): time, client address, method, endpoint,
// status, bytes sent, duration.
struct AccessEntry {
  std::string address, method, endpoint;
  int status = 0;
  std::size_t bytes = 0;
  std::chrono::steady_clock::duration duration{};
  std::string device;  // a short hash of the device id, or empty
};
void LogAccess(const AccessEntry& entry);
// Turns the access log on (it is on unless switched off).
void SetAccessLog(bool on);

// While one lives, access lines are gathered and written together a few times a second (or
// before any other line), so that a busy service pays one write for many requests.
class AccessLogBuffer {
 public:
  AccessLogBuffer();
  ~AccessLogBuffer();  // writes what is left
  AccessLogBuffer(const AccessLogBuffer&) = delete;
  AccessLogBuffer& operator=(const AccessLogBuffer&) = delete;
};

// UTC time as "YYYY-MM-DDTHH:MM:SS.mmmZ".
std::string IsoTime(std::chrono::system_clock::time_point t);
// The first 8 hex digits of the SHA-256 of value: names a player in logs without showing them.
std::string ShortHash(const std::string& value);

}  // namespace service
