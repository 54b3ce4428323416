#include "server/admin/audit.h"

#include <chrono>

namespace service {

void WriteAudit(Connection& c, const AuditEntry& e) {
  // Microseconds keep the order of entries written within one second.
  const std::int64_t order =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  c.Exec(
      "INSERT INTO audit_log (at, seq, operator, what, subject, before_value, after_value)"
      " VALUES ($1, $2, $3, $4, $5, $6, $7)",
      {e.at, order, e.who, e.what, e.subject, e.before, e.after});
}

std::vector<AuditEntry> ReadAudit(Connection& c, int limit, const std::string& subject) {
  const auto rows = c.Exec(
                         "SELECT at, operator, what, subject, before_value, after_value FROM audit_log"
                         " WHERE $1 = '' OR subject = $1 ORDER BY at DESC, seq DESC LIMIT $2",
                         {subject, std::int64_t{limit}})
                        .rows;
  std::vector<AuditEntry> out;
  for (const Row& r : rows) out.push_back({r.Int(0), r.Text(1), r.Text(2), r.Text(3), r.Text(4), r.Text(5)});
  return out;
}

}  // namespace service
