// The operators' console of the real lumvero-service over HTTPS: signing in and its lockout,
// sessions and their cookie, form tokens, roles, escaping and the players' port kept apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include "tests/server/console_client.h"
#include "tests/server/postgres_cluster.h"

namespace server_testing {
namespace {

const std::string kBossPassword = "boss-password-1";
const std::string kHelperPassword = "helper-password-2";
const std::string kWatcherPassword = "watcher-password-3";

class ConsoleTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(cs.consolePort, 0);
    ASSERT_TRUE(cs.AddOperator("boss", "admin", kBossPassword));
    ASSERT_TRUE(cs.AddOperator("helper", "support", kHelperPassword));
    ASSERT_TRUE(cs.AddOperator("watcher", "viewer", kWatcherPassword));
    ServiceClient players(cs.service);
    ASSERT_EQ(
        players.Post("Register", {{"unique_id", "device-a"}, {"version_code", "1.0"}, {"store", "Bazaar"}}).status,
        200);
    ASSERT_EQ(players
                  .Post("AddPersonalInformation", {{"unique_id", "device-a"},
                                                   {"aliasName", "<script>alert('x')</script>&<b>"},
                                                   {"age", "30"},
                                                   {"gender", "Female"},
                                                   {"phoneNumber", "09121112233"}})
                  .status,
              200);
  }

  ConsoleClient Client() { return ConsoleClient(cs.service, cs.consolePort); }
  int PendingActions(const std::string& device) {
    // The devices list has no actions; read them from the player's page as an admin.
    ConsoleClient admin = Client();
    EXPECT_EQ(admin.SignIn("boss", kBossPassword).status, 303);
    const std::string body = admin.Get("/player?id=" + server_testing::PercentEncode(device)).body;
    int n = 0;
    for (std::size_t at = 0; (at = body.find("<td>pending</td>", at)) != std::string::npos; ++at) ++n;
    return n;
  }

  ConsoleService cs;
};

TEST_F(ConsoleTest, SignInGivesAFreshSessionWithTheCookieFlags) {
  ConsoleClient c = Client();
  Page form = c.Get("/signin");
  ASSERT_EQ(form.status, 200);
  const std::string before = c.cookie;
  ASSERT_FALSE(before.empty());
  for (const char* flag : {"; Path=/", "; Secure", "; HttpOnly", "; SameSite=Strict"})
    EXPECT_NE(form.setCookie.find(flag), std::string::npos) << flag << " in " << form.setCookie;
  EXPECT_EQ(form.setCookie.rfind("__Host-", 0), 0u) << form.setCookie;

  Page signedIn = c.Post("/signin", {{"csrf", c.csrf()}, {"name", "boss"}, {"password", kBossPassword}});
  ASSERT_EQ(signedIn.status, 303);
  EXPECT_EQ(signedIn.location, "/");
  EXPECT_NE(c.cookie, before) << "the session id known before sign-in is replaced";
  for (const char* flag : {"; Secure", "; HttpOnly", "; SameSite=Strict"})
    EXPECT_NE(signedIn.setCookie.find(flag), std::string::npos) << flag;
  EXPECT_EQ(c.Get("/").status, 200);

  // Whoever held the id from before sign-in (set into the victim's browser) holds nothing.
  ConsoleClient fixer = Client();
  fixer.cookie = before;
  Page stolen = fixer.Get("/");
  EXPECT_EQ(stolen.status, 303);
  EXPECT_EQ(stolen.location, "/signin");
}

TEST_F(ConsoleTest, AnIdPlantedBeforeSignInIsReplacedAtIt) {
  const std::string planted = "PLANTEDBYANATTACKER000000000000000000000";
  ConsoleClient c = Client();
  c.cookie = planted;
  Page form = c.Get("/signin");
  ASSERT_EQ(form.status, 200);
  ASSERT_EQ(c.cookie, planted);
  ASSERT_EQ(c.Post("/signin", {{"csrf", c.csrf()}, {"name", "helper"}, {"password", kHelperPassword}}).status, 303);
  EXPECT_NE(c.cookie, planted);
  EXPECT_EQ(c.Get("/player?id=device-a").status, 200);
  ConsoleClient attacker = Client();
  attacker.cookie = planted;
  EXPECT_EQ(attacker.Get("/player?id=device-a").location, "/signin");
}

