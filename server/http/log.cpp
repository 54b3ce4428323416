#include "server/http/log.h"

#include <openssl/sha.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>

namespace service {
namespace {

std::atomic<bool> accessLogOn{true};

// Access lines waiting for the next write, while an AccessLogBuffer lives.
struct Pending {
  std::mutex mutex;
  std::condition_variable wake;
  std::string lines;
  bool buffering = false;
  bool stopping = false;
} pending;

void Clean(std::string& s) {
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
}

std::string Stamped(std::string line) {
  Clean(line);
  return IsoTime(std::chrono::system_clock::now()) + " lumvero-service: " + line + "\n";
}

// write(2) until all is out: lines of several threads never interleave.
void WriteAll(const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(STDERR_FILENO, p, left);
    if (n <= 0) return;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

void FlushPending() {
  std::string out;
  {
    std::lock_guard lock(pending.mutex);
    out.swap(pending.lines);
  }
  if (!out.empty()) WriteAll(out);
}

std::thread flusher;

}  // namespace

std::string IsoTime(std::chrono::system_clock::time_point t) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
  return text;
}

std::string ShortHash(const std::string& value) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(value.data()), value.size(), digest);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 4; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

void Log(std::string line) {
  FlushPending();  // the access lines before it keep their order
  WriteAll(Stamped(std::move(line)));
}

void SetAccessLog(bool on) { accessLogOn = on; }

void LogAccess(const AccessEntry& e) {
  if (!accessLogOn) return;
  const double ms = std::chrono::duration<double, std::milli>(e.duration).count();
  char duration[32];
  std::snprintf(duration, sizeof duration, "%.3fms", ms);
  std::string line = "access " + e.address + " " + e.method + " " + e.endpoint + " " + std::to_string(e.status) + " " +
                     std::to_string(e.bytes) + " " + duration;
  if (!e.device.empty()) line += " device=" + e.device;
  line = Stamped(std::move(line));
  std::unique_lock lock(pending.mutex);
  if (!pending.buffering) {
    lock.unlock();
    return WriteAll(line);
  }
  pending.lines += line;
  if (pending.lines.size() >= 64 * 1024) pending.wake.notify_one();
}

AccessLogBuffer::AccessLogBuffer() {
  {
    std::lock_guard lock(pending.mutex);
    pending.buffering = true;
    pending.stopping = false;
  }
  flusher = std::thread([] {
    std::unique_lock lock(pending.mutex);
    while (!pending.stopping) {
      pending.wake.wait_for(lock, std::chrono::milliseconds(200));
      std::string out;
      out.swap(pending.lines);
      lock.unlock();
      if (!out.empty()) WriteAll(out);
      lock.lock();
    }
  });
}

AccessLogBuffer::~AccessLogBuffer() {
  {
    std::lock_guard lock(pending.mutex);
    pending.buffering = false;
    pending.stopping = true;
  }
  pending.wake.notify_one();
  flusher.join();
  FlushPending();
}

}  // namespace service
