#include "server/core/answer_once.h"

#include <memory>

#include "server/core/form.h"
#include "server/core/random.h"

namespace service {
namespace {

// A connection that is the joined transaction's own; beginning and ending belong to its owner.
class JoinedConnection : public Connection {
 public:
  explicit JoinedConnection(Connection& c) : c_(c) {}
  Result Exec(const std::string& sql, const Params& params) override { return c_.Exec(sql, params); }
  void Begin() override {}
  void Commit() override {}
  void Rollback() override {}
  bool Broken() const override { return c_.Broken(); }

 private:
  Connection& c_;
};

// Every read, write and transaction of a handler on the one connection of an open transaction.
class JoinedDatabase : public Database {
 public:
  JoinedDatabase(Connection& c, Kind kind) : c_(c), kind_(kind) {}
  Kind kind() const override { return kind_; }

 protected:
  void RunTransaction(const std::function<void(Connection&)>& fn) override { fn(c_); }
  void RunWrites(const std::function<void(Connection&)>& fn) override { fn(c_); }
  std::unique_ptr<Connection> Acquire() override { return std::make_unique<JoinedConnection>(c_); }
  void Release(std::unique_ptr<Connection>) override {}

 private:
  Connection& c_;
  Kind kind_;
};

bool IsIdCharacter(char ch) {
  return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '-' || ch == '_';
}

constexpr std::size_t kShortestId = 8;
constexpr std::size_t kLongestId = 64;

}  // namespace

std::string RequestIdOf(const Form& form) {
  if (!form.Has("request_id")) return "";
  const std::string id = form.OptionalText("request_id", kLongestId);
  if (id.size() < kShortestId) throw BadInput("request_id too short");
  for (char ch : id)
    if (!IsIdCharacter(ch)) throw BadInput("request_id holds a character outside [0-9A-Za-z_-]");
  return id;
}

Reply AnswerOnce(Database& db, const std::string& requestId, const std::string& endpoint, const std::string& body,
                 std::int64_t now, const std::function<Reply(Database&)>& handle) {
  if (requestId.empty()) return handle(db);
  const std::string digest = Sha256Hex(endpoint + "\n" + body);
  // A handler's refusal (4xx) or failure (5xx) undoes its changes and is not kept: a repeat
  // tries again.
  struct Undone {
    Reply reply;
  };
  try {
    return db.Transaction([&](Connection& c) {
      auto kept = c.Exec("SELECT request_digest, status, body FROM request_answers WHERE request_id = $1", {requestId});
      if (!kept.rows.empty()) {
        if (kept.rows[0].Text(0) != digest)
          return Reply{409, Service::RefusalBody(409), endpoint + ": request_id reused for another request"};
        return Reply{static_cast<int>(kept.rows[0].Int(1)), kept.rows[0].Text(2), ""};
      }
      JoinedDatabase joined(c, db.kind());
      Reply reply = handle(joined);
      if (reply.status != 200) throw Undone{std::move(reply)};
      c.Exec(
          "INSERT INTO request_answers (request_id, request_digest, status, body, answered_at)"
          " VALUES ($1, $2, $3, $4, $5)",
          {requestId, digest, std::int64_t{reply.status}, reply.body, now});
      return reply;
    });
  } catch (Undone& undone) {
    return std::move(undone.reply);
  }
}

std::int64_t PruneAnswers(Database& db, std::int64_t before) {
  constexpr std::int64_t kBatch = 1000;
  // The key of the advisory lock that lets one process prune at a time.
  constexpr std::int64_t kPruneLock = 0x6c756d7601;
  const bool postgres = db.kind() == Database::Kind::PostgreSQL;
  std::int64_t pruned = 0;
  for (;;) {
    const std::int64_t n = db.Transaction([&](Connection& c) -> std::int64_t {
      if (postgres && c.Exec("SELECT pg_try_advisory_xact_lock($1)", {kPruneLock}).rows.at(0).Text(0) != "t") return -1;
      return c
          .Exec(
              "DELETE FROM request_answers WHERE request_id IN (SELECT request_id FROM request_answers"
              " WHERE answered_at < $1 ORDER BY answered_at LIMIT $2)",
              {before, kBatch})
          .affected;
    });
    if (n < 0) return pruned;
    pruned += n;
    if (n < kBatch) return pruned;
  }
}

}  // namespace service
