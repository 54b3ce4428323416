// The daily riddle's pool and its endpoints "GetDailyRiddle" and "SolveDailyRiddle".
#include "server/core/daily.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>

#include "server/core/handlers.h"
#include "server/core/whole_file.h"

namespace service {
namespace {

namespace fs = std::filesystem;

std::string WithoutSpaces(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

// The code points of a UTF-8 text (already checked as UTF-8).
std::vector<char32_t> CodePoints(const std::string& s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = n == 1 ? b : b & (0xFF >> (n + 1));
    for (int k = 1; k < n && i + k < s.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(c);
    i += n;
  }
  return out;
}

// A streak that counts today: the streak of a solve today or yesterday, else none.
std::int64_t CurrentStreak(Connection& c, const std::string& id, std::int64_t today) {
  auto r = c.Exec("SELECT day, streak FROM daily_solves WHERE unique_id = $1 AND day >= $2 ORDER BY day DESC LIMIT 1",
                  {id, today - 1});
  return r.rows.empty() ? 0 : r.rows[0].Int(1);
}

Json DailyReply(bool status, const std::string& message, std::int64_t streak, std::int64_t coins) {
  Json r = Base(status, message);
  r["streak"] = streak;
  r["coins"] = coins;
  return r;
}

Json GetDailyRiddle(Context& x) {
  const std::string id = x.form.UniqueId();
  const std::int64_t today = x.Today().day;
  return x.db.WithConnection([&](Connection& c) {
    DailyRiddle riddle;
    if (!RiddleOfDay(c, today, riddle)) return DailyReply(false, x.Say(Text::DailyNoRiddle), 0, 0);
    const bool solved =
        !c.Exec("SELECT 1 FROM daily_solves WHERE unique_id = $1 AND day = $2", {id, today}).rows.empty();
    const std::int64_t streak = CurrentStreak(c, id, today);
    const auto& s = x.settings;
    Json r = DailyReply(true, "", streak,
                        solved ? 0 : DailyCoins(streak + 1, s.dailyRiddleCoins, s.dailyStreakBonus, s.dailyStreakCap));
    r["day"] = today;
    r["date"] = DateOfDay(today);
    r["riddle"] = riddle.number;
    r["card"] = riddle.card;
    r["solved"] = solved;
    return r;
  });
}

// Once per device and day. The day is today's, or yesterday's for a solve the device kept while
// offline; the same request sent again (its request_id) gets the first reply again.
Json SolveDailyRiddle(Context& x) {
  const std::string id = x.form.UniqueId();
  const std::int64_t day = x.form.Int("day", 0, 100'000'000);
  const std::string answer = WithoutSpaces(x.form.Text("answer", 256));
  const std::string requestId = x.form.OptionalText("request_id", 64);
  const std::int64_t today = x.Today().day;
  if (day != today && day != today - 1) return DailyReply(false, x.Say(Text::DailyNotToday), 0, 0);
  const auto& s = x.settings;
  return x.db.Serializable([&](Connection& c) {
    if (!IsRegistered(c, id)) return DailyReply(false, x.Say(Text::NotRegistered), 0, 0);
    DailyRiddle riddle;
    if (!RiddleOfDay(c, day, riddle)) return DailyReply(false, x.Say(Text::DailyNoRiddle), 0, 0);
    if (answer != riddle.answer) return DailyReply(false, x.Say(Text::DailyWrongAnswer), 0, 0);
    auto done =
        c.Exec("SELECT streak, coins, request_id FROM daily_solves WHERE unique_id = $1 AND day = $2", {id, day});
    if (!done.rows.empty()) {
      const Row& row = done.rows[0];
      const bool again = !requestId.empty() && row.Text(2) == requestId;
      return again ? DailyReply(true, x.Say(Text::DailySolved), row.Int(0), row.Int(1))
                   : DailyReply(false, x.Say(Text::DailyAlreadySolved), row.Int(0), 0);
    }
    auto before = c.Exec("SELECT streak FROM daily_solves WHERE unique_id = $1 AND day = $2", {id, day - 1});
    const std::int64_t streak = (before.rows.empty() ? 0 : before.rows[0].Int(0)) + 1;
    const std::int64_t coins = DailyCoins(streak, s.dailyRiddleCoins, s.dailyStreakBonus, s.dailyStreakCap);
    c.Exec(
        "INSERT INTO daily_solves (unique_id, day, number, streak, coins, request_id, solved_at)"
        " VALUES ($1, $2, $3, $4, $5, $6, $7)",
        {id, day, riddle.number, streak, coins, requestId, x.now});
    return DailyReply(true, x.Say(Text::DailySolved), streak, coins);
  });
}

}  // namespace

std::int64_t DailyPickIndex(std::int64_t day, std::int64_t poolSize) {
  if (poolSize <= 0) return -1;
  return ((day % poolSize) + poolSize) % poolSize;
}

std::int64_t DailyCoins(std::int64_t streak, int coins, int bonus, int cap) {
  const std::int64_t counted = std::clamp<std::int64_t>(streak, 1, std::max(cap, 1));
  return coins + bonus * (counted - 1);
}

std::string ReadDailyCard(const std::string& text, DailyRiddle& riddle) {
  if (!IsValidUtf8(text)) return "not UTF-8";
  const Json card = Json::parse(text, nullptr, false);
  if (!card.is_object()) return "not a JSON object";
  const std::string kind = card.value("kind", "");
  if (kind != "GameCard" && kind != "ExtendedGameCard") return "a riddle card is a GameCard or an ExtendedGameCard";
  if (!card.contains("level") || !card["level"].is_number_integer() || card["level"].get<std::int64_t>() < 1)
    return "no level number from 1";
  const Json t = card.value("text", Json::object());
  const auto field = [&](const char* name) {
    return t.contains(name) && t[name].is_string() ? t[name].get<std::string>() : "";
  };
  const std::string question = field("question"), keypad = field("keypad"), answer = WithoutSpaces(field("answer"));
  if (question.empty() || keypad.empty() || answer.empty()) return "a question, a keypad and an answer are needed";
  const auto keys = CodePoints(keypad);
  for (char32_t letter : CodePoints(answer))
    if (std::find(keys.begin(), keys.end(), letter) == keys.end()) return "the keypad cannot type the answer";
  riddle.number = card["level"].get<std::int64_t>();
  riddle.card = text;
  riddle.answer = answer;
  return "";
}

int LoadDailyPool(Database& db, const std::string& folder, std::string& error) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return -1;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("level_", 0) == 0 && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  if (ec) return error = folder + ": cannot be read", 0;
  std::map<std::int64_t, DailyRiddle> pool;
  for (const fs::path& file : files) {
    DailyRiddle riddle;
    if (const std::string why = ReadDailyCard(ReadWholeFile(file.string()).value_or(""), riddle); !why.empty())
      return error = file.string() + ": " + why, 0;
    if (riddle.number >= kFirstAddedRiddle)
      return error = file.string() + ": a shipped riddle's number is below 10001", 0;
    if (!pool.emplace(riddle.number, riddle).second) return error = file.string() + ": a second card of its number", 0;
  }
  const auto now = static_cast<std::int64_t>(std::time(nullptr));
  db.Transaction([&](Connection& c) {
    for (const auto& [number, r] : pool)
      c.Exec(
          "INSERT INTO daily_riddles (number, card, answer, shipped, added_at) VALUES ($1, $2, $3, 1, $4)"
          " ON CONFLICT (number) DO UPDATE SET card = excluded.card, answer = excluded.answer, shipped = 1",
          {number, r.card, r.answer, now});
  });
  return static_cast<int>(pool.size());
}

std::string DefaultDailyPool() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path installed = self.parent_path().parent_path() / "share" / "lumvero" / "assets" / "daily";
    if (fs::is_directory(installed, ec)) return installed.string();
  }
  return LUMVERO_SOURCE_DAILY_POOL;
}

