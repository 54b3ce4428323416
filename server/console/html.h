#pragma once
// The console's HTML: escaping, the page around each view, forms that carry their CSRF token,
// and small bar charts drawn as SVG. Every text from a player, an operator or the database goes
// through Escape (or a helper that calls it).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace service::console {

// &, <, >, " and ' as character references; safe in text and in quoted attributes.
std::string Escape(const std::string& text);
// A player's or operator's own words, escaped and isolated for direction (Persian beside Latin).
std::string UserText(const std::string& text);
// A value for a URL's query string (percent-encoded UTF-8).
std::string QueryValue(const std::string& text);
// "2027-01-04 14:15" in the service's time zone.
std::string Time(std::int64_t unixSeconds);

struct Viewer {
  std::string name, role;  // the operator signed in; empty on the sign-in page
  bool admin = false;
};
// A whole document: head, navigation (for a signed-in operator) and body (already HTML).
std::string Page(const std::string& title, const Viewer& viewer, const std::string& csrf, const std::string& body);

// <form method="post" action=action> with the hidden token, then inner (HTML), then </form>.
std::string PostForm(const std::string& action, const std::string& csrf, const std::string& inner,
                     const std::string& cssClass = "");
std::string HiddenField(const std::string& name, const std::string& value);

// A table; cells are already HTML.
std::string Table(const std::vector<std::string>& headers, const std::vector<std::vector<std::string>>& rows);

// Horizontal bars, one per (label, value), scaled to the largest; title for screen readers.
std::string BarChart(const std::string& title, const std::vector<std::pair<std::string, long>>& bars);

// The one stylesheet.
const std::string& Stylesheet();

}  // namespace service::console
