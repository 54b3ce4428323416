#include "game/progress/daily_streak.h"

#include <cstdlib>
#include <sstream>

#include "game/progress/daily_calendar.h"
#include "game/progress/state.h"
#include "game/progress/wallet.h"
#include "sdk/engine/prefs.h"

namespace lumvero {
namespace {

using engine::PlayerPrefs;

// Day numbers are kept as text, like the list of solved days; -1 when absent.
std::int64_t GetDay(const char* key) {
  const std::string text = PlayerPrefs::GetString(key, "");
  char* end = nullptr;
  const long long day = std::strtoll(text.c_str(), &end, 10);
  return text.empty() || *end || day < 0 ? -1 : day;
}
void SetDay(const char* key, std::int64_t day) { PlayerPrefs::SetString(key, std::to_string(day)); }

// The solved days kept: this many days back, enough for the calendar's month.
constexpr std::int64_t kKeptDays = 400;

void MarkSolved(std::int64_t day, std::int64_t today) {
  std::set<std::int64_t> days = DailyStreak::SolvedDays();
  days.insert(day);
  std::string text;
  for (std::int64_t d : days)
    if (d > today - kKeptDays) text += (text.empty() ? "" : ",") + std::to_string(d);
  PlayerPrefs::SetString(DailyStreak::kSolvedKey, text);
}

}  // namespace

int DailyStreak::Current(std::int64_t today) {
  const std::int64_t last = GetDay(kLastDayKey);
  if (last < 0 || last < today - 1 || last > today) return 0;
  return PlayerPrefs::GetInt(kStreakKey, 0);
}

bool DailyStreak::IsSolved(std::int64_t day) { return SolvedDays().count(day) != 0; }

std::set<std::int64_t> DailyStreak::SolvedDays() {
  std::set<std::int64_t> days;
  std::istringstream in(PlayerPrefs::GetString(kSolvedKey, ""));
  std::string part;
  while (std::getline(in, part, ','))
    if (!part.empty() && part.size() < 10 && part.find_first_not_of("0123456789") == std::string::npos)
      days.insert(std::stoll(part));
  return days;
}

// Today's solve pays when today is not solved and the clock has not gone back.
static bool Pays(std::int64_t today) {
  return !DailyStreak::IsSolved(today) && today >= GetDay(DailyStreak::kLatestSeenKey) &&
         today > GetDay(DailyStreak::kLastDayKey);
}

int DailyStreak::CoinsFor(std::int64_t today, const DailySettings& s) {
  return Pays(today) ? DailyCoins(Current(today) + 1, s.coins, s.bonus, s.cap) : 0;
}

int DailyStreak::RecordSolve(std::int64_t today, const DailySettings& s) {
  if (!Pays(today)) return 0;
  const int coins = CoinsFor(today, s);
  const int streak = Current(today) + 1;
  wallet::Pay(wallet::Payment(coins).Recording([&] {
    PlayerPrefs::SetInt(kStreakKey, streak);
    SetDay(kLastDayKey, today);
    SetDay(kLatestSeenKey, today);
    MarkSolved(today, today);
  }));
  return coins;
}

void DailyStreak::RecordPastDay(std::int64_t day, std::int64_t today) {
  if (day < today) MarkSolved(day, today);
}

void DailyStreak::SeeDay(std::int64_t today) {
  if (today > GetDay(kLatestSeenKey)) SetDay(kLatestSeenKey, today);
}

void DailyStreak::Restore(int streak, std::int64_t lastDay) {
  if (lastDay <= GetDay(kLastDayKey) || streak <= 0) return;
  PlayerPrefs::Transaction([&] {
    PlayerPrefs::SetInt(kStreakKey, streak);
    SetDay(kLastDayKey, lastDay);
    MarkSolved(lastDay, lastDay);
  });
}

}  // namespace lumvero
