#pragma once
// A small reader of "--name value" and "--flag" command lines.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace service {

class Args {
 public:
  // valueOptions take a value ("--db FILE" or "--db=FILE"); flags take none. Anything else is
  // an error, kept in error().
  Args(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
       const std::set<std::string>& flags);

  const std::string& error() const { return error_; }
  bool Has(const std::string& name) const { return values_.count(name) != 0; }
  std::string Get(const std::string& name, const std::string& fallback = "") const;
  // A whole number in [min, max]; sets error() when it is not one.
  std::int64_t Int(const std::string& name, std::int64_t fallback, std::int64_t min, std::int64_t max);

 private:
  std::map<std::string, std::string> values_;
  std::string error_;
};

}  // namespace service
