#pragma once
// DailyPlay: the daily riddle being played in the play scene. The menu's calendar picks a day's
// riddle from the pool and makes it the active card; the level controller asks whether the card
// it plays is that riddle, and hands its solve here: today's riddle pays its coins (more on a
// streak) once, a past day of the month is only marked, and the service hears of the solve.
#include <cstdint>
#include <memory>
#include <string>

#include "game/content/card_loader.h"
#include "game/progress/daily_streak.h"
#include "game/service/http_post.h"

namespace lumvero {

class IGameCard;
class Server;

class DailyPlay {
 public:
  // The shipped pool (owned by the caller, alive while scenes are loaded) and the coin settings.
  static void SetPool(const CardSet* pool);
  static const CardSet* Pool();
  static DailySettings settings;

  // Today's day number in the service's calendar, from the device clock.
  static std::int64_t Today();
  // The riddle of a day: the one the service served for it, else the pool's; nullptr without.
  static const GameCard* RiddleOf(std::int64_t day);
  // The service's reply of "GetDailyRiddle": its riddle becomes the day's (when it is another
  // than the pool's, as an operator may schedule), and its streak is taken when it is newer
  // than this device's (a restore or a move to this device). False for a reply not usable.
  static bool TakeServiceReply(const ServiceReply& reply);

  // Makes the riddle of day (today, or a past day of today's month) the active card; false when
  // there is none or the day cannot be played.
  static bool Begin(std::int64_t day);
  // Whether the card is the daily riddle being played.
  static bool IsPlaying(const IGameCard* card);
  static bool IsPlaying();
  static std::int64_t PlayingDay();
  // The riddle was solved: the coins credited (0 for a past day or a second solve).
  static int Solved(Server* server);
  static void End();
};

}  // namespace lumvero
