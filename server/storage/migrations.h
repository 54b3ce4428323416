#pragma once
// Numbered schema changes, applied in order at start by both back ends; each runs once.
#include "server/storage/database.h"

namespace service {

// Brings the schema up to date; returns the version reached.
int Migrate(Database& db);
// The number of the newest migration this program knows.
int LatestSchemaVersion();

}  // namespace service
