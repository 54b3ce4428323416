#include "server/admin/admin.h"

#include <termios.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <set>

#include "server/admin/audit.h"
#include "server/admin/daily_admin.h"
#include "server/admin/operators.h"
#include "server/admin/records.h"
#include "server/core/args.h"
#include "server/core/bundles.h"
#include "server/core/stored_settings.h"
#include "server/storage/migrations.h"

namespace service {
namespace {

const char* const kCommandLine = kCommandLineOperator;

// Options take a value and flags do not. Both sets go to Args before run is called, so a command
// can rely on seeing no other names. The db string is the database URL, from which add-bundle
// derives its default folder.
struct Command {
  std::set<std::string> options, flags;
  std::function<int(Database&, Args&, const std::string& db, std::ostream& out, std::ostream& err)> run;
};

int ListDevices(Database& db, std::ostream& out) {
  // The unique_id in the ordering settles ties between devices created at the same time, and a
  // device without an inviter gets an empty column, so the columns stay aligned.
  auto rows = db.WithConnection([](Connection& c) {
    return c.Exec("SELECT unique_id, invitation_code, COALESCE(invited_by, ''), level_reached, money, version_code,"
                  " last_seen FROM devices ORDER BY created_at, unique_id")
        .rows;
  });
  out << "unique_id\tinvitation_code\tinvited_by\tlevel_reached\tmoney\tversion_code\tlast_seen\n";
  for (const Row& r : rows) {
    for (std::size_t i = 0; i < r.columns.size(); ++i) out << (i ? "\t" : "") << r.Text(i);
    out << "\n";
  }
  return 0;
}

// Queues a prize, a penalty or a progress offer for the device; prints its action id.
int AddAction(Database& db, Args& a, const std::string& kind, std::ostream& out, std::ostream& err) {
  ActionOrder order{kind, a.Get("--device"), a.Get("--message"), 0, 0, 0};
  if (kind == "offer") {
    order.level = a.Int("--level", 1, 1, 1'000'000);
    order.money = a.Int("--money", 100, 0, kMaxActionCoins);
  } else {
    order.coins = a.Int("--coins", 0, 1, kMaxActionCoins);
    if (!a.Has("--coins") && a.error().empty()) return err << "--coins is needed\n", 2;
  }
  if (!a.error().empty()) return err << a.error() << "\n", 2;
  if (const std::string wrong = CheckAction(order); !wrong.empty()) return err << wrong << "\n", 2;
  const std::int64_t now = std::time(nullptr);
  auto id = db.Transaction([&](Connection& c) {
    auto queued = QueueAction(c, order, now);
    if (queued) WriteAudit(c, {now, kCommandLine, kind, order.device, "", DescribeAction(order, *queued)});
    return queued;
  });
  if (!id) return err << "no device " << order.device << "\n", 1;
  out << *id << "\n";
  return 0;
}

int SetVersionCommand(Database& db, Args& a, std::ostream& out, std::ostream& err) {
  if (a.Has("--force") && a.Has("--no-force")) return err << "--force or --no-force, not both\n", 2;
  VersionSetting v{a.Get("--newest"), std::nullopt, std::nullopt};
  if (a.Has("--force") || a.Has("--no-force")) v.force = a.Has("--force");
  if (a.Has("--message")) v.message = a.Get("--message");
  if (const std::string wrong = CheckVersion(v); !wrong.empty()) return err << wrong << "\n", 2;
  db.Transaction([&](Connection& c) {
    const std::string before = Setting(c, stored::kNewestVersion);
    SetVersion(c, v);
    WriteAudit(c, {std::time(nullptr), kCommandLine, "version", stored::kNewestVersion, before, v.newest});
  });
  out << "newest version " << v.newest << "\n";
  return 0;
}

int SetDonationCommand(Database& db, Args& a, std::ostream& out, std::ostream& err) {
  const std::string active = a.Get("--active");
  if (active != "on" && active != "off") return err << "--active needs on or off\n", 2;
  DonationSetting d{active == "on", std::nullopt};
  if (a.Has("--link")) d.link = a.Get("--link");
  if (const std::string wrong = CheckDonation(d); !wrong.empty()) return err << wrong << "\n", 2;
  db.Transaction([&](Connection& c) {
    const std::string before = Setting(c, stored::kDonationActive, "0");
    SetDonation(c, d);
    WriteAudit(c,
               {std::time(nullptr), kCommandLine, "donation", stored::kDonationActive, before, d.active ? "1" : "0"});
  });
  out << "donation " << active << "\n";
  return 0;
}

// One line of standard input, unechoed when it is a terminal.
std::string ReadPassword(std::istream& in, std::ostream& err) {
  const bool terminal = &in == &std::cin && isatty(STDIN_FILENO);
  termios saved{};
  if (terminal) {
    err << "password: " << std::flush;
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::string password;
  std::getline(in, password);
  if (terminal) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    err << "\n";
  }
  if (!password.empty() && password.back() == '\r') password.pop_back();
  return password;
}

// "operator add NAME --role R", "operator password NAME", "operator remove NAME", "operator list".
int OperatorCommand(Database& db, const std::vector<std::string>& rest, std::istream& in, std::ostream& out,
                    std::ostream& err) {
  const std::string verb = rest.size() > 1 ? rest[1] : "";
  if (verb == "list") {
    auto all = db.WithConnection([](Connection& c) { return ListOperators(c); });
    out << "name\trole\tpassword\n";
    for (const Operator& o : all)
      out << o.name << "\t" << RoleName(o.role) << "\t" << (o.hasPassword ? "set" : "none") << "\n";
    return 0;
  }
  if (rest.size() < 3 || (verb != "add" && verb != "password" && verb != "remove"))
    return err << "operator add NAME --role viewer|support|admin, operator password NAME, operator remove NAME"
                  " or operator list\n",
           2;
  const std::string name = rest[2];
  if (!IsOperatorName(name)) return err << "an operator's name is 1 to 64 letters, digits, '.', '_' or '-'\n", 2;
  Args a({rest.begin() + 3, rest.end()}, verb == "add" ? std::set<std::string>{"--role"} : std::set<std::string>{}, {});
  if (!a.error().empty()) return err << a.error() << "\n", 2;
  const std::int64_t now = std::time(nullptr);
  if (verb == "add") {
    auto role = ParseRole(a.Get("--role"));
    if (!role) return err << "--role needs viewer, support or admin\n", 2;
    bool added = db.Transaction([&](Connection& c) {
      if (!AddOperator(c, name, *role, now)) return false;
      WriteAudit(c, {now, kCommandLine, "operator add", name, "", RoleName(*role)});
      return true;
    });
    if (!added) return err << "there is already an operator " << name << "\n", 1;
    out << "operator " << name << " added as " << RoleName(*role) << "; set a password with: operator password "
        << name << "\n";
    return 0;
  }
  if (verb == "remove") {
    bool removed = db.Transaction([&](Connection& c) {
      auto before = FindOperator(c, name);
      if (!before || !RemoveOperator(c, name)) return false;
      WriteAudit(c, {now, kCommandLine, "operator remove", name, RoleName(before->role), ""});
      return true;
    });
    if (!removed) return err << "no operator " << name << "\n", 1;
    out << "operator " << name << " removed\n";
    return 0;
  }
  const std::string password = ReadPassword(in, err);
  if (const std::string wrong = CheckPassword(password); !wrong.empty()) return err << wrong << "\n", 2;
  const std::string hash = HashPassword(password);
  bool set = db.Transaction([&](Connection& c) {
    if (!SetOperatorPassword(c, name, hash)) return false;
    c.Exec("DELETE FROM operator_sessions WHERE operator = $1", {name});  // signed out everywhere
    WriteAudit(c, {now, kCommandLine, "operator password", name, "", "changed"});
    return true;
  });
  if (!set) return err << "no operator " << name << "\n", 1;
  out << "password of " << name << " set\n";
  return 0;
}

int AddBundleCommand(Database& db, Args& a, const std::string& url, std::ostream& out, std::ostream& err) {
  BundleEntry e{a.Get("--bundle"), a.Get("--variant"), a.Get("--clip"), a.Get("--extension", "ogg"), a.Get("--file")};
  if (e.bundle.empty() || e.clip.empty() || e.file.empty()) return err << "--bundle, --clip and --file are needed\n", 2;
  // The fallback is empty for a PostgreSQL URL, which has no file to put a folder beside;
  // --bundles is then required.
  const std::string folder = a.Get("--bundles", DefaultBundlesFolder(url));
  if (folder.empty()) return err << "--bundles DIR is needed with a PostgreSQL database\n", 2;
  // AddBundle returns the reason for a failure, or an empty string on success. Failures there give
  // code 1, even for a badly formed bundle name.
  if (std::string why = AddBundle(db, folder, e); !why.empty()) return err << why << "\n", 1;
  out << "added " << e.clip << " in " << (e.variant.empty() ? e.bundle : e.bundle + "." + e.variant) << "\n";
  return 0;
}

const std::map<std::string, Command>& Commands() {
  static const std::map<std::string, Command> commands = {
      {"devices", {{}, {}, [](Database& db, Args&, const std::string&, std::ostream& o, std::ostream&) {
                     return ListDevices(db, o);
                   }}},
      {"prize", {{"--device", "--coins", "--message"}, {},
                 [](Database& db, Args& a, const std::string&, std::ostream& o, std::ostream& e) {
                   return AddAction(db, a, "prize", o, e);
                 }}},
      {"penalty", {{"--device", "--coins", "--message"}, {},
                   [](Database& db, Args& a, const std::string&, std::ostream& o, std::ostream& e) {
                     return AddAction(db, a, "penalty", o, e);
                   }}},
      {"offer", {{"--device", "--level", "--money", "--message"}, {},
                 [](Database& db, Args& a, const std::string&, std::ostream& o, std::ostream& e) {
                   return AddAction(db, a, "offer", o, e);
                 }}},
      {"version", {{"--newest", "--message"}, {"--force", "--no-force"},
                   [](Database& db, Args& a, const std::string&, std::ostream& o, std::ostream& e) {
                     return SetVersionCommand(db, a, o, e);
                   }}},
      {"donation", {{"--active", "--link"}, {},
                    [](Database& db, Args& a, const std::string&, std::ostream& o, std::ostream& e) {
                      return SetDonationCommand(db, a, o, e);
                    }}},
      {"add-bundle", {{"--bundle", "--variant", "--clip", "--extension", "--file", "--bundles"}, {},
                      [](Database& db, Args& a, const std::string& url, std::ostream& o, std::ostream& e) {
                        return AddBundleCommand(db, a, url, o, e);
                      }}},
      {"daily add", {{"--file"}, {}, [](Database& db, Args& a, const std::string&, std::ostream& o, std::ostream& e) {
                       return AddDailyRiddle(db, a, o, e);
                     }}},
      {"daily list", {{"--from", "--days", "--time-zone"}, {},
                      [](Database& db, Args& a, const std::string&, std::ostream& o, std::ostream& e) {
                        return ListDailyRiddles(db, a, o, e);
                      }}},
      {"daily schedule", {{"--date", "--riddle"}, {},
                          [](Database& db, Args& a, const std::string&, std::ostream& o, std::ostream& e) {
                            return ScheduleDailyRiddle(db, a, o, e);
                          }}},
  };
  return commands;
}

}  // namespace

std::unique_ptr<Database> OpenExisting(const std::string& url, bool create) {
  const std::string hint = "; give --create to make a new one";
  const auto empty = [&] { return DatabaseError("the database at " + url + " holds no service data" + hint); };
  if (!create && !Database::IsPostgresUrl(url)) {
    std::error_code ec;
    if (!std::filesystem::exists(url, ec)) throw DatabaseError("there is no database at " + url + hint);
    if (std::filesystem::file_size(url, ec) == 0) throw empty();  // opening would write SQLite's header into it
  }
  auto db = Database::Open(url);
  if (!create && SchemaVersion(*db) == 0) throw empty();
  return db;
}

void TakeDatabaseOptions(std::vector<std::string>& args, std::string& url, bool& create) {
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--db" && i + 1 < args.size())
      url = args[++i];
    else if (args[i].rfind("--db=", 0) == 0)
      url = args[i].substr(5);
    else if (args[i] == "--create")
      create = true;
    else
      rest.push_back(args[i]);
  }
  args.swap(rest);
}

