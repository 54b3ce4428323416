// PostgreSQL back end through libpq: a pool of connections, statements prepared and planned once
// per connection, parameters always sent apart from the SQL text.
#include <libpq-fe.h>

#include <string>
#include <unordered_map>

#include "server/storage/database.h"
#include "server/storage/pool.h"

namespace service {
namespace {

constexpr unsigned kInt8Oid = 20;

// Sole owner of a libpq result, so it is cleared even when Check throws. Copying is forbidden
// because two owners would clear the same result twice.
class PgResult {
 public:
  explicit PgResult(PGresult* r) : r_(r) {}
  ~PgResult() { PQclear(r_); }
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;
  PGresult* get() const { return r_; }

 private:
  PGresult* r_;
};

class PostgresConnection : public Connection {
 public:
  explicit PostgresConnection(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
      std::string why = conn_ ? PQerrorMessage(conn_) : "out of memory";
      PQfinish(conn_);
      throw DatabaseError("cannot connect to PostgreSQL: " + why);
    }
    Run("SET client_min_messages TO warning");
    // The service's statements are prepared once and their best plans do not depend on the
    // values they are given (keys and ranges of indexes), so one generic plan serves every call;
    // left to choose, PostgreSQL plans the larger ones (the leaderboards') again at every call.
    Run("SET plan_cache_mode TO force_generic_plan");
  }
  ~PostgresConnection() override { PQfinish(conn_); }

  // Prepares the statement on its first use on this connection, then sends the parameters as text:
  // 42 goes out as "42". Any database error surfaces as a DatabaseError from Check.
  Result Exec(const std::string& sql, const Params& params) override {
    const std::string& name = Prepare(sql, params);
    std::vector<std::string> texts(params.size());
    // Entries start as null pointers, which libpq sends as SQL NULL, so a parameter that is
    // neither number nor string needs no branch. The pointers refer into texts and params; texts
    // has its full size from the start, because growing it could move the strings.
    std::vector<const char*> values(params.size(), nullptr);
    for (std::size_t i = 0; i < params.size(); ++i) {
      if (auto* n = std::get_if<std::int64_t>(&params[i])) {
        texts[i] = std::to_string(*n);
        values[i] = texts[i].c_str();
      } else if (auto* s = std::get_if<std::string>(&params[i])) {
        values[i] = s->c_str();
      }
    }
    PgResult r(PQexecPrepared(conn_, name.c_str(), static_cast<int>(values.size()), values.data(), nullptr,
                              nullptr, 0));
    Check(r.get(), sql);
    return Read(r.get());
  }

  void Begin() override { Run("BEGIN"); }
  void BeginSerializable() override { Run("BEGIN ISOLATION LEVEL SERIALIZABLE"); }
  void Commit() override { Run("COMMIT"); }
  void Rollback() override { Run("ROLLBACK"); }
  bool Broken() const override { return PQstatus(conn_) != CONNECTION_OK; }

 private:
  // Statements are prepared with the parameter types of their first use: whole numbers as
  // bigint, texts left for the server to infer from the column.
  const std::string& Prepare(const std::string& sql, const Params& params) {
    // The SQL text is the key, so values belong in parameters: text with values pasted in would
    // add a new prepared statement for each value.
    if (auto it = names_.find(sql); it != names_.end()) return it->second;
    // Entries are not removed, so the map's size gives an unused name: s0, then s1. A failed
    // prepare adds no entry, and its number is used again.
    std::string name = "s" + std::to_string(names_.size());
    std::vector<unsigned> types(params.size(), 0);
    for (std::size_t i = 0; i < params.size(); ++i)
      if (std::holds_alternative<std::int64_t>(params[i])) types[i] = kInt8Oid;
    PgResult r(PQprepare(conn_, name.c_str(), sql.c_str(), static_cast<int>(types.size()), types.data()));
    Check(r.get(), sql);
    return names_.emplace(sql, name).first->second;
  }

  void Run(const char* sql) {
    PgResult r(PQexec(conn_, sql));
    Check(r.get(), sql);
  }

  void Check(PGresult* r, const std::string& sql) {
    ExecStatusType s = PQresultStatus(r);
    if (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK) return;
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    // 40001: serialization failure; 40P01: deadlock detected.
    const bool conflict = state && (std::string(state) == "40001" || std::string(state) == "40P01");
    throw DatabaseError(std::string(PQerrorMessage(conn_)) + " in: " + sql, conflict);
  }

  static Result Read(PGresult* r) {
    Result result;
    int rows = PQntuples(r), cols = PQnfields(r);
    result.rows.reserve(rows);
    for (int i = 0; i < rows; ++i) {
      Row row;
      row.columns.reserve(cols);
      for (int j = 0; j < cols; ++j) {
        // PQgetvalue returns an empty string for NULL, so without this test NULL and '' would look
        // the same.
        if (PQgetisnull(r, i, j))
          row.columns.emplace_back(std::nullopt);
        else
          row.columns.emplace_back(std::string(PQgetvalue(r, i, j), PQgetlength(r, i, j)));
      }
      result.rows.push_back(std::move(row));
    }
    // The count arrives as text: "3" becomes 3. Commands such as CREATE TABLE give an empty
    // string, which std::stoll would reject, hence the 0.
    const char* tuples = PQcmdTuples(r);
    result.affected = tuples && *tuples ? std::stoll(tuples) : 0;
    return result;
  }

  PGconn* conn_;
  // Maps SQL text to statement name. It is kept per connection because a prepared statement exists
  // only in the server session that made it.
  std::unordered_map<std::string, std::string> names_;
};

class PostgresDatabase : public Database {
 public:
  // The factory captures this to read url_, so the object must stay at one address; OpenPostgres
  // keeps it on the heap.
  explicit PostgresDatabase(std::string url)
      : url_(std::move(url)), pool_([this] { return std::make_unique<PostgresConnection>(url_); }) {
    Release(Acquire());  // fails here, at start, when the server cannot be reached
  }
  Kind kind() const override { return Kind::PostgreSQL; }

 protected:
  std::unique_ptr<Connection> Acquire() override { return pool_.Take(); }
  void Release(std::unique_ptr<Connection> c) override { pool_.Give(std::move(c)); }

 private:
  std::string url_;
  ConnectionPool pool_;
};

}  // namespace

std::unique_ptr<Database> OpenPostgres(const std::string& url) { return std::make_unique<PostgresDatabase>(url); }

}  // namespace service
