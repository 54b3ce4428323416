#include "game/play/daily_play.h"

#include "game/content/card_json.h"
#include "game/content/utf16.h"
#include "game/progress/daily_calendar.h"
#include "game/progress/daily_pool.h"
#include "game/progress/state.h"
#include "game/service/server.h"
#include "sdk/engine/json.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/wall_clock.h"

namespace lumvero {
namespace {

struct Session {
  const CardSet* pool = nullptr;
  std::unique_ptr<GameCard> served;  // the service's riddle of servedDay
  std::int64_t servedDay = -1;
  const GameCard* card = nullptr;  // the riddle being played
  std::int64_t day = -1;
};

Session& Current() {
  static Session session;
  return session;
}

// Whether a day can be played: today, or a day before it in today's month of either calendar.
bool Playable(std::int64_t day, std::int64_t today) {
  if (day > today) return false;
  const CivilDate g = GregorianOfDay(today), s = SolarHijriOfDay(today);
  return day >= DayOfGregorian({g.year, g.month, 1}) || day >= DayOfSolarHijri({s.year, s.month, 1});
}

}  // namespace

DailySettings DailyPlay::settings;

void DailyPlay::SetPool(const CardSet* pool) { Current().pool = pool; }
const CardSet* DailyPlay::Pool() { return Current().pool; }

std::int64_t DailyPlay::Today() { return DailyDayOf(engine::WallClock::Now()); }

const GameCard* DailyPlay::RiddleOf(std::int64_t day) {
  if (Current().served && Current().servedDay == day) return Current().served.get();
  return Current().pool ? PickDailyRiddle(*Current().pool, day) : nullptr;
}

bool DailyPlay::TakeServiceReply(const ServiceReply& reply) {
  const engine::Json* document = reply.Document();
  if (!document) return false;
  const engine::Json& j = *document;
  if (!j.is_object() || !j.value("status", false) || !j.contains("day") || !j["day"].is_number_integer()) return false;
  const std::int64_t day = j["day"].get<std::int64_t>();
  const int streak = j.value("streak", 0);
  if (streak > 0) DailyStreak::Restore(streak, j.value("solved", false) ? day : day - 1);
  const std::string text = j.contains("card") && j["card"].is_string() ? j["card"].get<std::string>() : "";
  std::vector<std::string> problems;
  std::unique_ptr<GameCard> card = text.empty() ? nullptr : CardFromText(text, "daily riddle", problems);
  if (!card || !problems.empty() || !CheckCard(*card, "daily riddle").empty()) return false;
  // The pool's own card keeps its narration.
  const GameCard* pooled = Current().pool ? PickDailyRiddle(*Current().pool, day) : nullptr;
  if (pooled && pooled->level == card->level && pooled->text.answer == card->text.answer) return true;
  if (Current().card == Current().served.get() && Current().card) return true;  // being played
  Current().served = std::move(card);
  Current().servedDay = day;
  return true;
}

bool DailyPlay::Begin(std::int64_t day) {
  const GameCard* card = RiddleOf(day);
  if (!card || !Playable(day, Today())) return false;
  Current().card = card;
  Current().day = day;
  // The card is read only; the active card is handed around as the interface.
  State::set_ActiveGameCard(const_cast<GameCard*>(card));
  engine::Debug::Log("daily riddle of day " + std::to_string(day));
  return true;
}

bool DailyPlay::IsPlaying(const IGameCard* card) { return card && card == Current().card; }
bool DailyPlay::IsPlaying() { return Current().card != nullptr; }
std::int64_t DailyPlay::PlayingDay() { return Current().day; }

int DailyPlay::Solved(Server* server) {
  const std::int64_t day = Current().day, today = Today();
  if (!Current().card) return 0;
  if (day != today) {
    DailyStreak::RecordPastDay(day, today);
    return 0;
  }
  const int coins = DailyStreak::RecordSolve(today, settings);
  if (coins > 0 && server) server->SolveDailyRiddle(day, ToUtf8(Current().card->text.answer));
  return coins;
}

void DailyPlay::End() {
  if (Current().card) State::set_ActiveGameCard(nullptr);
  Current().card = nullptr;
  Current().day = -1;
}

}  // namespace lumvero
