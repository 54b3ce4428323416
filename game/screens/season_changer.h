#pragma once
// Season skins: each scene's season changer shows the artwork of the player's season and hands
// the season's music to the surviving music player.
#include <string>
#include <vector>

#include "game/audio/data_downloader.h"
#include "sdk/engine/audio.h"
#include "sdk/engine/core/game_object.h"

namespace lumvero {

class ISeasonChanger {
 public:
  virtual ~ISeasonChanger() = default;
  virtual void UpdateScene() = 0;
  virtual void UpdateMusic() = 0;
};

class SeasonChanger : public engine::Component, public ISeasonChanger {
 public:
  std::vector<engine::ClipRef> clips;  // this scene's music, index 0 first
  // Music that comes from downloaded bundles: where downloadedClips[index] names a clip and a
  // downloader is set, PlayClip plays that clip from its bundle, and clips[index] only when the
  // bundle cannot be had.
  engine::Ref<DataDownloader> downloader;
  std::vector<std::string> downloadedClips;

  void UpdateScene() override {}
  void UpdateMusic() override {}

  // Starts clips[index] on the music player's music source, unless that source already holds
  // the clip: then the music plays on without a restart. An index outside clips plays nothing.
  void PlayClip(int index);
  // Starts clip on the music player unless it already holds it.
  static void StartMusic(const engine::ClipRef& clip);

  // index clamped to 0 .. count - 1, for choices from a list of count entries (count > 0).
  static int ClampIndex(int index, int count);
};

}  // namespace lumvero
