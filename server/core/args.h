#pragma once
// A small reader of "--name value" and "--flag" command lines, and of configuration files that
// hold the same options one a line ("name = value" or "name"; '#' starts a comment).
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

  // Reads the options of a configuration file beneath those of the command line: a name given
  // on the command line keeps only its command-line values. Sets error() when the file cannot
  // be read or names an unknown option.
  void AddConfigFile(const std::string& path);

  const std::string& error() const { return error_; }
  bool Has(const std::string& name) const { return values_.count(name) != 0; }
  // The last value given.
  std::string Get(const std::string& name, const std::string& fallback = "") const;
  // Every value of a repeatable option, in order.
  std::vector<std::string> GetAll(const std::string& name) const;
  // A whole number in [min, max]; sets error() when it is not one.
  std::int64_t Int(const std::string& name, std::int64_t fallback, std::int64_t min, std::int64_t max);

 private:
  void Take(const std::string& name, std::optional<std::string> value, const std::vector<std::string>& args,
            std::size_t& i);

  std::set<std::string> valueOptions_, flags_;
  std::map<std::string, std::vector<std::string>> values_;
  std::string error_;
};

}  // namespace service
