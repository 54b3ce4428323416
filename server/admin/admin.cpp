#include "server/admin/admin.h"

#include <cctype>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "server/core/args.h"
#include "server/core/bundles.h"
#include "server/core/form.h"
#include "server/core/random.h"
#include "server/storage/migrations.h"

namespace service {
namespace {

constexpr std::int64_t kMaxCoins = 1'000'000'000;

struct Command {
  std::set<std::string> options, flags;
  std::function<int(Database&, Args&, const std::string& db, std::ostream& out, std::ostream& err)> run;
};

int ListDevices(Database& db, std::ostream& out) {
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
  const std::string device = a.Get("--device");
  const std::string message = a.Get("--message");
  std::int64_t coins = 0, level = 0, money = 0;
  if (kind == "offer") {
    level = a.Int("--level", 1, 1, 1'000'000);
    money = a.Int("--money", 100, 0, kMaxCoins);
  } else {
    coins = a.Int("--coins", 0, 1, kMaxCoins);
    if (!a.Has("--coins") && a.error().empty()) return err << "--coins is needed\n", 2;
  }
  if (!a.error().empty()) return err << a.error() << "\n", 2;
  if (device.empty()) return err << "--device is needed\n", 2;
  if (!IsValidUtf8(message)) return err << "--message must be UTF-8\n", 2;
  const std::int64_t id = RandomActionId();
  bool known = db.Transaction([&](Connection& c) {
    if (c.Exec("SELECT 1 FROM devices WHERE unique_id = $1", {device}).rows.empty()) return false;
    c.Exec("INSERT INTO actions (action_id, unique_id, kind, coins, level_reached, money, message, created_at)"
           " VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
           {id, device, kind, coins, level, money, message, static_cast<std::int64_t>(std::time(nullptr))});
    return true;
  });
  if (!known) return err << "no device " << device << "\n", 1;
  out << id << "\n";
  return 0;
}

void SetSetting(Connection& c, const std::string& name, const std::string& value) {
  c.Exec("INSERT INTO settings (name, value) VALUES ($1, $2) ON CONFLICT (name) DO UPDATE SET value = excluded.value",
         {name, value});
}

// Whole numbers joined by single dots: "1", "1.3", "1.2.10".
bool IsDottedVersion(const std::string& v) {
  if (v.empty() || v.size() > 32 || v.front() == '.' || v.back() == '.') return false;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '.' ? v[i + 1] == '.' : !std::isdigit(static_cast<unsigned char>(v[i]))) return false;
  }
  return true;
}

int SetVersion(Database& db, Args& a, std::ostream& out, std::ostream& err) {
  const std::string newest = a.Get("--newest");
  if (!IsDottedVersion(newest)) return err << "--newest needs a version number such as 1.3 or 1.2.10\n", 2;
  if (a.Has("--force") && a.Has("--no-force")) return err << "--force or --no-force, not both\n", 2;
  if (!IsValidUtf8(a.Get("--message"))) return err << "--message must be UTF-8\n", 2;
  db.Transaction([&](Connection& c) {
    SetSetting(c, "newest_version", newest);
    if (a.Has("--force") || a.Has("--no-force")) SetSetting(c, "force_update", a.Has("--force") ? "1" : "0");
    if (a.Has("--message")) SetSetting(c, "update_message", a.Get("--message"));
  });
  out << "newest version " << newest << "\n";
  return 0;
}

int SetDonation(Database& db, Args& a, std::ostream& out, std::ostream& err) {
  const std::string active = a.Get("--active");
  if (active != "on" && active != "off") return err << "--active needs on or off\n", 2;
  const std::string link = a.Get("--link");
  if (!link.empty() && link.rfind("https://", 0) != 0 && link.rfind("http://", 0) != 0)
    return err << "--link needs an http(s) address\n", 2;
  if (!IsValidUtf8(link)) return err << "--link must be UTF-8\n", 2;
  db.Transaction([&](Connection& c) {
    SetSetting(c, "donation_active", active == "on" ? "1" : "0");
    if (a.Has("--link")) SetSetting(c, "donation_link", link);
  });
  out << "donation " << active << "\n";
  return 0;
}

int AddBundleCommand(Database& db, Args& a, const std::string& url, std::ostream& out, std::ostream& err) {
  BundleEntry e{a.Get("--bundle"), a.Get("--variant"), a.Get("--clip"), a.Get("--extension", "ogg"), a.Get("--file")};
  if (e.bundle.empty() || e.clip.empty() || e.file.empty()) return err << "--bundle, --clip and --file are needed\n", 2;
  const std::string folder = a.Get("--bundles", DefaultBundlesFolder(url));
  if (folder.empty()) return err << "--bundles DIR is needed with a PostgreSQL database\n", 2;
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
                     return SetVersion(db, a, o, e);
                   }}},
      {"donation", {{"--active", "--link"}, {},
                    [](Database& db, Args& a, const std::string&, std::ostream& o, std::ostream& e) {
                      return SetDonation(db, a, o, e);
                    }}},
      {"add-bundle", {{"--bundle", "--variant", "--clip", "--extension", "--file", "--bundles"}, {},
                      [](Database& db, Args& a, const std::string& url, std::ostream& o, std::ostream& e) {
                        return AddBundleCommand(db, a, url, o, e);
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
         "Commands that add something print what they made (an action id, ...).\n";
}

int RunAdmin(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string url;
  bool create = false;
  std::vector<std::string> rest = args;
  TakeDatabaseOptions(rest, url, create);
  if (rest.empty() || rest[0] == "--help") return (rest.empty() ? err : out) << AdminHelp(), rest.empty() ? 2 : 0;
  auto command = Commands().find(rest[0]);
  if (command == Commands().end()) return err << "unknown admin command " << rest[0] << "\n" << AdminHelp(), 2;
  if (url.empty()) return err << "--db URL is needed\n", 2;
  Args a({rest.begin() + 1, rest.end()}, command->second.options, command->second.flags);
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
