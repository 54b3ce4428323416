#pragma once
// DownloadProgressBar: shows the season-music download in flight — a caption and a bar that
// fills as the bytes arrive (growing and starting over when the size is not known) — and hides itself
// when nothing downloads.
#include <cstddef>
#include <string>

#include "game/audio/data_downloader.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"
#include "sdk/engine/ui.h"
#include "sdk/rtl/rtl_text_mesh.h"

namespace lumvero {

class DownloadProgressBar : public engine::Component {
 public:
  engine::Ref<DataDownloader> downloader;  // set in the scene
  engine::Ref<engine::GameObject> panel;   // shown while a download runs
  engine::Ref<engine::Image> fill;         // its fillAmount follows the download
  engine::Ref<rtl::RtlTextMesh> label;     // "دریافت موسیقی" and the percentage

  // The fraction shown for this much of that many bytes (total < 0: not known).
  static float Fraction(std::size_t received, long long total);
  // The caption: the words, then the percentage in Persian digits when the total is known.
  static std::string Caption(std::size_t received, long long total);

  void Start() override;
  void Update() override;

 private:
  void Show(bool shown);
  std::string shownCaption_;
  float sweep_ = 0;
};

}  // namespace lumvero
