#pragma once
// Query strings and form bodies for the service's tests: every value percent-encoded, so that a
// test's '&', '=', '+', space or non-ASCII letter reaches the service as the test wrote it.
#include <string>
#include <utility>
#include <vector>

#include "sdk/engine/web.h"

namespace server_testing {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The text with every byte but the unreserved ones (letters, digits, - _ . ~) as %XX: the
// encoding the game's own client sends.
inline std::string PercentEncode(const std::string& text) { return engine::WebRequest::Escape(text); }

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
