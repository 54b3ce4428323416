#include "server/admin/migrate.h"

#include "server/admin/admin.h"
#include "server/storage/migrations.h"

namespace service {
namespace {

int Status(Database& db, std::ostream& out) {
  const int version = SchemaVersion(db), latest = LatestSchemaVersion();
  out << "database schema version: " << version << "\n"
      << "program schema version: " << latest << "\n";
  if (version == latest)
    out << "up to date\n";
  else if (version < latest)
    out << latest - version << " migration(s) pending; migrate up applies them\n";
  else
    out << "the database is newer than this program; the service refuses to start on it\n";
  return 0;
}

int Up(Database& db, std::ostream& out) {
  const int before = SchemaVersion(db);
  const int after = Migrate(db);
  if (after == before)
    out << "already at schema version " << after << "\n";
  else
    out << "migrated from schema version " << before << " to " << after << "\n";
  return 0;
}

}  // namespace

std::string MigrateHelp() {
  return "Usage: lumvero-service migrate --db URL [--create] status|up\n"
         "  status    the database's schema version and this program's\n"
         "  up        apply the migrations the database has not had yet\n"
         "  --create  make the database when it is not there yet (without it a missing one is refused)\n";
}

int RunMigrate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string url;
  bool create = false;
  std::vector<std::string> rest = args;
  TakeDatabaseOptions(rest, url, create);
  if (rest.size() == 1 && rest[0] == "--help") return out << MigrateHelp(), 0;
  if (rest.size() != 1 || (rest[0] != "status" && rest[0] != "up")) return err << MigrateHelp(), 2;
  if (url.empty()) return err << "--db URL is needed\n", 2;
  try {
    auto db = OpenExisting(url, create);
    return rest[0] == "status" ? Status(*db, out) : Up(*db, out);
  } catch (const std::exception& e) {
    err << "lumvero-service migrate: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace service
