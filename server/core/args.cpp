#include "server/core/args.h"

#include <charconv>
#include <fstream>

namespace service {

Args::Args(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
           const std::set<std::string>& flags)
    : valueOptions_(valueOptions), flags_(flags) {
  for (std::size_t i = 0; i < args.size() && error_.empty(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    Take(name, value, args, i);
  }
}

void Args::Take(const std::string& name, std::optional<std::string> value, const std::vector<std::string>& args,
                std::size_t& i) {
  if (flags_.count(name)) {
    if (value) error_ = name + " takes no value";
    values_[name] = {"1"};
  } else if (valueOptions_.count(name)) {
    if (!value && i + 1 < args.size()) value = args[++i];
    if (!value)
      error_ = name + " needs a value";
    else
      values_[name].push_back(*value);
  } else {
    error_ = (name.rfind("-", 0) == 0 ? "unknown option " : "unexpected argument ") + name;
  }
}

void Args::AddConfigFile(const std::string& path) {
  if (!error_.empty()) return;
  std::ifstream in(path);
  if (!in) {
    error_ = "cannot read the configuration file " + path;
    return;
  }
  auto trim = [](const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    return first == std::string::npos ? std::string() : s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
  };
  std::map<std::string, std::vector<std::string>> fromFile;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    line = trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const auto eq = line.find('=');
    const std::string name = "--" + trim(line.substr(0, eq));
    const std::string where = path + ":" + std::to_string(number) + ": ";
    if (flags_.count(name)) {
      const std::string v = eq == std::string::npos ? "true" : trim(line.substr(eq + 1));
      if (v != "true" && v != "false") return void(error_ = where + name.substr(2) + " is true or false");
      if (v == "true") fromFile[name] = {"1"};
    } else if (valueOptions_.count(name)) {
      if (eq == std::string::npos) return void(error_ = where + name.substr(2) + " needs a value");
      fromFile[name].push_back(trim(line.substr(eq + 1)));
    } else {
      return void(error_ = where + "unknown option " + name.substr(2));
    }
  }
  for (auto& [name, values] : fromFile)
    if (!values_.count(name)) values_[name] = std::move(values);
}

std::string Args::Get(const std::string& name, const std::string& fallback) const {
  auto it = values_.find(name);
  return it == values_.end() || it->second.empty() ? fallback : it->second.back();
}

std::vector<std::string> Args::GetAll(const std::string& name) const {
  auto it = values_.find(name);
  return it == values_.end() ? std::vector<std::string>{} : it->second;
}

std::int64_t Args::Int(const std::string& name, std::int64_t fallback, std::int64_t min, std::int64_t max) {
  auto it = values_.find(name);
  if (it == values_.end() || it->second.empty()) return fallback;
  std::int64_t v = 0;
  const std::string& s = it->second.back();
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < min || v > max) {
    if (error_.empty())
      error_ = name + " needs a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    return fallback;
  }
  return v;
}

}  // namespace service