TEST_F(ConsoleTest, SigningOutEndsTheSession) {
  ConsoleClient c = Client();
  ASSERT_EQ(c.SignIn("watcher", kWatcherPassword).status, 303);
  ASSERT_EQ(c.Get("/").status, 200);
  const std::string id = c.cookie;
  Page out = c.Post("/signout", {{"csrf", c.csrf()}});
  EXPECT_EQ(out.status, 303);
  EXPECT_NE(out.setCookie.find("Max-Age=0"), std::string::npos) << out.setCookie;
  ConsoleClient replay = Client();
  replay.cookie = id;
  EXPECT_EQ(replay.Get("/").location, "/signin");
}

TEST_F(ConsoleTest, TheAdminCommandsChangesAreInTheAuditTrail) {
  ASSERT_EQ(cs.service.Admin("prize", "--device", "device-a", "--coins", "25", "--message", "thanks").exitCode, 0);
  ASSERT_EQ(cs.service.Admin("version", "--newest", "1.2").exitCode, 0);
  ASSERT_EQ(cs.service.Admin("version", "--newest", "1.3", "--force").exitCode, 0);
  ConsoleClient c = Client();
  ASSERT_EQ(c.SignIn("watcher", kWatcherPassword).status, 303);
  const std::string audit = c.Get("/audit").body;
  EXPECT_NE(audit.find("<td>command line</td><td>prize</td><td>device-a</td><td><bdi></bdi></td><td><bdi>action "),
            std::string::npos)
      << audit;
  EXPECT_NE(audit.find(": 25 coins, &quot;thanks&quot;</bdi>"), std::string::npos);
  EXPECT_NE(audit.find("<td>version</td><td>newest_version</td><td><bdi>1.2</bdi></td><td><bdi>1.3</bdi>"),
            std::string::npos)
      << "before and after";
}

TEST_F(ConsoleTest, AWrongPasswordIsRefusedAndNeverLogged) {
  ConsoleClient c = Client();
  Page wrong = c.SignIn("boss", "not-the-password-42");
  EXPECT_EQ(wrong.status, 401);
  EXPECT_NE(wrong.body.find("Wrong name or password."), std::string::npos);
  EXPECT_EQ(c.Get("/").status, 303);
  Page unknown = c.Post("/signin", {{"csrf", c.csrf()}, {"name", "nobody"}, {"password", kBossPassword}});
  EXPECT_EQ(unknown.status, 401);
  const std::string log = cs.service.Log();
  EXPECT_EQ(log.find("not-the-password-42"), std::string::npos);
  EXPECT_EQ(log.find(kBossPassword), std::string::npos);
  EXPECT_NE(log.find("a failed sign-in"), std::string::npos) << log;
}

TEST_F(ConsoleTest, RepeatedFailuresLockTheAccountUntilTheWindowPasses) {
  const std::int64_t start = std::time(nullptr);
  cs.service.SetClock(start);
  ConsoleClient c = Client();
  for (int i = 0; i < 5; ++i) ASSERT_EQ(c.SignIn("helper", "wrong-password-" + std::to_string(i)).status, 401);
  Page locked = c.SignIn("helper", kHelperPassword);
  EXPECT_EQ(locked.status, 429) << "even the right password while locked";
  EXPECT_NE(locked.body.find("Too many failed sign-ins"), std::string::npos);
  EXPECT_EQ(Client().SignIn("boss", kBossPassword).status, 303) << "another account is not locked";
  cs.service.SetClock(start + 16 * 60);
  EXPECT_EQ(Client().SignIn("helper", kHelperPassword).status, 303);
}

TEST_F(ConsoleTest, TriesAtOnceCannotPassTheLimitTogether) {
  constexpr int kTries = 12;
  std::vector<std::unique_ptr<ConsoleClient>> clients;
  for (int i = 0; i < kTries; ++i) {
    clients.push_back(std::make_unique<ConsoleClient>(cs.service, cs.consolePort));
    ASSERT_EQ(clients.back()->Get("/signin").status, 200);
  }
  std::latch start(kTries);
  std::vector<int> statuses(kTries, 0);
  std::vector<std::thread> threads;
  for (int i = 0; i < kTries; ++i)
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      ConsoleClient& c = *clients[static_cast<std::size_t>(i)];
      statuses[static_cast<std::size_t>(i)] =
          c.Post("/signin", {{"csrf", c.csrf()}, {"name", "helper"}, {"password", "a-wrong-guess-" + std::to_string(i)}})
              .status;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 401), 5) << "only five guesses were checked";
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 429), kTries - 5);
}

