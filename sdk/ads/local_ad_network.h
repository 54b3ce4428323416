#pragma once
// LocalAdNetwork: the ad network both SDK generations talk to. It serves house ads read from
// assets/ads/ (rewarded videos and native banners), decides fill, latency and failures from its
// settings, keeps each ad's state (requesting, ready, showing, finished, expired), plays a
// rewarded video as a full-screen overlay on the game clock with its own sound, and delivers
// every answer as an engine message on the main thread, in a later frame.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "sdk/engine/audio.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"

namespace ads {

struct HouseVideo {
  std::string id, title, description, callToAction;
  std::string art;     // the video's picture, a sprite name
  float length = 12;   // seconds
  float rewardAt = 0;  // seconds into the video when the reward is earned; 0: at the end
  std::string url;     // where the call to action leads; empty: nowhere
};

struct HouseNative {
  std::string id, title, description, callToAction;
  std::string picture;  // the landscape picture, a sprite name
  std::string icon;     // the icon picture, a sprite name
  std::string url;
};

// The ads on offer; one problem line per entry that was skipped.
struct Inventory {
  std::vector<HouseVideo> videos;
  std::vector<HouseNative> natives;
  static Inventory Parse(const std::string& json, std::vector<std::string>* problems = nullptr);
};

struct NetworkSettings {
  double fillRate = 1;      // share of requests that get an ad, 0..1
  double latency = 0.5;     // seconds from a request to its answer
  double errorRate = 0;     // share of requests that fail with a server error, 0..1
  double lifetime = 900;    // seconds a ready ad stays showable before it expires
  std::uint32_t seed = 0;   // for fill and failure draws; 0: a fresh seed
  bool duplicateReports = false;  // a faulty network: every reward and finish is reported twice
  std::string videoSound = "ads/video_theme.ogg";  // under the assets folder
  float videoSoundLength = 12;
  static NetworkSettings Parse(const std::string& json, std::vector<std::string>* problems = nullptr);
};

enum class AdKind { RewardedVideo, NativeBanner };
enum class AdState { Requesting, Ready, Showing, Finished, Expired };
const char* ToString(AdState state);

enum class Outcome { Filled, NoFill, NoNetwork, Error };

struct ShowOptions {
  bool backDisabled = false;   // the back key does not leave the video
  bool closingDialog = false;  // leaving before the reward asks first
};

// One ad the network handed out, from its request to its end.
struct AdUnit {
  std::string adId;  // unique per request
  std::string zoneId;
  AdKind kind = AdKind::RewardedVideo;
  AdState state = AdState::Requesting;
  bool cached = true;
  HouseVideo video;    // for a rewarded video
  HouseNative native;  // for a native banner
};

// What the front end draws while a rewarded video plays.
struct VideoView {
  std::string adId, title, description, callToAction, art;
  float elapsed = 0, length = 0, rewardAt = 0;
  int secondsToReward = 0;       // the countdown
  bool rewarded = false;         // the reward is earned: the close button shows
  bool confirmingClose = false;  // the closing dialog is open
};

class LocalAdNetwork {
 public:
  static LocalAdNetwork& Get();
  // Forgets settings, inventory, ads and handlers (tests).
  static void Reset();

  // Settings and inventory: set here, else read from assets/ads/network.json and house_ads.json
  // on first use.
  void Configure(const NetworkSettings& settings);
  void SetInventory(Inventory inventory);
  const NetworkSettings& settings();
  const Inventory& inventory();

  // Each SDK generation initialises with the application key; requests before that fail.
  void Initialize(const std::string& appKey);
  bool initialized() const { return !appKey_.empty(); }

  using Decided = std::function<void(Outcome, const AdUnit&, const std::string& error)>;
  // Asks for an ad of the zone; `decided` hears the answer after the latency, `expired` when a
  // ready ad runs out. Returns the new ad's id.
  std::string Request(const std::string& zoneId, AdKind kind, bool cached, Decided decided,
                      std::function<void(const AdUnit&)> expired = nullptr);
  const AdUnit* Find(const std::string& adId) const;

  struct ShowHandlers {
    std::function<void()> opened;
    std::function<void()> rewarded;           // once, when the reward is earned
    std::function<void(bool rewarded)> closed;  // when the player leaves the video
    std::function<void(const std::string&)> error;
  };
  // Plays a ready rewarded video; anything else (expired, not ready, unknown, another one
  // playing) reports an error instead.
  void Show(const std::string& adId, const ShowOptions& options, ShowHandlers handlers);
  // Loads a native ad's pictures as a timer on the requester (dropped when the requester goes);
  // `failed` hears which picture is missing from the art.
  void LoadNativePictures(engine::Component& requester, const AdUnit& unit, std::function<void()> loaded,
                          std::function<void(const std::string&)> failed);
  // A native banner was clicked: follows its link when it has one.
  void ReportClick(const std::string& adId);

  // The playing video, for the overlay; none when nothing plays.
  std::optional<VideoView> video() const;
  // The player's controls on the video overlay.
  void TapClose();        // the close button: only once the reward is earned
  void PressBack();       // the back key
  void AnswerClosingDialog(bool leave);
  void TapCallToAction();
  // The video stops before its end whatever the options (the player left the app, the stream
  // broke): it closes unrewarded unless the reward was earned.
  void Abort();

  // Runs fn in a later frame, as an engine message on the main thread.
  void Post(std::function<void()> fn);
  // The host object's hooks: advance the clocks, run a posted message.
  void Advance(double now);
  void Deliver(const std::string& id);

  // Every request so far, for tests: when, for which zone, of which kind.
  struct RequestRecord {
    double time;
    std::string zoneId;
    AdKind kind;
  };
  const std::vector<RequestRecord>& requests() const { return requests_; }
  int clicks() const { return clicks_; }

 private:
  struct Entry {
    AdUnit unit;
    double due = 0;        // when the answer comes (requesting)
    double expiresAt = 0;  // ready
    Decided decided;
    std::function<void(const AdUnit&)> expired;
  };
  struct Playback {
    std::string adId;
    ShowOptions options;
    ShowHandlers handlers;
    double startedAt = 0;
    double pausedFor = 0;    // seconds spent in the closing dialog
    double pausedSince = -1;
    bool rewarded = false;
  };

  void EnsureHost();
  void LoadDefaults();
  void Decide(Entry& entry, double now);
  void Finish(bool rewarded);
  double Elapsed(double now) const;
  double Draw01();

  std::optional<NetworkSettings> settings_;
  std::optional<Inventory> inventory_;
  std::string appKey_;
  std::map<std::string, Entry> ads_;
  std::optional<Playback> playback_;
  std::map<std::uint64_t, std::function<void()>> posted_;
  std::uint64_t nextId_ = 1;
  std::size_t nextVideo_ = 0, nextNative_ = 0;
  std::mt19937 random_;
  bool seeded_ = false;
  int clicks_ = 0;
  std::vector<RequestRecord> requests_;
  engine::Ref<engine::AudioSource> sound_;
  engine::Ref<engine::Component> host_;
};

// Whether a sprite's art (assets/art/<name>.svg or .png) is there.
bool ArtExists(const std::string& sprite);
// Reads a text file under the assets folder; nullopt when there is none.
std::optional<std::string> ReadAssetText(const std::string& relativePath);

}  // namespace ads