std::string DefaultBundlesFolder(const std::string& dbUrl) {
  if (dbUrl.rfind("postgres", 0) == 0) return "";
  auto parent = std::filesystem::path(dbUrl).parent_path();
  return (parent.empty() ? std::filesystem::path("bundles") : parent / "bundles").string();
}

std::string AdminHelp() {
  return "Usage: lumvero-service admin --db URL [--create] COMMAND [options]\n"
         "  (--create: make the database when it is not there yet; without it a missing one is refused)\n"
         "  devices                                         list the registered devices\n"
         "  prize --device ID --coins N [--message TEXT]    grant coins (shown at the next sync)\n"
         "  penalty --device ID --coins N [--message TEXT]  take coins (never below 100)\n"
         "  offer --device ID --level N --money N [--message TEXT]\n"
         "                                                  offer to restore this progress\n"
         "  version --newest V [--force|--no-force] [--message TEXT]\n"
         "                                                  announce the newest version\n"
         "  donation --active on|off [--link URL]           the donation button and its link\n"
         "  add-bundle --bundle B [--variant V] --clip NAME --file F [--extension E] [--bundles DIR]\n"
         "                                                  host a music bundle (copied into DIR,\n"
         "                                                  default: bundles/ beside an SQLite db)\n"
         "  operator add NAME --role viewer|support|admin   a console operator (no password yet)\n"
         "  operator password NAME                          set its password, read from standard input\n"
         "  operator remove NAME                            remove it and end its sessions\n"
         "  operator list                                   the operators and their roles\n"
         "  daily add --file CARD.json                      a riddle card for the days it is scheduled\n"
         "  daily list [--from DATE] [--days N] [--time-zone ZONE]\n"
         "                                                  the daily riddles and the coming days' riddle\n"
         "  daily schedule --date YYYY-MM-DD --riddle N     that day's riddle is N\n"
         "Commands that add something print what they made (an action id, ...).\n";
}

