#include "scenes/season_downloads.h"

#include "game/service/http_post.h"
#include "game/service/server.h"
#include "sdk/engine/scene.h"
#include "sdk/engine/ui.h"
#include "sdk/rtl/rtl_text_mesh.h"

namespace lumvero::scenes {

std::vector<std::string> DownloadedSeasonMusic(const PlaySounds& sounds) {
  std::vector<std::string> names;
  for (const engine::ClipRef& clip : sounds.seasonMusic) names.push_back(clip ? clip->name : "");
  return names;
}

DataDownloader* AddSeasonDownloads(SeasonChanger& changer, engine::GameObject& canvas, const Box& box,
                                   const GameContent& content) {
  if (content.seasonDownloads.empty()) return nullptr;
  engine::GameObject& holder = engine::GameObject::Create("DataDownloader");
  Server* server = engine::FindObjectOfType<Server>(true);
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
  const float width = box.size.x, height = box.size.y;
  engine::Text& caption = RtlLabel("Caption", card, At(0, height * 0.17f, width - 80, height * 0.42f), "", 40);
  caption.color = engine::Color{0.36f, 0.22f, 0.05f, 1};
  Panel("Track", card, At(0, -height * 0.2f, width - 90, 44), engine::Color::white(), "ui/progress_track")
      .raycastTarget = false;
  engine::Image& fill =
      Panel("Fill", card, At(0, -height * 0.2f, width - 90, 44), engine::Color::white(), "ui/progress_fill");
  fill.raycastTarget = false;
  fill.fillAmount = 0;

  auto& bar = holder.AddComponent<DownloadProgressBar>();
  bar.downloader = &downloader;
  bar.panel = &card;
  bar.fill = &fill;
  bar.label = dynamic_cast<rtl::RtlTextMesh*>(&caption);
  card.SetActive(false);
  // Under the popups and the fader, when the canvas has them.
  for (const char* above : {"Popups", "Fader"}) {
    for (int i = 0; i < canvas.childCount(); ++i) {
      if (canvas.GetChild(i).name() == above && i < card.GetSiblingIndex()) {
        card.SetSiblingIndex(i);
        break;
      }
    }
  }
  return &downloader;
}

}  // namespace lumvero::scenes
