#include "game/screens/season_changer.h"

#include <string>

#include "game/audio/music_player.h"
#include "sdk/engine/core/log.h"

namespace lumvero {

namespace {

// The same clip asset: the same object, or one made again from the same name and file.
bool SameClip(const engine::ClipRef& a, const engine::ClipRef& b) {
  if (a == b) return true;
  return a && b && a->name == b->name && a->path == b->path && a->data == b->data;
}

}  // namespace

int SeasonChanger::ClampIndex(int index, int count) {
  // The upper bound goes first, so a count of 0 gives -1 and still ends at 0; index 5 of 3 becomes
  // 2.
  if (index >= count) index = count - 1;
  return index < 0 ? 0 : index;
}

void SeasonChanger::PlayClip(int index) {
  if (index < 0 || index >= static_cast<int>(clips.size())) {
    engine::Debug::LogWarning("no music clip " + std::to_string(index) + " on " + name());
    return;
  }
  const engine::ClipRef& clip = clips[static_cast<std::size_t>(index)];
  const std::size_t at = static_cast<std::size_t>(index);
  if (downloader && at < downloadedClips.size() && !downloadedClips[at].empty()) {
    // The fallback holds its own copy of the clip reference, so it doesn't depend on the clips
    // list when the download ends.
    downloader->GetClipNamed(downloadedClips[at], [](const engine::ClipRef& got) { StartMusic(got); },
                             [clip] { StartMusic(clip); });
    return;
  }
  StartMusic(clip);
}

void SeasonChanger::StartMusic(const engine::ClipRef& clip) {
  MusicPlayer* player = MusicPlayer::GetInstance();
  if (!player) return;
  if (SameClip(player->GetCurrentClip(), clip)) return;
  player->StopMainSound();
  player->SetMainSoundClip(clip);
  player->PlayMainSound();
}

}  // namespace lumvero
