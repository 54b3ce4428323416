#pragma once
// "lumvero-service migrate --db URL [--create] status|up": the schema's version in the database
// beside the newest this program knows, and applying the migrations not applied yet.
#include <ostream>
#include <string>
#include <vector>

namespace service {

// args: everything after "migrate". Returns the exit code (0 done, 1 failed, 2 bad command line).
int RunMigrate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
std::string MigrateHelp();

}  // namespace service