TEST_F(ConsoleTest, RepeatedFailuresFromOneAddressLockThatAddress) {
  const std::int64_t start = std::time(nullptr);
  cs.service.SetClock(start);
  ConsoleClient c = Client();
  for (int i = 0; i < 20; ++i) ASSERT_EQ(c.SignIn("guess" + std::to_string(i), "wrong-password").status, 401);
  EXPECT_EQ(c.SignIn("watcher", kWatcherPassword).status, 429);
  cs.service.SetClock(start + 16 * 60);
  EXPECT_EQ(c.SignIn("watcher", kWatcherPassword).status, 303);
}

TEST_F(ConsoleTest, SessionsExpireWhenIdleAndAtTheirAbsoluteLimit) {
  const std::int64_t start = std::time(nullptr);
  cs.service.SetClock(start);
  ConsoleClient idle = Client();
  ASSERT_EQ(idle.SignIn("watcher", kWatcherPassword).status, 303);
  cs.service.SetClock(start + 29 * 60);
  EXPECT_EQ(idle.Get("/").status, 200);
  cs.service.SetClock(start + 29 * 60 + 31 * 60);
  EXPECT_EQ(idle.Get("/").location, "/signin");

  ConsoleClient busy = Client();
  ASSERT_EQ(busy.SignIn("watcher", kWatcherPassword).status, 303);
  const std::int64_t signedIn = start + 29 * 60 + 31 * 60;
  std::int64_t t = signedIn;
  while (t + 25 * 60 < signedIn + 12 * 60 * 60) {  // used every 25 minutes, never idle for long
    t += 25 * 60;
    cs.service.SetClock(t);
    ASSERT_EQ(busy.Get("/").status, 200) << (t - signedIn) / 60 << " minutes in";
  }
  cs.service.SetClock(t + 25 * 60);  // past twelve hours
  EXPECT_EQ(busy.Get("/").location, "/signin");
}

TEST_F(ConsoleTest, AFormWithoutItsTokenIsRefused) {
  ConsoleClient c = Client();
  ASSERT_EQ(c.SignIn("helper", kHelperPassword).status, 303);
  const Fields grant = {{"kind", "prize"}, {"id", "device-a"}, {"coins", "40"}, {"message", "hi"}};
  EXPECT_EQ(c.Post("/player/action", grant).status, 403);
  Fields forged = grant;
  forged.emplace_back("csrf", "NOTTHETOKENOFTHISSESSIONNOTTHETOKEN00000");
  EXPECT_EQ(c.Post("/player/action", forged).status, 403);
  EXPECT_EQ(PendingActions("device-a"), 0);
  // Nor is the sign-in form taken without its token.
  ConsoleClient fresh = Client();
  fresh.Get("/signin");
  EXPECT_EQ(fresh.Post("/signin", {{"name", "boss"}, {"password", kBossPassword}}).status, 403);
}

