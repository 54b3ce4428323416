#pragma once
// Query strings and form bodies for the service's tests: every value percent-encoded, so that a
// test's '&', '=', '+', space or non-ASCII letter reaches the service as the test wrote it.
#include <string>
#include <utility>
#include <vector>

namespace server_testing {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The text with every byte but the unreserved ones (letters, digits, - _ . ~) as %XX.
inline std::string PercentEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '_' || c == '.' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// name=value pairs joined by '&', both sides encoded (a form body or a query string).
inline std::string FormBody(const Fields& fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += '&';
    body += PercentEncode(name) + "=" + PercentEncode(value);
  }
  return body;
}

}  // namespace server_testing
