#include "server/console/html.h"

#include <algorithm>
#include <cctype>
#include <ctime>

namespace service::console {

std::string Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string UserText(const std::string& text) { return "<bdi>" + Escape(text) + "</bdi>"; }

std::string QueryValue(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string Time(std::int64_t unixSeconds) {
  const std::time_t t = unixSeconds;
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

std::string Page(const std::string& title, const Viewer& v, const std::string& csrf, const std::string& body) {
  std::string nav;
  if (!v.name.empty()) {
    nav =
        "<nav><a href=\"/\">Dashboard</a> <a href=\"/players\">Players</a> <a href=\"/leaderboards\">Leaderboards</a>"
        " <a href=\"/settings\">Settings</a> <a href=\"/daily\">Daily riddle</a> <a href=\"/bundles\">Bundles</a>"
        " <a href=\"/audit\">Audit</a>";
    if (v.admin) nav += " <a href=\"/operators\">Operators</a>";
    nav += "<span class=\"who\">" + Escape(v.name) + " (" + Escape(v.role) + ")</span>" +
           PostForm("/signout", csrf, "<button type=\"submit\">Sign out</button>", "inline") + "</nav>";
  }
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
         "<title>" +
         Escape(title) +
         " · Lumvero console</title><link rel=\"stylesheet\" href=\"/style.css\"></head><body>"
         "<header><strong>Lumvero console</strong>" +
         nav + "</header><main><h1>" + Escape(title) + "</h1>" + body + "</main></body></html>\n";
}

std::string HiddenField(const std::string& name, const std::string& value) {
  return "<input type=\"hidden\" name=\"" + Escape(name) + "\" value=\"" + Escape(value) + "\">";
}

std::string PostForm(const std::string& action, const std::string& csrf, const std::string& inner,
                     const std::string& cssClass) {
  return "<form method=\"post\" action=\"" + Escape(action) + "\"" +
         (cssClass.empty() ? "" : " class=\"" + Escape(cssClass) + "\"") + ">" + HiddenField("csrf", csrf) + inner +
         "</form>";
}

std::string Table(const std::vector<std::string>& headers, const std::vector<std::vector<std::string>>& rows) {
  std::string out = "<table><thead><tr>";
  for (const auto& h : headers) out += "<th>" + Escape(h) + "</th>";
  out += "</tr></thead><tbody>";
  for (const auto& row : rows) {
    out += "<tr>";
    for (const auto& cell : row) out += "<td>" + cell + "</td>";
    out += "</tr>";
  }
  if (rows.empty())
    out += "<tr><td colspan=\"" + std::to_string(headers.size()) + "\" class=\"none\">nothing yet</td></tr>";
  return out + "</tbody></table>";
}

std::string BarChart(const std::string& title, const std::vector<std::pair<std::string, long>>& bars) {
  constexpr int kRow = 22, kLabel = 190, kWidth = 560, kBar = kWidth - kLabel - 60;
  long most = 1;
  for (const auto& b : bars) most = std::max(most, b.second);
  const int height = std::max<int>(1, static_cast<int>(bars.size())) * kRow + 4;
  std::string svg = "<svg class=\"chart\" role=\"img\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    std::to_string(kWidth) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
                    std::to_string(kWidth) + " " + std::to_string(height) + "\"><title>" + Escape(title) + "</title>";
  int y = 2;
  for (const auto& [label, value] : bars) {
    const long width = value * kBar / most;
    svg += "<text x=\"" + std::to_string(kLabel - 6) + "\" y=\"" + std::to_string(y + 15) +
           "\" text-anchor=\"end\" font-size=\"13\" fill=\"#333\">" + Escape(label) + "</text>";
    svg += "<rect x=\"" + std::to_string(kLabel) + "\" y=\"" + std::to_string(y + 3) + "\" width=\"" +
           std::to_string(std::max<long>(width, value > 0 ? 2 : 0)) + "\" height=\"16\" fill=\"#3b6ea5\"/>";
    svg += "<text x=\"" + std::to_string(kLabel + width + 6) + "\" y=\"" + std::to_string(y + 15) +
           "\" font-size=\"13\" fill=\"#333\">" + std::to_string(value) + "</text>";
    y += kRow;
  }
  if (bars.empty()) svg += "<text x=\"8\" y=\"17\" font-size=\"13\" fill=\"#777\">nothing yet</text>";
  return svg + "</svg>";
}

const std::string& Stylesheet() {
  static const std::string css =
      "body{font-family:'DejaVu Sans',sans-serif;margin:0;color:#222;background:#f6f7f9}"
      "header{background:#223;color:#fff;padding:.6em 1em;display:flex;flex-wrap:wrap;gap:1em;align-items:center}"
      "header a{color:#cde;margin-right:.8em}nav{display:flex;flex-wrap:wrap;align-items:center;gap:.2em}"
      ".who{margin:0 .8em;color:#fff}main{padding:1em 1.5em;max-width:70em}h1{font-size:1.4em}"
      "h2{font-size:1.1em;margin-top:1.5em}table{border-collapse:collapse;background:#fff;margin:.5em 0}"
      "th,td{border:1px solid #ccd;padding:.3em .6em;text-align:left;vertical-align:top}th{background:#e8ebf0}"
      "td.none{color:#777}form{margin:.5em 0}form.inline{display:inline}form.grant{background:#fff;"
      "border:1px solid #ccd;padding:.6em;display:inline-block;margin-right:1em;vertical-align:top}"
      "label{display:block;margin:.3em 0}input,select,button{font:inherit;padding:.2em .4em}"
      "button{background:#3b6ea5;color:#fff;border:0;border-radius:3px;padding:.3em .9em}"
      ".figures{display:flex;gap:1em;flex-wrap:wrap}.figure{background:#fff;border:1px solid #ccd;padding:.6em 1em}"
      ".figure b{display:block;font-size:1.6em}.note{background:#eef6ee;border:1px solid #9c9;padding:.5em}"
      ".today{background:#eef6ee;border:1px solid #9c9;padding:0 .3em;font-size:.9em}"
      ".error{background:#fbeaea;border:1px solid #d99;padding:.5em}svg.chart{background:#fff;border:1px solid #ccd}"
      "dl{display:grid;grid-template-columns:max-content auto;gap:.2em 1em}dt{font-weight:bold}dd{margin:0}\n";
  return css;
}

}  // namespace service::console
