#pragma once
// A URL-encoded form body and the checked reading of its fields. Every failed read throws
// BadInput with a reason for the log line.
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

namespace service {

class BadInput : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Form {
 public:
  // Decodes "a=1&b=x%20y"; throws BadInput on bad escapes, invalid UTF-8 or a repeated name.
  static Form Parse(const std::string& body);

  bool Has(const std::string& name) const { return fields_.count(name) != 0; }
  // A required text field of 1..maxBytes bytes without control characters (lines: line
  // breaks and tabs allowed).
  std::string Text(const std::string& name, std::size_t maxBytes = 256, bool lines = false) const;
  // An optional text field; fallback when absent. Empty is allowed.
  std::string OptionalText(const std::string& name, std::size_t maxBytes = 256, const std::string& fallback = "") const;
  // A required whole number in [min, max], decimal digits with an optional leading '-'.
  std::int64_t Int(const std::string& name, std::int64_t min, std::int64_t max) const;
  // A required finite number >= 0 ("12.5", "3", "1.23457e+06"), at most 32 characters, kept as text.
  std::string Decimal(const std::string& name) const;
  // The device identifier every player exchange carries.
  std::string UniqueId() const { return Text("unique_id", 128); }

 private:
  const std::string* Find(const std::string& name) const;
  std::map<std::string, std::string> fields_;
};

bool IsValidUtf8(const std::string& s);

}  // namespace service