int RunAdmin(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, std::istream& in) {
  std::string url;
  bool create = false;
  std::vector<std::string> rest = args;
  TakeDatabaseOptions(rest, url, create);
  if (rest.empty() || rest[0] == "--help") return (rest.empty() ? err : out) << AdminHelp(), rest.empty() ? 2 : 0;
  if (rest[0] == "operator") {
    if (url.empty()) return err << "--db URL is needed\n", 2;
    try {
      auto db = OpenExisting(url, create);
      Migrate(*db);
      return OperatorCommand(*db, rest, in, out, err);
    } catch (const std::exception& e) {
      err << "lumvero-service admin: " << e.what() << "\n";
      return 1;
    }
  }
  // "daily" takes a second word: daily add|list|schedule.
  const bool twoWords = rest[0] == "daily" && rest.size() > 1;
  const std::string name = twoWords ? rest[0] + " " + rest[1] : rest[0];
  auto command = Commands().find(name);
  if (command == Commands().end()) return err << "unknown admin command " << name << "\n" << AdminHelp(), 2;
  if (url.empty()) return err << "--db URL is needed\n", 2;
  Args a({rest.begin() + (twoWords ? 2 : 1), rest.end()}, command->second.options, command->second.flags);
  if (!a.error().empty()) return err << a.error() << "\n", 2;
  try {
    auto db = OpenExisting(url, create);
    Migrate(*db);
    return command->second.run(*db, a, url, out, err);
  } catch (const std::exception& e) {
    err << "lumvero-service admin: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace service