TEST_F(ConsoleTest, RolesDecideWhatAnOperatorSeesAndDoes) {
  ConsoleClient viewer = Client();
  ASSERT_EQ(viewer.SignIn("watcher", kWatcherPassword).status, 303);
  Page player = viewer.Get("/player?id=device-a");
  ASSERT_EQ(player.status, 200);
  EXPECT_EQ(player.body.find("09121112233"), std::string::npos) << "a viewer sees no phone number";
  EXPECT_EQ(player.body.find("grant-prize"), std::string::npos) << "nor a grant button";
  const Fields grant = {{"csrf", viewer.csrf()}, {"kind", "prize"}, {"id", "device-a"}, {"coins", "40"}};
  EXPECT_EQ(viewer.Post("/player/action", grant).status, 403) << "a forged POST with the viewer's own token";
  EXPECT_EQ(viewer.Get("/operators").status, 403);
  EXPECT_EQ(PendingActions("device-a"), 0);

  ConsoleClient support = Client();
  ASSERT_EQ(support.SignIn("helper", kHelperPassword).status, 303);
  player = support.Get("/player?id=device-a");
  EXPECT_NE(player.body.find("09121112233"), std::string::npos);
  EXPECT_NE(player.body.find("grant-prize"), std::string::npos);
  Page granted = support.Post("/player/action",
                              {{"csrf", support.csrf()}, {"kind", "prize"}, {"id", "device-a"}, {"coins", "40"}});
  EXPECT_EQ(granted.status, 303);
  EXPECT_EQ(PendingActions("device-a"), 1);
  EXPECT_EQ(support.Get("/operators").status, 403) << "only an admin manages operators";
  EXPECT_EQ(
      support
          .Post("/operators/add",
                {{"csrf", support.csrf()}, {"name", "intruder"}, {"role", "admin"}, {"password", "intruder-password"}})
          .status,
      403);
  EXPECT_EQ(cs.service.Admin("operator", "list").out.find("intruder"), std::string::npos);

  ConsoleClient admin = Client();
  ASSERT_EQ(admin.SignIn("boss", kBossPassword).status, 303);
  ASSERT_EQ(admin.Get("/operators").status, 200);
  EXPECT_EQ(
      admin
          .Post("/operators/add",
                {{"csrf", admin.csrf()}, {"name", "newcomer"}, {"role", "viewer"}, {"password", "newcomer-password"}})
          .status,
      303);
  EXPECT_EQ(Client().SignIn("newcomer", "newcomer-password").status, 303);
  EXPECT_EQ(admin.Post("/operators/remove", {{"csrf", admin.csrf()}, {"name", "watcher"}}).status, 303);
  EXPECT_EQ(viewer.Get("/").location, "/signin") << "a removed operator's session ends";
  const std::string audit = admin.Get("/audit").body;
  EXPECT_NE(audit.find("operator add"), std::string::npos);
  EXPECT_NE(audit.find("operator remove"), std::string::npos);
}

// 2027-01-04 12:00 in Tehran, a Monday.
constexpr std::int64_t kJanuary4 = 1799051400;

// The line of `date` in "admin daily list" (date, riddle, chosen, answer).
std::string ListedDay(const testing_support::ServiceProcess& service, const std::string& date) {
  const std::string out = service.Admin("daily", "list", "--from", "2027-01-04", "--days", "28").out;
  const auto at = out.find("\n" + date + "\t");
  return at == std::string::npos ? "" : out.substr(at + 1, out.find('\n', at + 1) - at - 1);
}

TEST_F(ConsoleTest, TheDailyScheduleIsReadByAllAndChangedByAnAdmin) {
  cs.service.SetClock(kJanuary4);
  ConsoleClient viewer = Client(), support = Client(), admin = Client();
  ASSERT_EQ(viewer.SignIn("watcher", kWatcherPassword).status, 303);
  ASSERT_EQ(support.SignIn("helper", kHelperPassword).status, 303);
  ASSERT_EQ(admin.SignIn("boss", kBossPassword).status, 303);
  for (ConsoleClient* c : {&viewer, &support}) {
    const Page page = c->Get("/daily");
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("<strong id=\"today\">2027-01-04</strong>"), std::string::npos) << page.body;
    EXPECT_NE(page.body.find("2027-01-31"), std::string::npos) << "four weeks";
    EXPECT_EQ(page.body.find("2027-02-01"), std::string::npos);
    EXPECT_EQ(page.body.find("/daily/schedule"), std::string::npos) << "no form for a viewer or support";
  }
  Page page = admin.Get("/daily");
  ASSERT_NE(page.body.find("action=\"/daily/schedule\""), std::string::npos);
  const std::string before = ListedDay(cs.service, "2027-01-09");
  ASSERT_NE(before.find("\tpool\t"), std::string::npos) << before;

  // Each row: who posts, with the form's token or not, the date and the riddle, and the answer.
  struct Refusal {
    ConsoleClient* client;
    bool token;
    const char *date, *riddle;
    int status;
  };
  const Refusal refusals[] = {
      {&admin, false, "2027-01-09", "7", 403},      // no token
      {&viewer, true, "2027-01-09", "7", 403},      // a viewer's own token
      {&support, true, "2027-01-09", "7", 403},     // support's own token
      {&admin, true, "2027-02-30", "7", 400},       // no such day
      {&admin, true, "9 January", "7", 400},        // not a date
      {&admin, true, "2027-01-09", "424242", 404},  // no such riddle
      {&admin, true, "2027-01-09", "seven", 400},   // not a number
      {&admin, true, "2027-01-09", "", 400},        // none
  };
  for (const Refusal& r : refusals) {
    Fields fields = {{"date", r.date}, {"riddle", r.riddle}};
    if (r.token) fields.emplace_back("csrf", r.client->csrf());
    EXPECT_EQ(r.client->Post("/daily/schedule", fields).status, r.status) << r.date << " " << r.riddle;
  }
  EXPECT_EQ(ListedDay(cs.service, "2027-01-09"), before) << "nothing refused was written";
  EXPECT_EQ(admin.Get("/audit").body.find("daily schedule"), std::string::npos);

  page = admin.Post("/daily/schedule", {{"csrf", admin.csrf()}, {"date", "2027-01-09"}, {"riddle", "7"}});
  EXPECT_EQ(page.status, 303);
  EXPECT_EQ(page.location, "/daily");
  EXPECT_EQ(ListedDay(cs.service, "2027-01-09").substr(0, 22), "2027-01-09\t7\tscheduled") << "as the command sees it";
  EXPECT_NE(viewer.Get("/daily").body.find("<tr><td>2027-01-09</td><td>Saturday</td><td>7</td><td>scheduled</td>"),
            std::string::npos);
  ASSERT_EQ(cs.service.Admin("daily", "schedule", "--date", "2027-01-09", "--riddle", "8").exitCode, 0);
  const std::string audit = viewer.Get("/audit").body;
  EXPECT_NE(audit.find("<td>command line</td><td>daily schedule</td><td>2027-01-09</td><td><bdi>7 scheduled</bdi></td>"
                       "<td><bdi>8 scheduled</bdi>"),
            std::string::npos)
      << "the command's change too";
  const std::string was = before.substr(11, before.find('\t', 11) - 11) + " pool";
  EXPECT_NE(audit.find("<td>boss</td><td>daily schedule</td><td>2027-01-09</td><td><bdi>" + was +
                       "</bdi></td><td><bdi>7 scheduled</bdi>"),
            std::string::npos)
      << audit;
}

