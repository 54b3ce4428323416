#pragma once
// DataDownloader: season music that arrives after installation. It asks the game service for
// the list of music bundles ("GetBundleList"), downloads each missing bundle from the asset host
// into the data folder, one at a time, keeps it there for later runs, and loads clips from the
// bundles on request, fetching a bundle first when it is not on the device.
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/service/server.h"
#include "sdk/engine/asset_bundle.h"
#include "sdk/engine/audio.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/json_fwd.h"
#include "sdk/engine/core/object.h"
#include "sdk/engine/core/routine.h"

namespace engine {
class WebRequest;
}

namespace lumvero {

class DataDownloader : public engine::Component {
 public:
  // One music entry of the list.
  struct Asset {
    std::string name;       // the clip inside the bundle
    std::string extension;  // carried in the list, not used
    std::string variant;    // may be empty
    std::string type;       // only "audio" is accepted
    std::string bundle;
    // Checked against the download when the list gives them: the size in bytes (-1: not given)
    // and the SHA-256 in hex.
    long long size = -1;
    std::string sha256 = "";

    // bundle, or bundle + "." + variant: the file name on the device and the address's last part.
    std::string GetAssetBundleName() const;
    void Read(const engine::Json& j);
  };
  // The reply of "GetBundleList".
  struct Assets {
    std::vector<Asset> musics;
    void Read(const engine::Json& j);
    // A reply body that is not a JSON object gives nullopt.
    static std::optional<Assets> Parse(const std::string& text);
  };
  using ClipAction = std::function<void(const engine::ClipRef&)>;

  static constexpr const char* kAssetPath = "/apps/Lumvero/AssetBundles/Android/";
  static constexpr const char* kBundleFolder = "bundles";  // under the data folder

  std::string baseUrl;                              // the asset host's address; empty: the service host's
  engine::Ref<Server> server;                       // the scene's, set in the scene
  engine::AssetBundle* loadedAssetBundle = nullptr;  // the bundle of the last lookup
  std::optional<Assets> assets;                     // the list, once the first GetClip fetched it

  // Fetches the list and downloads every bundle that is not on the device, in list order.
  void DownloadAssets();
  // Loads musics[index]'s clip (fetching the list and the bundle as needed) and hands it to action.
  void GetClip(int index, ClipAction action);
  // As GetClip, without an action.
  void PlayMusic(int index);
  // Finds the entry's clip among the loaded bundles, else in its file, else downloads the file
  // first. Throws std::out_of_range for an entry whose type is not "audio".
  void OnAssetBundleLoaded(const Asset& asset, ClipAction action);

  // For the scenes' bindings: the first "audio" entry whose clip is `clipName`; `failed` runs
  // instead of `action` when the list, the download or the clip cannot be had.
  void GetClipNamed(const std::string& clipName, ClipAction action, std::function<void()> failed);

  // The asset host's address: baseUrl, or the service's scheme and host with kAssetPath.
  std::string BaseUrl() const;
  // Where a bundle of that name is kept.
  static std::string PathOf(const std::string& bundleName);
  // A bundle or variant name that can be a file name and a part of an address.
  static bool IsSafeName(const std::string& name) { return engine::IsPlainName(name); }

  // The download in flight, for a progress bar: its bundle name ("" when none), the bytes
  // received and the whole size when known (-1).
  const std::string& downloadingBundle() const { return downloading_; }
  std::size_t downloadedBytes() const;
  long long expectedBytes() const;
  // Downloads waiting or in flight.
  std::size_t pendingDownloads() const { return jobs_.size(); }

  void Update() override;
  void OnDestroy() override;

 private:
  using Failed = std::function<void()>;
  struct Lookup {
    Asset asset;
    ClipAction action;
    Failed failed;
    int restarts = 0;     // step C started again because the clip was missing
    bool fetched = false;  // the bundle was downloaded (again) for this lookup
  };
  struct Job {
    Asset asset;
    std::vector<std::function<void()>> done;    // after the file is saved
    std::vector<Failed> failed;                 // when it could not be
    bool replace = false;                       // fetch even though a file exists
  };

  void WithList(std::function<void()> then, Failed failed);
  // Sends "GetBundleList"; onList hears a parsed reply, failed runs when none comes.
  void RequestList(std::function<void(const Assets&)> onList, Failed failed);
  void Look(Lookup lookup);
  void Enqueue(const Asset& asset, std::function<void()> done, Failed failed, bool replace);
  engine::Routine RunDownloads();
  // Refuses (and logs) an entry whose names could escape the bundle folder or the address.
  static bool CheckNames(const Asset& asset);

  std::deque<Job> jobs_;
  bool running_ = false;
  std::string downloading_;
  const engine::WebRequest* current_ = nullptr;
  long long listedSize_ = -1;
  // Lookups waiting for the list fetched for `assets`.
  std::vector<std::pair<std::function<void()>, Failed>> listWaiters_;
  bool listForAssets_ = false;
  // List requests not answered yet, by id; they have failed once the queue goes idle.
  std::vector<std::pair<int, Failed>> unanswered_;
  int nextListId_ = 0;
  bool queueSeenBusy_ = false;
};

}  // namespace lumvero
