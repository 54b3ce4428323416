#pragma once
// The season music that comes from downloaded bundles, bound into a scene: the downloader, the
// season changer's downloaded clips, and the download's progress bar in the game's look.
#include "game/audio/data_downloader.h"
#include "game/audio/download_progress_bar.h"
#include "game/screens/season_changer.h"
#include "scenes/game_scene.h"
#include "scenes/layout.h"
#include "sdk/engine/core/game_object.h"

namespace lumvero::scenes {

// Does nothing when the content downloads no season music. Otherwise adds "DataDownloader"
// (with the scene's service client `server`, or a queue and client of its own without one),
// binds it to the changer, and puts the progress card "DownloadProgress" on the canvas at `box`,
// over the popups and under the fader: `box` should be a place that no popup's button takes.
DataDownloader* AddSeasonDownloads(SeasonChanger& changer, engine::GameObject& canvas, const Box& box,
                                   const GameContent& content, Server* server);

// The clip names of the season music that the desktop build downloads: all of it.
std::vector<std::string> DownloadedSeasonMusic(const PlaySounds& sounds);

}  // namespace lumvero::scenes
