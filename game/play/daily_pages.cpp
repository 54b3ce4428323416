#include "game/play/daily_pages.h"

#include "game/play/daily_play.h"
#include "game/progress/daily_calendar.h"
#include "game/progress/daily_streak.h"
#include "game/progress/utility.h"
#include "game/screens/scene_fader.h"
#include "game/service/server.h"
#include "game/text/custom_text.h"
#include "sdk/engine/bind.h"
#include "sdk/engine/core/scene.h"
#include "sdk/l10n/localization_manager.h"

namespace lumvero {
namespace {

constexpr engine::Color kSolved{0.30f, 0.67f, 0.35f, 1};
constexpr engine::Color kToday{1.0f, 0.83f, 0.32f, 1};
constexpr engine::Color kOpen{1, 1, 1, 1};
constexpr engine::Color kLater{0.85f, 0.85f, 0.85f, 0.6f};

std::string Term(const std::string& term) { return l10n::LocalizationManager::GetTranslation(term); }

std::string MonthName(bool solarHijri, int month) {
  return Term(std::string(solarHijri ? "month_sh_" : "month_g_") + std::to_string(month));
}

}  // namespace

void DailyMenuEntry::Start() {
  DailyPlay::End();  // back on the menu, no daily riddle is being played
  DailyStreak::SeeDay(DailyPlay::Today());
  Refresh();
  // The service's riddle of the day and this device's streak there.
  if (!server || !Utility::HasInternet()) return;
  server->GetDailyRiddle(engine::Bind(*this, [](DailyMenuEntry& entry, const ServiceReply& reply) {
    if (DailyPlay::TakeServiceReply(reply)) entry.Refresh();
  }));
}

void DailyMenuEntry::Refresh() {
  const std::int64_t today = DailyPlay::Today();
  if (badge) badge->SetActive(DailyPlay::RiddleOf(today) && !DailyStreak::IsSolved(today));
  if (streakCount) streakCount->text = std::to_string(DailyStreak::Current(today));
}

void DailyCalendarPage::Start() {
  const std::string language = l10n::LocalizationManager::CurrentLanguage();
  solarHijri = language.empty() || language == "Persian" || language == "Fazari";
  Refresh();
}

std::string DailyCalendarPage::SolarHijriText(std::int64_t day) {
  const CivilDate d = SolarHijriOfDay(day);
  return std::to_string(d.day) + " " + MonthName(true, d.month) + " " + std::to_string(d.year);
}

std::string DailyCalendarPage::GregorianText(std::int64_t day) {
  const CivilDate d = GregorianOfDay(day);
  return std::to_string(d.day) + " " + MonthName(false, d.month) + " " + std::to_string(d.year);
}

std::int64_t DailyCalendarPage::MonthStart() const {
  const std::int64_t today = DailyPlay::Today();
  if (solarHijri) {
    const CivilDate d = SolarHijriOfDay(today);
    return DayOfSolarHijri({d.year, d.month, 1});
  }
  const CivilDate d = GregorianOfDay(today);
  return DayOfGregorian({d.year, d.month, 1});
}

int DailyCalendarPage::MonthLength() const {
  const std::int64_t today = DailyPlay::Today();
  if (solarHijri) {
    const CivilDate d = SolarHijriOfDay(today);
    return DaysInSolarHijriMonth(d.year, d.month);
  }
  const CivilDate d = GregorianOfDay(today);
  return DaysInGregorianMonth(d.year, d.month);
}

std::int64_t DailyCalendarPage::DayOfCell(int cell) const {
  const std::int64_t start = MonthStart();
  const int offset = static_cast<int>(((start + 5) % 7 + 7) % 7);  // days from Saturday (day 2 was one)
  const int index = cell - offset;
  return index >= 0 && index < MonthLength() ? start + index : -1;
}

bool DailyCalendarPage::MonthComplete() const {
  const std::set<std::int64_t> solved = DailyStreak::SolvedDays();
  for (std::int64_t day = MonthStart(); day < MonthStart() + MonthLength(); ++day)
    if (!solved.count(day)) return false;
  return true;
}

void DailyCalendarPage::Refresh() {
  const std::int64_t today = DailyPlay::Today();
  if (todayLabel)
    todayLabel->SetText(solarHijri ? SolarHijriText(today) + "  |  " + GregorianText(today)
                                   : GregorianText(today) + "  |  " + SolarHijriText(today));
  if (monthLabel) {
    const CivilDate d = solarHijri ? SolarHijriOfDay(today) : GregorianOfDay(today);
    monthLabel->SetText(MonthName(solarHijri, d.month) + " " + std::to_string(d.year));
  }
  if (kindLabel) kindLabel->SetText(Term(solarHijri ? "daily_gregorian" : "daily_solar_hijri"));
  const std::set<std::int64_t> solved = DailyStreak::SolvedDays();
  for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
    engine::GameObject* cell = cells[static_cast<std::size_t>(i)].get();
    if (!cell) continue;
    const std::int64_t day = DayOfCell(i);
    cell->SetActive(day >= 0);
    if (day < 0) continue;
    if (auto* text = cell->Child("Day").GetComponent<engine::Text>())
      text->text = std::to_string(day - MonthStart() + 1);
    cell->Child("Mark").SetActive(solved.count(day) != 0);
    if (auto* image = cell->GetComponent<engine::Image>())
      image->color = solved.count(day) ? kSolved : day == today ? kToday : day < today ? kOpen : kLater;
    if (auto* button = cell->GetComponent<engine::Button>()) button->interactable = day <= today;
  }
  if (trophy) trophy->SetActive(MonthComplete());
  if (playToday) playToday->interactable = DailyPlay::RiddleOf(today) != nullptr;
}

void DailyCalendarPage::OnToggleCalendar() {
  solarHijri = !solarHijri;
  Refresh();
}

void DailyCalendarPage::OnClickCell(int cell) {
  const std::int64_t day = DayOfCell(cell);
  if (day >= 0) Play(day);
}

void DailyCalendarPage::OnPlayToday() { Play(DailyPlay::Today()); }

void DailyCalendarPage::Play(std::int64_t day) {
  if (!DailyPlay::Begin(day)) return;
  if (SceneFader* fader = SceneFader::Find()) fader->FadeTo("Game Scene");
}

}  // namespace lumvero
