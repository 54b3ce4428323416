#include "sdk/engine/json.h"

#include <limits>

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

bool ReadField(const Json& j, const char* key, int& out) { return ReadInteger(j, key, out); }
bool ReadField(const Json& j, const char* key, long long& out) { return ReadInteger(j, key, out); }
bool ReadField(const Json& j, const char* key, float& out) { return ReadReal(j, key, out); }
bool ReadField(const Json& j, const char* key, double& out) { return ReadReal(j, key, out); }

bool ReadField(const Json& j, const char* key, bool& out) {
  const Json* v = Member(j, key);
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
