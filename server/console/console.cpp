#include "server/console/console.h"

#include <map>

#include "server/console/html.h"
#include "server/console/views.h"
#include "server/http/log.h"

namespace service::console {
namespace {

const char* kHtml = "text/html; charset=utf-8";

struct RouteEntry {
  Role least;
  Answer (*view)(const Visit&);
};

const std::map<std::string, RouteEntry>& GetRoutes() {
  static const std::map<std::string, RouteEntry> routes = {
      {"/", {Role::Viewer, Dashboard}},
      {"/players", {Role::Viewer, FindPlayers}},
      {"/player", {Role::Viewer, PlayerPage}},
      {"/leaderboards", {Role::Viewer, Leaderboards}},
      {"/settings", {Role::Viewer, SettingsPage}},
      {"/daily", {Role::Viewer, DailyPage}},
      {"/bundles", {Role::Viewer, BundlesPage}},
      {"/audit", {Role::Viewer, AuditPage}},
      {"/operators", {Role::Admin, OperatorsPage}},
  };
  return routes;
}

const std::map<std::string, RouteEntry>& PostRoutes() {
  static const std::map<std::string, RouteEntry> routes = {
      {"/player/action", {Role::Support, GrantAction}},
      {"/settings/version", {Role::Admin, SaveVersion}},
      {"/settings/donation", {Role::Admin, SaveDonation}},
      {"/daily/schedule", {Role::Admin, ScheduleDailyPost}},
      {"/operators/add", {Role::Admin, AddOperatorPost}},
      {"/operators/change", {Role::Admin, ChangeOperatorPost}},
      {"/operators/remove", {Role::Admin, RemoveOperatorPost}},
  };
  return routes;
}

HttpReply HtmlReply(int status, std::string html) {
  HttpReply r;
  r.status = status;
  r.contentType = kHtml;
  r.body = std::move(html);
  return r;
}

HttpReply Redirect(const std::string& to) {
  HttpReply r;
  r.status = 303;
  r.contentType = "text/plain; charset=utf-8";
  r.headers.emplace_back("Location", to);
  return r;
}

// Headers of every console reply: no caching, no framing, no scripts, nothing from elsewhere.
void Harden(HttpReply& r) {
  r.endpoint = "console";
  r.headers.emplace_back("Content-Security-Policy",
                         "default-src 'none'; style-src 'self'; img-src 'self'; form-action 'self'; "
                         "frame-ancestors 'none'; base-uri 'none'");
  r.headers.emplace_back("X-Content-Type-Options", "nosniff");
  r.headers.emplace_back("X-Frame-Options", "DENY");
  r.headers.emplace_back("Referrer-Policy", "no-referrer");
  r.headers.emplace_back("Strict-Transport-Security", "max-age=31536000");
  if (r.contentType != "text/css; charset=utf-8") r.headers.emplace_back("Cache-Control", "no-store");
}

std::string Query(const std::string& target) {
  const auto q = target.find('?');
  return q == std::string::npos ? "" : target.substr(q + 1);
}

std::string SignInForm(const std::string& csrf, const std::string& notice, const std::string& name) {
  std::string body;
  if (!notice.empty()) body += "<p class=\"error\" id=\"notice\">" + Escape(notice) + "</p>";
  body += PostForm("/signin", csrf,
                   "<label>Name <input name=\"name\" autocomplete=\"username\" required value=\"" + Escape(name) +
                       "\"></label><label>Password <input name=\"password\" type=\"password\""
                       " autocomplete=\"current-password\" required></label>"
                       "<button type=\"submit\" id=\"sign-in\">Sign in</button>");
  return Page("Sign in", {}, csrf, body);
}

}  // namespace

Console::Console(Database& db, const Metrics& metrics, ConsoleOptions options)
    : db_(db), metrics_(metrics), options_(std::move(options)), sessions_(db, options_.times) {}

HttpReply Console::Handle(const HttpRequest& request) const {
  HttpReply reply;
  try {
    reply = Route(request);
  } catch (const BadInput& e) {
    reply = HtmlReply(400, Page("Bad request", {}, "", "<p class=\"error\">" + Escape(e.what()) + "</p>"));
  }
  Harden(reply);
  return reply;
}

HttpReply Console::Route(const HttpRequest& request) const {
  const auto path = DecodedPath(request.target);
  if (!path) throw BadInput("a broken escape in the path");
  const std::int64_t now = options_.clock.Now();
  if (*path == "/style.css" && request.method == "GET") {
    HttpReply r = HtmlReply(200, Stylesheet());
    r.contentType = "text/css; charset=utf-8";
    return r;
  }
  if (*path == "/signin") {
    if (request.method == "GET") return SignInPage(request, now);
    if (request.method == "POST") return SignInPost(request, now);
  }
  const bool post = request.method == "POST";
  if (!post && request.method != "GET") return HtmlReply(405, Page("Not allowed", {}, "", ""));
  auto session = sessions_.Find(request.cookie, now);
  if (!session) {
    if (post) return HtmlReply(403, Page("Signed out", {}, "", "<p class=\"error\">Sign in again.</p>"));
    return Redirect("/signin");
  }
  const Form query = Form::Parse(Query(request.target));
  const Form form = post ? Form::Parse(request.body) : Form::Parse("");
  const Visit visit{db_, metrics_, query, form, *session, now};
  if (post) {
    const std::string token = form.Has("csrf") ? form.OptionalText("csrf", 128) : "";
    if (!SameSecret(token, session->csrf)) {
      Log("console: refused a form without its token from " + request.client);
      const Answer a = Refused(visit, 403, "This form's token is missing or wrong: reload the page and try again.");
      return HtmlReply(a.status, a.html);
    }
    if (*path == "/signout") {
      sessions_.End(session->idHash);
      HttpReply r = Redirect("/signin");
      r.headers.emplace_back("Set-Cookie", Sessions::ClearedCookie());
      return r;
    }
  }
  const auto& table = post ? PostRoutes() : GetRoutes();
  const auto route = table.find(*path);
  if (route == table.end()) {
    const Answer a = Refused(visit, 404, "There is no such page.");
    return HtmlReply(a.status, a.html);
  }
  if (!visit.Can(route->second.least)) {
    Log("console: refused " + request.method + " " + *path + " to " + session->operatorName + " (" +
        RoleName(session->role) + ")");
    const Answer a = Refused(visit, 403, "Your role may not do this.");
    return HtmlReply(a.status, a.html);
  }
  const Answer a = route->second.view(visit);
  return a.location.empty() ? HtmlReply(a.status, a.html) : Redirect(a.location);
}

HttpReply Console::SignInPage(const HttpRequest& request, std::int64_t now) const {
  if (sessions_.Find(request.cookie, now)) return Redirect("/");
  std::string id = Sessions::CookieId(request.cookie);
  const bool fresh = id.empty();
  if (fresh) id = Sessions::NewVisitorId();
  HttpReply r = HtmlReply(200, SignInForm(sessions_.VisitorToken(id), "", ""));
  if (fresh) r.headers.emplace_back("Set-Cookie", Sessions::Cookie(id));
  return r;
}

HttpReply Console::SignInPost(const HttpRequest& request, std::int64_t now) const {
  const std::string id = Sessions::CookieId(request.cookie);
  const Form form = Form::Parse(request.body);
  const std::string token = form.Has("csrf") ? form.OptionalText("csrf", 128) : "";
  if (id.empty() || !SameSecret(token, sessions_.VisitorToken(id)))
    return HtmlReply(403, Page("Sign in", {}, "",
                               "<p class=\"error\" id=\"notice\">This form has expired or lost its token."
                               " <a href=\"/signin\">Sign in again</a>.</p>"));
  const std::string name = form.OptionalText("name", 64);
  const std::string password = form.OptionalText("password", 1024);
  const SignInResult result = SignIn(db_, options_.lockout, name, password, request.client, now);
  if (result.outcome != SignInResult::Done) {
    const bool locked = result.outcome == SignInResult::Locked;
    Log(std::string("console: ") + (locked ? "locked out" : "a failed sign-in") + " from " + request.client);
    return HtmlReply(
        locked ? 429 : 401,
        SignInForm(token, locked ? "Too many failed sign-ins: try again in a while." : "Wrong name or password.",
                   name));
  }
  if (auto before = sessions_.Find(request.cookie, now)) sessions_.End(before->idHash);
  const NewSession fresh = sessions_.Start(name, result.role, now);
  Log("console: " + name + " signed in from " + request.client);
  HttpReply r = Redirect("/");
  r.headers.emplace_back("Set-Cookie", Sessions::Cookie(fresh.id));
  return r;
}

}  // namespace service::console
