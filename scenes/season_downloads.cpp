#include "scenes/season_downloads.h"

#include "game/service/http_post.h"
#include "game/service/server.h"
#include "sdk/engine/core/scene.h"
#include "sdk/engine/ui.h"
#include "sdk/rtl/rtl_text_mesh.h"

namespace lumvero::scenes {

std::vector<std::string> DownloadedSeasonMusic(const PlaySounds& sounds) {
  std::vector<std::string> names;
  for (const engine::ClipRef& clip : sounds.seasonMusic) names.push_back(clip ? clip->name : "");
  return names;
}

DataDownloader* AddSeasonDownloads(SeasonChanger& changer, engine::GameObject& canvas, const Box& box,
                                   const GameContent& content, Server* server) {
  if (content.seasonDownloads.empty()) return nullptr;
  engine::GameObject& holder = engine::GameObject::Create("DataDownloader");
  if (!server) {
    auto& post = holder.AddComponent<HttpPost>();
    server = &holder.AddComponent<Server>();
    server->post = &post;
  }
  auto& downloader = holder.AddComponent<DataDownloader>();
  downloader.server = server;
  downloader.baseUrl = content.bundleHost;
  changer.downloader = &downloader;
  changer.downloadedClips = content.seasonDownloads;

  // A cream plate with a caption and a gold bar in a teal well, shown only while a bundle arrives.
  engine::GameObject& card = Panel("DownloadProgress", canvas, box, engine::Color::white(), "ui/name_plate").gameObject();
  card.GetComponent<engine::Image>()->raycastTarget = false;
  // Both inside the plate's straight middle (its ends are pointed) and its inner rim.
  const Box barBox = At(0, -box.sizeDelta.y * 0.19f, box.sizeDelta.x * 0.68f, box.sizeDelta.y * 0.2f);
  engine::Text& caption =
      RtlLabel("Caption", card, At(0, box.sizeDelta.y * 0.15f, box.sizeDelta.x * 0.72f, box.sizeDelta.y * 0.34f), "", 38);
  caption.color = engine::Color{0.36f, 0.22f, 0.05f, 1};
  Panel("Track", card, barBox, engine::Color::white(), "ui/progress_track").raycastTarget = false;
  engine::Image& fill = Panel("Fill", card, barBox, engine::Color::white(), "ui/progress_fill");
  fill.raycastTarget = false;
  fill.fillAmount = 0;

  auto& bar = holder.AddComponent<DownloadProgressBar>();
  bar.downloader = &downloader;
  bar.panel = &card;
  bar.fill = &fill;
  bar.label = dynamic_cast<rtl::RtlTextMesh*>(&caption);
  card.SetActive(false);
  // Over the popups (it is news of the whole game, and takes no taps), under the scene fader.
  for (int i = 0; i < canvas.childCount(); ++i) {
    if (canvas.GetChild(i).name() == "Fader" && i < card.GetSiblingIndex()) {
      card.SetSiblingIndex(i);
      break;
    }
  }
  return &downloader;
}

}  // namespace lumvero::scenes
