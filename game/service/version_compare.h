#pragma once
// Version strings compared part by part as whole numbers ("1.2.10" is newer than "1.2.9"); a
// missing part counts as 0 and a part's leading digits are its number ("10-beta" is 10).
#include <string>

namespace lumvero {

// Below zero when a is older than b, zero when they are the same, above zero when a is newer.
int CompareVersions(const std::string& a, const std::string& b);
// The version's first two parts as one number, as older builds stored it ("1.2.10" gives 1.2).
float VersionAsNumber(const std::string& version);

}  // namespace lumvero
