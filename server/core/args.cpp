/*
 * Parses the whole command line in the constructor, keeping values by option name and the first
 * error as text. Callers must check error() after construction and again after Int, which can set
 * it later.
 */
#include "server/core/args.h"

#include <charconv>

namespace service {

Args::Args(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
           const std::set<std::string>& flags) {
  for (std::size_t i = 0; i < args.size() && error_.empty(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    // Splits at the first equals sign, so "--link=a=b" has the value "a=b".
    if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    if (flags.count(name)) {
      if (value) error_ = name + " takes no value";
      values_[name] = "1";
    } else if (valueOptions.count(name)) {
      // The next argument is taken as it is, even when it starts with dashes.
      if (!value && i + 1 < args.size()) value = args[++i];
      if (!value) error_ = name + " needs a value";
      else values_[name] = *value;
    } else {
      error_ = (name.rfind("-", 0) == 0 ? "unknown option " : "unexpected argument ") + name;
    }
  }
}

std::string Args::Get(const std::string& name, const std::string& fallback) const {
  auto it = values_.find(name);
  return it == values_.end() ? fallback : it->second;
}

std::int64_t Args::Int(const std::string& name, std::int64_t fallback, std::int64_t min, std::int64_t max) {
  auto it = values_.find(name);
  if (it == values_.end()) return fallback;
  std::int64_t v = 0;
  const std::string& s = it->second;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Comparing end with the end of the text rejects trailing characters: "12x" parses as 12 but
  // stops early.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < min || v > max) {
    if (error_.empty())
      error_ = name + " needs a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    return fallback;
  }
  return v;
}

}  // namespace service
