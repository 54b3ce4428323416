#pragma once
// The operators' web console, served on its own address beside the players' one: signing in,
// a dashboard, finding and helping a player, leaderboards, the daily riddle's schedule, settings,
// music bundles, operator accounts and the audit trail. Pages are HTML rendered here (no
// scripts) with one stylesheet; every change is a POST that carries its session's token and is
// written to the audit trail.
#include "server/console/sessions.h"
#include "server/console/sign_in.h"
#include "server/core/clock.h"
#include "server/http/metrics.h"
#include "server/http/routes.h"
#include "server/storage/database.h"

namespace service::console {

struct ConsoleOptions {
  Clock clock;
  SessionTimes times;
  Lockout lockout;
};

class Console {
 public:
  Console(Database& db, const Metrics& metrics, ConsoleOptions options);

  // Runs on a database worker.
  HttpReply Handle(const HttpRequest& request) const;

 private:
  HttpReply Route(const HttpRequest& request) const;
  HttpReply SignInPage(const HttpRequest& request, std::int64_t now) const;
  HttpReply SignInPost(const HttpRequest& request, std::int64_t now) const;

  Database& db_;
  const Metrics& metrics_;
  ConsoleOptions options_;
  Sessions sessions_;
};

}  // namespace service::console
