#pragma once
// The game service's endpoints, apart from HTTP: a form body in, a status code and a JSON
// body out. Bad input is refused with 4xx and leaves the database as it was.
#include <cstdint>
#include <string>

#include "server/core/clock.h"
#include "server/storage/database.h"

namespace service {

struct Settings {
  int videoAllowance = 5;      // rewarded videos per device and day
  int dailyRewardCoins = 25;   // coins of the daily reward
  int inviteGiftCoins = 100;   // coins for a new player who enters a friend's code
  int inviterCoins = 100;      // coins for the friend, per new player
  int leaderboardSize = 10;    // rows per board
  int dailyRiddleCoins = 30;   // coins for solving the daily riddle
  int dailyStreakBonus = 10;   // more coins for each day of the streak before today's
  int dailyStreakCap = 7;      // the streak's days that count for the bonus
};

struct Reply {
  int status = 200;       // HTTP status
  std::string body;       // JSON
  std::string logLine;    // not empty: why the request was refused or failed
};

class Service {
 public:
  Service(Database& db, Settings settings, Clock clock);

  // endpoint: the last part of the path ("Register", ...); body: the URL-encoded form; peer:
  // the client's address (limits some guesses per address; may be empty).
  Reply Handle(const std::string& endpoint, const std::string& body, const std::string& peer = "");
  static bool IsEndpoint(const std::string& endpoint);

  // {"status":false,"message":...} in the player's language.
  static std::string RefusalBody(int httpStatus, const std::string& language = "");

 private:
  Database& db_;
  Settings settings_;
  Clock clock_;
};

}  // namespace service
