#pragma once
// Numbered schema changes, applied in order by both back ends; each runs once. A database
// whose schema is newer than this program knows is refused before anything is changed.
#include "server/storage/database.h"

namespace service {

// Brings the schema up to target (default: the newest); returns the version reached. Throws
// SchemaTooNew, changing nothing, when the database is newer than this program.
int Migrate(Database& db, int target = -1);
// The number of the newest migration this program knows.
int LatestSchemaVersion();
// The database's schema version, read without changing anything; 0 for an empty database.
int SchemaVersion(Database& db);

// The database was made or upgraded by a newer program.
class SchemaTooNew : public DatabaseError {
 public:
  SchemaTooNew(int database, int program);
  int database() const { return database_; }
  int program() const { return program_; }

 private:
  int database_, program_;
};

}  // namespace service
