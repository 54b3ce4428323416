#include "sdk/engine/json.h"

#include <atomic>
#include <limits>

#include "sdk/engine/threads.h"

namespace engine {
namespace {

const Json* Member(const Json& j, const char* key) {
  if (!j.is_object()) return nullptr;
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

// JSON integers only: a fraction or a number written as text is the wrong type.
template <class Int>
bool ReadInteger(const Json& j, const char* key, Int& out) {
  const Json* v = Member(j, key);
  if (!v || !v->is_number_integer()) return false;
  // Large unsigned values are checked before any signed conversion, which could wrap them. For a
  // 32-bit int, 3000000000 exceeds the maximum of 2147483647 and is refused.
  if (v->is_number_unsigned()) {
    const auto u = v->get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return false;
    out = static_cast<Int>(u);
    return true;
  }
  const auto i = v->get<std::int64_t>();
  if (i < std::numeric_limits<Int>::min() || i > std::numeric_limits<Int>::max()) return false;
  out = static_cast<Int>(i);
  return true;
}

template <class Real>
bool ReadReal(const Json& j, const char* key, Real& out) {
  const Json* v = Member(j, key);
  if (!v || !v->is_number()) return false;
  const auto d = v->get<double>();
  // Checked before narrowing: 1e39 fits a double but is refused for a float.
  if (d > std::numeric_limits<Real>::max() || d < std::numeric_limits<Real>::lowest()) return false;
  out = static_cast<Real>(d);
  return true;
}

}  // namespace

std::optional<Json> ParseJson(const std::string& text) {
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

struct BackgroundParse::Job {
  std::string text;
  std::function<bool(std::string_view)> admit;
  bool admitted = false;
  std::optional<Json> document;
  std::atomic<bool> done{false};
};

BackgroundParse::BackgroundParse(std::string text, std::function<bool(std::string_view)> admit)
    : job_(std::make_shared<Job>()) {
  job_->text = std::move(text);
  job_->admit = std::move(admit);
  auto work = [job = job_] {
    job->admitted = !job->admit || job->admit(job->text);
    if (job->admitted) job->document = ParseJson(job->text);
    job->done.store(true, std::memory_order_release);
  };
  // The worker keeps the job alive, so the parse may outlive whoever started it. Without
  // threads the parse is done here and ready at once.
  RunWorker(std::move(work));
}

bool BackgroundParse::ready() const { return job_->done.load(std::memory_order_acquire); }

bool BackgroundParse::admitted() const { return ready() && job_->admitted; }

std::optional<Json> BackgroundParse::Take() {
  if (!ready()) return std::nullopt;
  std::optional<Json> out = std::move(job_->document);
  job_->document.reset();
  return out;
}

bool ReadField(const Json& j, const char* key, int& out) { return ReadInteger(j, key, out); }
bool ReadField(const Json& j, const char* key, long long& out) { return ReadInteger(j, key, out); }
bool ReadField(const Json& j, const char* key, float& out) { return ReadReal(j, key, out); }
bool ReadField(const Json& j, const char* key, double& out) { return ReadReal(j, key, out); }

bool ReadField(const Json& j, const char* key, bool& out) {
  const Json* v = Member(j, key);
  // Numbers and strings are not converted: 1 or "true" leaves out unchanged.
  if (!v || !v->is_boolean()) return false;
  out = v->get<bool>();
  return true;
}

bool ReadField(const Json& j, const char* key, std::string& out) {
  const Json* v = Member(j, key);
  if (!v || !v->is_string()) return false;
  out = v->get<std::string>();
  return true;
}

}  // namespace engine