// Each row: what is typed in the search box, and whether device-a is found.
struct SearchCase {
  const char* name;
  const char* query;
  bool findsDevice;
};

class ConsoleSearchTest : public ConsoleTest, public testing::WithParamInterface<SearchCase> {};

TEST_P(ConsoleSearchTest, TheSearchBoxIsDataNotSql) {
  ConsoleClient c = Client();
  ASSERT_EQ(c.SignIn("watcher", kWatcherPassword).status, 303);
  Page found = c.Get("/players?q=" + server_testing::PercentEncode(GetParam().query));
  ASSERT_EQ(found.status, 200);
  EXPECT_EQ(found.body.find("/player?id=device-a") != std::string::npos, GetParam().findsDevice) << found.body;
  EXPECT_EQ(found.body.find("<script>"), std::string::npos);
  EXPECT_NE(cs.service.Admin("devices").out.find("device-a"), std::string::npos) << "the table is still there";
}

INSTANTIATE_TEST_SUITE_P(
    Queries, ConsoleSearchTest,
    testing::Values(SearchCase{"DeviceId", "device-a", true}, SearchCase{"AliasPart", "ALERT", true},
                    SearchCase{"QuoteOrTrue", "' OR '1'='1", false}, SearchCase{"Comment", "x' --", false},
                    SearchCase{"DropTable", "'; DROP TABLE devices; --", false}, SearchCase{"LikeWildcard", "%", false},
                    SearchCase{"Underscore", "_", false}, SearchCase{"Markup", "<script>", true}),
    [](const testing::TestParamInfo<SearchCase>& i) { return std::string(i.param.name); });

TEST_F(ConsoleTest, APlayerIsFoundByItsInvitationCodeInEitherCase) {
  const std::string devices = cs.service.Admin("devices").out;
  const auto row = devices.find("device-a\t");
  ASSERT_NE(row, std::string::npos) << devices;
  const std::string code = devices.substr(row + 9, 6);
  std::string lower = code;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  ConsoleClient c = Client();
  ASSERT_EQ(c.SignIn("watcher", kWatcherPassword).status, 303);
  for (const std::string& typed : {code, lower})
    EXPECT_NE(c.Get("/players?q=" + server_testing::PercentEncode(typed)).body.find("/player?id=device-a"),
              std::string::npos)
        << typed;
}

