#pragma once
// "lumvero-service admin --db URL [--create] COMMAND ...": the operator's commands, run against
// the database directly (never over HTTP).
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "server/storage/database.h"

namespace service {

// args: everything after "admin". Returns the exit code (0 done, 1 failed, 2 bad command line).
int RunAdmin(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
std::string AdminHelp();

// Opens the database an operator's command names. Unless create is set, one that is not there
// yet (no SQLite file, or no schema in it) is refused with a DatabaseError that says so, and
// nothing is made; a mistyped path never becomes a new, empty database.
std::unique_ptr<Database> OpenExisting(const std::string& url, bool create);
// Takes "--db URL" (or "--db=URL") and the flag "--create" out of args.
void TakeDatabaseOptions(std::vector<std::string>& args, std::string& url, bool& create);

// The bundles folder used when none is given: "bundles" beside an SQLite database file.
std::string DefaultBundlesFolder(const std::string& dbUrl);

}  // namespace service
