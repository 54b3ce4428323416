#pragma once
// The audit trail: every change an operator makes (in the console or with an admin command),
// who made it, when, what it was, and the record before and after.
#include <cstdint>
#include <string>
#include <vector>

#include "server/storage/database.h"

namespace service {

// The audit trail's name for changes made with the admin commands.
inline constexpr const char* kCommandLineOperator = "command line";

struct AuditEntry {
  std::int64_t at = 0;  // seconds since 1970
  std::string who;      // the operator's name, or "command line"
  std::string what;     // "prize", "penalty", "offer", "version", "donation", "operator add"...
  std::string subject;  // the device, setting or operator it changed
  std::string before, after;
};

// Writes the entry in the caller's transaction.
void WriteAudit(Connection& c, const AuditEntry& entry);
// The newest entries first; subject empty: all of them.
std::vector<AuditEntry> ReadAudit(Connection& c, int limit, const std::string& subject = "");

}  // namespace service
