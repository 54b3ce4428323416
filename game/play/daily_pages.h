#pragma once
// The daily riddle on the main menu: its entry (a badge while today's riddle is unsolved, and
// the streak's flame with its number) and the calendar page of the month, in Gregorian or Solar
// Hijri months, with the solved days marked, past days playable without reward and a trophy
// when the whole month is solved.
#include <cstdint>
#include <string>
#include <vector>

#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"
#include "sdk/engine/ui.h"

namespace lumvero {

class CustomText;
class Server;

class DailyMenuEntry : public engine::Component {
 public:
  engine::Ref<engine::GameObject> badge;  // shown while today's riddle is unsolved
  engine::Ref<engine::Text> streakCount;  // the number on the flame
  engine::Ref<Server> server;             // the scene's, set in the scene

  void Start() override;
  void Refresh();
};

class DailyCalendarPage : public engine::Component {
 public:
  static constexpr int kCells = 42;    // six weeks, from Saturday
  engine::Ref<CustomText> todayLabel;  // today in both calendars
  engine::Ref<CustomText> monthLabel;
  engine::Ref<CustomText> kindLabel;                   // the other calendar's name, on its switch
  std::vector<engine::Ref<engine::GameObject>> cells;  // each: a Button, an Image, "Day" and "Mark"
  engine::Ref<engine::GameObject> trophy;
  engine::Ref<engine::Button> playToday;
  bool solarHijri = true;  // Solar Hijri months, else Gregorian

  void Start() override;
  void Refresh();
  void OnToggleCalendar();
  void OnClickCell(int cell);
  void OnPlayToday();

  // The day shown in a cell of today's month, or -1 for an empty cell.
  std::int64_t DayOfCell(int cell) const;
  // The first day of today's month and its number of days, in the shown calendar.
  std::int64_t MonthStart() const;
  int MonthLength() const;
  // Whether every day of today's month is solved.
  bool MonthComplete() const;

  // "14 Dey 1405" in the current language.
  static std::string SolarHijriText(std::int64_t day);
  static std::string GregorianText(std::int64_t day);

 private:
  void Play(std::int64_t day);
};

}  // namespace lumvero
