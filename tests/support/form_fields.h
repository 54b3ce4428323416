#pragma once
// Decoding of application/x-www-form-urlencoded bodies, for the test servers that play the game
// service.
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// Decodes one form component ("+" is a space, "%XX" a byte).
inline std::string FormDecode(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size()) {
      out += static_cast<char>(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The fields of a form body, in the order they were sent.
inline FormFields ParseForm(const std::string& body) {
  FormFields out;
  std::size_t start = 0;
  while (start < body.size()) {
    std::size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    const std::string part = body.substr(start, end - start);
    const std::size_t eq = part.find('=');
    out.emplace_back(FormDecode(part.substr(0, eq)), eq == std::string::npos ? "" : FormDecode(part.substr(eq + 1)));
    start = end + 1;
  }
  return out;
}

// The fields of a request the game keeps until it is answered, without the "request_id" it must
// carry last (32 lower-case hex digits). When that field is missing or malformed, a pair naming
// the fault is left at the end instead, so a comparison with the expected fields fails.
inline FormFields KeptFields(FormFields f) {
  const auto isHex = [](const std::string& v) {
    if (v.size() != 32) return false;
    for (char c : v)
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
  };
  if (!f.empty() && f.back().first == "request_id" && isHex(f.back().second))
    f.pop_back();
  else
    f.emplace_back("request_id", "<missing or malformed>");
  return f;
}

}  // namespace testing_support
