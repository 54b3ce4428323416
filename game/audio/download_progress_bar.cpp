#include "game/audio/download_progress_bar.h"

#include <algorithm>
#include <cmath>

#include "game/text/text_direction.h"
#include "sdk/engine/core/engine.h"
#include "sdk/l10n/localization_manager.h"

namespace lumvero {

namespace {
constexpr float kSweepPiece = 0.25f;  // the least of the bar lit while the size is unknown

// The percentage as the language writes it: Persian digits and sign in a right-to-left language.
std::string Percent(int n) {
  if (!InterfaceIsRightToLeft()) return std::to_string(n) + "%";
  static const char* digits[] = {"۰", "۱", "۲", "۳", "۴", "۵", "۶", "۷", "۸", "۹"};
  std::string out;
  for (char c : std::to_string(n)) out += digits[c - '0'];
  return out + "٪";
}
}  // namespace

float DownloadProgressBar::Fraction(std::size_t received, long long total) {
  if (total <= 0) return -1;
  return std::clamp(static_cast<float>(static_cast<double>(received) / static_cast<double>(total)), 0.0f, 1.0f);
}

std::string DownloadProgressBar::Caption(std::size_t received, long long total) {
  const float f = Fraction(received, total);
  const std::string words = l10n::LocalizationManager::GetTranslation("music_download");
  if (f < 0) return words + "…";
  return words + " " + Percent(static_cast<int>(std::floor(f * 100)));
}

void DownloadProgressBar::Start() { Show(downloader && !downloader->downloadingBundle().empty()); }

void DownloadProgressBar::Show(bool shown) {
  if (panel && panel->activeSelf() != shown) panel->SetActive(shown);
}

void DownloadProgressBar::Update() {
  const bool busy = downloader && !downloader->downloadingBundle().empty();
  Show(busy);
  if (!busy) return;
  const std::size_t received = downloader->downloadedBytes();
  const long long total = downloader->expectedBytes();
  float f = received == 0 ? 0.0f : Fraction(received, total);  // nothing yet: empty, whatever the size
  if (f < 0) {  // bytes without a size: a fill that grows and starts over
    // Half a bar per second, wrapping at 1: sweep_ at 0.9 and a frame of 0.4 s make 1.1, which
    // wraps to 0.1 and lights 0.35 of the bar.
    sweep_ = std::fmod(sweep_ + engine::Time::deltaTime * 0.5f, 1.0f);
    f = std::min(1.0f, sweep_ + kSweepPiece);
  }
  if (fill) fill->fillAmount = f;
  const std::string caption = Caption(received, total);
  if (label && caption != shownCaption_) {
    label->SetText(caption);
    shownCaption_ = caption;
  }
}

}  // namespace lumvero
