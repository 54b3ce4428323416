#pragma once
// Pair: one form field, `first` its name and `second` its value.
#include <string>

#include "sdk/engine/json_fwd.h"

namespace lumvero {

struct Pair {
  std::string first;
  std::string second;

  Pair() = default;
  Pair(std::string key, std::string value) : first(std::move(key)), second(std::move(value)) {}

  // "first":"second", with nothing escaped.
  std::string ToString() const;

  void Read(const engine::Json& j);
  engine::Json ToJson() const;
  bool operator==(const Pair&) const = default;
};

}  // namespace lumvero
