#pragma once
// "lumvero-service admin --db URL COMMAND ...": the operator's commands, run against the
// database directly (never over HTTP).
#include <ostream>
#include <string>
#include <vector>

namespace service {

// args: everything after "admin". Returns the exit code (0 done, 1 failed, 2 bad command line).
int RunAdmin(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
std::string AdminHelp();

// The bundles folder used when none is given: "bundles" beside an SQLite database file.
std::string DefaultBundlesFolder(const std::string& dbUrl);

}  // namespace service