TEST_F(ConsoleTest, AnAliasHoldingMarkupShowsEscaped) {
  ConsoleClient c = Client();
  ASSERT_EQ(c.SignIn("helper", kHelperPassword).status, 303);
  for (const std::string path : {"/player?id=device-a", "/players?q=device-a"}) {
    const std::string body = c.Get(path).body;
    EXPECT_EQ(body.find("<script>"), std::string::npos) << path;
    EXPECT_EQ(body.find("<b>"), std::string::npos) << path;
    EXPECT_NE(body.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&amp;&lt;b&gt;"), std::string::npos) << path;
  }
  // An id in the address is escaped as well.
  const std::string missing = c.Get("/audit?subject=" + server_testing::PercentEncode("\"><img src=x>")).body;
  EXPECT_EQ(missing.find("<img"), std::string::npos);
  EXPECT_NE(missing.find("&quot;&gt;&lt;img src=x&gt;"), std::string::npos);
}

TEST_F(ConsoleTest, LinksCarryAnIdPercentEncoded) {
  const std::string id = "a&b=c d+e#f";
  ServiceClient players(cs.service);
  ASSERT_EQ(players.Post("Register", {{"unique_id", id}, {"version_code", "1.0"}, {"store", "Bazaar"}}).status, 200);
  ConsoleClient c = Client();
  ASSERT_EQ(c.SignIn("helper", kHelperPassword).status, 303);
  const std::string encoded = server_testing::PercentEncode(id);
  ASSERT_EQ(encoded, "a%26b%3Dc%20d%2Be%23f");
  const std::string found = c.Get("/players?q=" + encoded).body;
  EXPECT_NE(found.find("href=\"/player?id=" + encoded + "\""), std::string::npos) << found;
  const Page player = c.Get("/player?id=" + encoded);
  ASSERT_EQ(player.status, 200);
  EXPECT_NE(player.body.find("href=\"/audit?subject=" + encoded + "\""), std::string::npos) << player.body;
}

TEST_F(ConsoleTest, TheConsoleIsAbsentOnThePlayersPortAndTheGameOnTheConsoles) {
  ServiceClient players(cs.service);
  for (const char* path : {"/signin", "/", "/style.css", "/operators"}) {
    Answer a = players.Get(path);
    EXPECT_EQ(a.status, 404) << path;
    EXPECT_EQ(a.text.find("Lumvero console"), std::string::npos) << path;
  }
  ConsoleClient c = Client();
  EXPECT_EQ(c.Post("/apps/Lumvero.php/Service/Register", {{"unique_id", "via-console"}}).status, 403);
  ASSERT_EQ(c.SignIn("boss", kBossPassword).status, 303);
  ASSERT_EQ(c.Get("/").status, 200);  // the signed-in session's token
  EXPECT_EQ(c.Post("/apps/Lumvero.php/Service/Register", {{"csrf", c.csrf()}, {"unique_id", "via-console"}}).status,
            404);
  EXPECT_EQ(cs.service.Admin("devices").out.find("via-console"), std::string::npos);
}

TEST_F(ConsoleTest, ThePasswordCommandReadsStandardInputAndChecksIt) {
  EXPECT_EQ(cs.service.AdminWithInput("short\n", {"operator", "password", "boss"}).exitCode, 2);
  EXPECT_EQ(cs.service.AdminWithInput("a-long-enough-one\n", {"operator", "password", "nobody"}).exitCode, 1);
  ASSERT_EQ(cs.service.AdminWithInput("a-long-enough-one\n", {"operator", "password", "boss"}).exitCode, 0);
  EXPECT_EQ(Client().SignIn("boss", kBossPassword).status, 401);
  EXPECT_EQ(Client().SignIn("boss", "a-long-enough-one").status, 303);
  EXPECT_EQ(cs.service.Admin("operator", "add", "boss", "--role", "viewer").exitCode, 1) << "the name is taken";
  EXPECT_EQ(cs.service.Admin("operator", "add", "x y", "--role", "viewer").exitCode, 2);
  EXPECT_EQ(cs.service.Admin("operator", "add", "someone", "--role", "root").exitCode, 2);
  ASSERT_EQ(cs.service.Admin("operator", "remove", "helper").exitCode, 0);
  EXPECT_EQ(Client().SignIn("helper", kHelperPassword).status, 401);
  EXPECT_EQ(cs.service.Admin("operator", "remove", "helper").exitCode, 1);
}

TEST(ConsoleOptionsTest, TheConsoleIsRefusedWithoutTls) {
  testing_support::TempFolder folder("lumvero-console-options");
  std::string out;
  EXPECT_EQ(testing_support::RunProgram({testing_support::ServiceBinary(), "serve", "--db",
                                         (folder / "service.db").string(), "--port", "0", "--plain-http",
                                         "--console-listen", "127.0.0.1:0"},
                                        &out),
            2);
}

// The console's statements on PostgreSQL: a support operator's round, the lockout, an admin's
// settings, and every page.
TEST(ConsolePostgresTest, TheConsoleWorksOnPostgres) {
  auto* cluster = PostgresCluster::Get();
  if (!cluster) GTEST_SKIP() << PostgresCluster::why();
  ConsoleService pg(cluster->NewDatabase());
  ASSERT_GT(pg.consolePort, 0);
  ASSERT_TRUE(pg.AddOperator("boss", "admin", kBossPassword));
  ASSERT_TRUE(pg.AddOperator("helper", "support", kHelperPassword));
  ServiceClient players(pg.service);
  ASSERT_EQ(players.Post("Register", {{"unique_id", "pg-device"}, {"version_code", "1.0"}}).status, 200);
  ASSERT_EQ(players
                .Post("AddPersonalInformation",
                      {{"unique_id", "pg-device"}, {"aliasName", "Sara_50%"}, {"age", "30"}, {"gender", "Female"}})
                .status,
            200);
  ASSERT_EQ(players
                .Post("AddUserActivity", {{"unique_id", "pg-device"},
                                          {"level", "1"},
                                          {"levelTimeLength", "10"},
                                          {"helpUseCount", "0"},
                                          {"wrongAnswerCount", "0"},
                                          {"startMoney", "100"},
                                          {"endMoney", "110"}})
                .status,
            200);

  ConsoleClient support(pg.service, pg.consolePort);
  ASSERT_EQ(support.SignIn("helper", kHelperPassword).status, 303);
  EXPECT_NE(support.Get("/players?q=sara_50%25").body.find("/player?id=pg-device"), std::string::npos);
  EXPECT_EQ(support.Get("/players?q=S_ra").body.find("/player?id=pg-device"), std::string::npos) << "_ is no wildcard";
  ASSERT_EQ(support.Get("/player?id=pg-device").status, 200);
  EXPECT_EQ(
      support
          .Post("/player/action",
                {{"csrf", support.csrf()}, {"kind", "offer"}, {"id", "pg-device"}, {"level", "9"}, {"money", "300"}})
          .status,
      303);
  const std::string audit = support.Get("/audit?subject=pg-device").body;
  EXPECT_NE(audit.find("level 9, 300 coins"), std::string::npos) << audit;
  EXPECT_NE(support.Get("/leaderboards?board=week").body.find("/player?id=pg-device"), std::string::npos);

  ConsoleClient guesser(pg.service, pg.consolePort);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(guesser.SignIn("boss", "wrong-password").status, 401);
  EXPECT_EQ(guesser.SignIn("boss", kBossPassword).status, 429);

  ASSERT_EQ(pg.service.AdminWithInput("another-boss-password\n", {"operator", "password", "helper"}).exitCode, 0);
  ASSERT_EQ(pg.service.Admin("operator", "add", "chief", "--role", "admin").exitCode, 0);
  ASSERT_EQ(pg.service.AdminWithInput("chief-password-5\n", {"operator", "password", "chief"}).exitCode, 0);
  ConsoleClient admin(pg.service, pg.consolePort);
  ASSERT_EQ(admin.SignIn("chief", "chief-password-5").status, 303);
  for (const char* page :
       {"/", "/players", "/settings", "/bundles", "/operators", "/audit", "/leaderboards?board=month"})
    EXPECT_EQ(admin.Get(page).status, 200) << page;
  EXPECT_EQ(
      admin.Post("/settings/donation", {{"csrf", admin.csrf()}, {"active", "on"}, {"link", "https://example.org/give"}})
          .status,
      303);
  EXPECT_NE(admin.Get("/settings").body.find("https://example.org/give"), std::string::npos);
  EXPECT_EQ(support.Get("/").location, "/signin") << "a new password ends the operator's sessions";
}

}  // namespace
}  // namespace server_testing