bool RiddleOfDay(Connection& c, std::int64_t day, DailyRiddle& riddle) {
  auto r = c.Exec(
      "SELECT r.number, r.card, r.answer FROM daily_schedule s JOIN daily_riddles r ON r.number = s.number"
      " WHERE s.day = $1",
      {day});
  if (r.rows.empty()) {
    const std::int64_t size = c.Exec("SELECT COUNT(*) FROM daily_riddles WHERE shipped = 1").rows.at(0).Int(0);
    if (size == 0) return false;
    r = c.Exec("SELECT number, card, answer FROM daily_riddles WHERE shipped = 1 ORDER BY number LIMIT 1 OFFSET $1",
               {DailyPickIndex(day, size)});
    if (r.rows.empty()) return false;
  }
  riddle = {r.rows[0].Int(0), r.rows[0].Text(1), r.rows[0].Text(2)};
  return true;
}

void CopyDailySolves(Connection& c, const std::string& from, const std::string& to) {
  c.Exec(
      "INSERT INTO daily_solves (unique_id, day, number, streak, coins, request_id, solved_at)"
      " SELECT $2, day, number, streak, coins, request_id, solved_at FROM daily_solves WHERE unique_id = $1"
      " ON CONFLICT DO NOTHING",
      {from, to});
}

void AddDailyHandlers(std::map<std::string, Handler>& t) {
  t["GetDailyRiddle"] = GetDailyRiddle;
  t["SolveDailyRiddle"] = SolveDailyRiddle;
}

}  // namespace service
