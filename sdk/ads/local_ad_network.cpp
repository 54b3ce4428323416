#include "sdk/ads/local_ad_network.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <sstream>

#include "sdk/ads/tapsell.h"
#include "sdk/ads/tapsell_plus.h"
#include "sdk/engine/application.h"
#include "sdk/engine/asset_files.h"
#include "sdk/engine/core/engine.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/json.h"
#include "sdk/l10n/localization_manager.h"

namespace ads {

namespace {

// A house ad's text may name a term of the game's table ("@term"): it is shown in the player's
// language.
std::string Spoken(const std::string& text) {
  if (text.size() > 1 && text[0] == '@' && l10n::LocalizationManager::HasTerm(text.substr(1)))
    return l10n::LocalizationManager::GetTranslation(text.substr(1));
  return text;
}

// Messages find the host by this name, so EnsureHost and Post must use the same one.
constexpr const char* kHostName = "LocalAdNetwork";
constexpr double kPictureLoading = 0.1;  // seconds a native ad's pictures take to load

// The survivor that gives the network a clock and a mailbox, and plays the video's sound.
class AdNetworkHost : public engine::Component {
 public:
  void Update() override { LocalAdNetwork::Get().Advance(engine::Time::time); }
  void OnMessage(const std::string& method, const std::string& argument) override {
    if (method == "Deliver") LocalAdNetwork::Get().Deliver(argument);
  }
};

// Lower-case digits without prefix or leading zeros: 255 gives "ff".
std::string Hex(std::uint64_t value) {
  std::ostringstream out;
  out << std::hex << value;
  return out.str();
}

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// False means that a required member is missing or empty. An optional one returns true either way
// and reports nothing.
bool ReadString(const engine::Json& j, const char* key, std::string& out, bool required,
                const std::string& where, std::vector<std::string>* problems) {
  if (engine::ReadField(j, key, out) && !out.empty()) return true;
  if (required && problems) problems->push_back(where + ": no \"" + key + "\"");
  return !required;
}

}  // namespace

const char* ToString(AdState state) {
  switch (state) {
    case AdState::Requesting: return "requesting";
    case AdState::Ready: return "ready";
    case AdState::Showing: return "showing";
    case AdState::Finished: return "finished";
    case AdState::Expired: return "expired";
  }
  return "unknown";
}

// Either format will do. The error_code overload makes a path that cannot be examined count as
// absent instead of throwing.
bool ArtExists(const std::string& sprite) {
  if (sprite.empty()) return false;
  std::error_code ec;
  const std::string base = engine::Application::assetsFolder() + "/art/" + sprite;
  return std::filesystem::is_regular_file(base + ".svg", ec) || std::filesystem::is_regular_file(base + ".png", ec);
}

std::optional<std::string> ReadAssetText(const std::string& relativePath) {
  return engine::ReadAssetFile(engine::Application::assetsFolder() + "/" + relativePath);
}

Inventory Inventory::Parse(const std::string& text, std::vector<std::string>* problems) {
  Inventory out;
  auto json = engine::ParseJson(text);
  if (!json || !json->is_object()) {
    if (problems) problems->push_back("the house ads are not a JSON object");
    return out;
  }
  if (auto it = json->find("videos"); it != json->end() && it->is_array()) {
    for (std::size_t i = 0; i < it->size(); ++i) {
      const engine::Json& e = (*it)[i];
      const std::string where = "video " + std::to_string(i + 1);
      HouseVideo v;
      if (!e.is_object()) continue;
      // Every check runs, so each missing member is reported.
      bool ok = ReadString(e, "id", v.id, true, where, problems);
      // The read stands before `&& ok` on purpose: the other way round, a first failure would skip
      // the later reads and their reports.
      ok = ReadString(e, "title", v.title, true, where, problems) && ok;
      ok = ReadString(e, "art", v.art, true, where, problems) && ok;
      ReadString(e, "description", v.description, false, where, problems);
      ReadString(e, "callToAction", v.callToAction, false, where, problems);
      ReadString(e, "url", v.url, false, where, problems);
      engine::ReadField(e, "length", v.length);
      engine::ReadField(e, "rewardAt", v.rewardAt);
      // Written as a negation so that NaN fails too.
      if (!(v.length > 0)) {
        if (problems) problems->push_back(where + ": the length is not a positive number");
        ok = false;
      }
      // A reward time outside the video moves to its end: length 15 with rewardAt 20 gives 15.
      if (v.rewardAt <= 0 || v.rewardAt > v.length) v.rewardAt = v.length;
      if (ok) out.videos.push_back(std::move(v));
    }
  }
  if (auto it = json->find("natives"); it != json->end() && it->is_array()) {
    for (std::size_t i = 0; i < it->size(); ++i) {
      const engine::Json& e = (*it)[i];
      const std::string where = "native " + std::to_string(i + 1);
      HouseNative n;
      if (!e.is_object()) continue;
      bool ok = ReadString(e, "id", n.id, true, where, problems);
      ok = ReadString(e, "title", n.title, true, where, problems) && ok;
      ok = ReadString(e, "picture", n.picture, true, where, problems) && ok;
      // Picture and icon are both required, because LoadNativePictures fails if either is missing.
      ok = ReadString(e, "icon", n.icon, true, where, problems) && ok;
      ReadString(e, "description", n.description, false, where, problems);
      ReadString(e, "callToAction", n.callToAction, false, where, problems);
      ReadString(e, "url", n.url, false, where, problems);
      if (ok) out.natives.push_back(std::move(n));
    }
  }
  return out;
}

// Members that are absent keep the struct's defaults, and text that is not a JSON object gives all
// defaults.
NetworkSettings NetworkSettings::Parse(const std::string& text, std::vector<std::string>* problems) {
  NetworkSettings s;
  auto json = engine::ParseJson(text);
  if (!json || !json->is_object()) {
    if (problems) problems->push_back("the network settings are not a JSON object");
    return s;
  }
  engine::ReadField(*json, "fillRate", s.fillRate);
  engine::ReadField(*json, "latency", s.latency);
  engine::ReadField(*json, "errorRate", s.errorRate);
  engine::ReadField(*json, "lifetime", s.lifetime);
  // Read wide, so that the whole unsigned 32-bit range fits. Larger values wrap: 4294967296
  // becomes 0, which Draw01 takes as a request for a random seed.
  long long seed = 0;
  if (engine::ReadField(*json, "seed", seed)) s.seed = static_cast<std::uint32_t>(seed);
  engine::ReadField(*json, "duplicateReports", s.duplicateReports);
  engine::ReadField(*json, "videoSound", s.videoSound);
  engine::ReadField(*json, "videoSoundLength", s.videoSoundLength);
  s.fillRate = Clamp01(s.fillRate);
  s.errorRate = Clamp01(s.errorRate);
  s.latency = std::max(0.0, s.latency);
  // A lifetime of zero or less would expire an ad as soon as it was ready, so it becomes 900
  // seconds.
  if (!(s.lifetime > 0)) s.lifetime = 900;
  return s;
}

LocalAdNetwork& LocalAdNetwork::Get() {
  static LocalAdNetwork network;
  return network;
}

void LocalAdNetwork::Reset() {
  LocalAdNetwork& network = Get();
  // The host goes first, since the assignment below drops the pointer to it. That assignment also
  // forgets the settings and inventory, so the next use loads them from the files again.
  if (network.host_) engine::Destroy(network.host_->gameObject());
  network = LocalAdNetwork();
  tapsell::Tapsell::Reset();
  tapsell_plus::TapsellPlus::Reset();
}

void LocalAdNetwork::Configure(const NetworkSettings& settings) {
  settings_ = settings;
  // The next draw seeds afresh, so configuring the same non-zero seed again repeats the same
  // draws.
  seeded_ = false;
}

void LocalAdNetwork::SetInventory(Inventory inventory) { inventory_ = std::move(inventory); }

// Fills in just what Configure and SetInventory have not set. Once set, a value stays, so later
// calls read no file and repeat no warning. Missing settings fall back quietly; missing house ads
// are reported.
void LocalAdNetwork::LoadDefaults() {
  std::vector<std::string> problems;
  if (!settings_) {
    auto text = ReadAssetText("ads/network.json");
    settings_ = text ? NetworkSettings::Parse(*text, &problems) : NetworkSettings{};
  }
  if (!inventory_) {
    auto text = ReadAssetText("ads/house_ads.json");
    if (!text) problems.push_back("no house ads at " + engine::Application::assetsFolder() + "/ads/house_ads.json");
    inventory_ = text ? Inventory::Parse(*text, &problems) : Inventory{};
  }
  for (const std::string& p : problems) engine::Debug::LogWarning("Ad network: " + p);
}

const NetworkSettings& LocalAdNetwork::settings() {
  LoadDefaults();
  return *settings_;
}

const Inventory& LocalAdNetwork::inventory() {
  LoadDefaults();
  return *inventory_;
}

// Seeding waits for the first draw, so that Configure can still set the seed. The result is at
// least 0 and below 1, so a fill rate of 1 passes every draw and a rate of 0 passes none.
double LocalAdNetwork::Draw01() {
  if (!seeded_) {
    std::uint32_t seed = settings().seed;
    if (seed == 0) seed = std::random_device{}();
    random_.seed(seed);
    seeded_ = true;
  }
  return std::uniform_real_distribution<double>(0.0, 1.0)(random_);
}

void LocalAdNetwork::EnsureHost() {
  if (host_) return;
  // The engine started afresh: what was pending belonged to the world that ended.
  ads_.clear();
  posted_.clear();
  playback_.reset();
  requests_.clear();
  // Before the engine has booted no host is made; the next call tries again.
  if (!engine::Engine::Get().booted()) return;
  engine::GameObject& object = engine::GameObject::Create(kHostName);
  // The host outlives scene loads, so pending ads and callbacks carry over from one scene to the
  // next.
  engine::DontDestroyOnLoad(object);
  sound_ = &object.AddComponent<engine::AudioSource>();
  host_ = &object.AddComponent<AdNetworkHost>();
}

void LocalAdNetwork::Initialize(const std::string& appKey) {
  LoadDefaults();
  EnsureHost();
  appKey_ = appKey;
}

void LocalAdNetwork::Post(std::function<void()> fn) {
  if (!fn) return;
  // Must come before the callback is stored, because making a new host clears posted_.
  EnsureHost();
  const std::uint64_t id = nextId_++;
  posted_[id] = std::move(fn);
  engine::Engine::Get().SendMessage(kHostName, "Deliver", std::to_string(id));
}

// Text that is not a number, or a number no longer waiting, is ignored, so a message delivered
// twice runs its callback once.
void LocalAdNetwork::Deliver(const std::string& id) {
  std::uint64_t key = 0;
  try {
    key = std::stoull(id);
  } catch (...) {
    return;
  }
  auto it = posted_.find(key);
  if (it == posted_.end()) return;
  // Taken out of the map before the call, because the callback may itself post and change posted_.
  std::function<void()> fn = std::move(it->second);
  posted_.erase(it);
  fn();
}

// Returns the id at once; the answer comes later through `decided`, and `expired` is called if a
// ready ad outlives its lifetime unshown.
std::string LocalAdNetwork::Request(const std::string& zoneId, AdKind kind, bool cached, Decided decided,
                                    std::function<void(const AdUnit&)> expired) {
  EnsureHost();
  requests_.push_back({engine::Time::time, zoneId, kind});
  Entry entry;
  // Unique across runs too, whatever the seed of the fill draws.
  std::random_device fresh;
  // The counter separates ids within a run and the 64 random bits separate runs. A counter of 10
  // gives "house-a-" and then the random part.
  entry.unit.adId = "house-" + Hex(nextId_++) + "-" + Hex((static_cast<std::uint64_t>(fresh()) << 32) | fresh());
  entry.unit.zoneId = zoneId;
  entry.unit.kind = kind;
  entry.unit.cached = cached;
  entry.due = engine::Time::time + settings().latency;
  entry.decided = std::move(decided);
  entry.expired = std::move(expired);
  const std::string adId = entry.unit.adId;
  if (!initialized()) {
    entry.unit.state = AdState::Finished;
    AdUnit unit = entry.unit;
    // The lambda holds copies, since the entry ends with this call. It never enters ads_, so
    // showing this id later reports that there is no such ad.
    Post([d = entry.decided, unit] {
      if (d) d(Outcome::Error, unit, "the ad network was not initialised with an application key");
    });
    return adId;
  }
  ads_.emplace(adId, std::move(entry));
  return adId;
}

const AdUnit* LocalAdNetwork::Find(const std::string& adId) const {
  auto it = ads_.find(adId);
  return it == ads_.end() ? nullptr : &it->second.unit;
}

void LocalAdNetwork::Decide(Entry& entry, double now) {
  Outcome outcome = Outcome::Filled;
  std::string error;
  const NetworkSettings& s = settings();
  const Inventory& stock = inventory();
  const bool video = entry.unit.kind == AdKind::RewardedVideo;
  if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) {
    outcome = Outcome::NoNetwork;
  } else if (s.errorRate > 0 && Draw01() < s.errorRate) {
    outcome = Outcome::Error;
    error = "the ad server did not answer (error 503)";
  } else if ((video ? stock.videos.empty() : stock.natives.empty()) || Draw01() >= s.fillRate) {
    outcome = Outcome::NoFill;
  }
  if (outcome == Outcome::Filled) {
    entry.unit.state = AdState::Ready;
    entry.expiresAt = now + s.lifetime;
    if (video)
      entry.unit.video = stock.videos[nextVideo_++ % stock.videos.size()];
    else {
      entry.unit.native = stock.natives[nextNative_++ % stock.natives.size()];
      for (std::string* text :
           {&entry.unit.native.title, &entry.unit.native.description, &entry.unit.native.callToAction})
        *text = Spoken(*text);
    }
  } else {
    entry.unit.state = AdState::Finished;
  }
  AdUnit unit = entry.unit;
  Post([d = entry.decided, outcome, unit, error] {
    if (d) d(outcome, unit, error);
  });
}

// An ad makes at most one step per call. One that is showing matches neither branch, so it cannot
// expire on screen.
void LocalAdNetwork::Advance(double now) {
  for (auto& [id, entry] : ads_) {
    if (entry.unit.state == AdState::Requesting && entry.due <= now) {
      Decide(entry, now);
    } else if (entry.unit.state == AdState::Ready && entry.expiresAt <= now) {
      entry.unit.state = AdState::Expired;
      AdUnit unit = entry.unit;
      Post([e = entry.expired, unit] {
        if (e) e(unit);
      });
    }
  }
  // Answered ads that cannot be shown any more are forgotten; expired ones stay, so that
  // showing one says why it cannot.
  for (auto it = ads_.begin(); it != ads_.end();)
    it = it->second.unit.state == AdState::Finished ? ads_.erase(it) : std::next(it);
  // Find has a result here: a showing ad stays in ads_ until Finish, which ends the playback with
  // it.
  if (playback_ && !playback_->rewarded && Elapsed(now) >= Find(playback_->adId)->video.rewardAt) {
    // The flag is set with the first report, so later frames add none; duplicateReports sends a
    // second one straight away.
    playback_->rewarded = true;
    Post(playback_->handlers.rewarded);
    if (settings().duplicateReports) Post(playback_->handlers.rewarded);
  }
}

// Playing time without pauses. Started at 10 with 3 seconds of earlier pauses and paused again at
// 20, the video stands at 7, and at 22 it is still 7. A negative pausedSince means it is not
// paused.
double LocalAdNetwork::Elapsed(double now) const {
  if (!playback_) return 0;
  double paused = playback_->pausedFor + (playback_->pausedSince >= 0 ? now - playback_->pausedSince : 0);
  return std::max(0.0, now - playback_->startedAt - paused);
}

void LocalAdNetwork::Show(const std::string& adId, const ShowOptions& options, ShowHandlers handlers) {
  // Must precede the search, because making a new host clears ads_ and would leave the iterator
  // dangling.
  EnsureHost();
  auto it = ads_.find(adId);
  std::string error;
  if (it == ads_.end())
    error = "no such ad: " + adId;
  else if (it->second.unit.kind != AdKind::RewardedVideo)
    error = "the ad is not a video";
  else if (it->second.unit.state == AdState::Expired)
    error = "the ad has expired";
  else if (it->second.unit.state != AdState::Ready)
    error = std::string("the ad is not ready (") + ToString(it->second.unit.state) + ")";
  else if (playback_)
    error = "another ad is showing";
  if (!error.empty()) {
    // A refusal also arrives through Post, and neither `opened` nor `closed` follows it. The ad
    // and any video already playing are left as they were.
    Post([e = handlers.error, error] {
      if (e) e(error);
    });
    return;
  }
  it->second.unit.state = AdState::Showing;
  playback_ = Playback{adId, options, std::move(handlers), engine::Time::time, 0, -1, false};
  if (sound_) {
    const NetworkSettings& s = settings();
    sound_->clip = std::make_shared<const engine::AudioClip>(
        engine::AudioClip{"ad video", s.videoSoundLength, s.videoSound});
    // The sound may be shorter than the video, so it repeats until Finish stops it.
    sound_->loop = true;
    sound_->Play();
  }
  Post(playback_->handlers.opened);
}

// Common end of every showing. The ad is erased, so an id can be shown once.
void LocalAdNetwork::Finish(bool rewarded) {
  if (!playback_) return;
  if (auto it = ads_.find(playback_->adId); it != ads_.end()) ads_.erase(it);
  if (sound_) sound_->Stop();
  // Copied out first, because the reset destroys the handlers. With the playback gone before
  // `closed` is posted, that callback finds no ad in the way of a new Show.
  auto closed = playback_->handlers.closed;
  playback_.reset();
  for (int i = settings().duplicateReports ? 2 : 1; i > 0; --i)
    Post([closed, rewarded] {
      if (closed) closed(rewarded);
    });
}

std::optional<VideoView> LocalAdNetwork::video() const {
  if (!playback_) return std::nullopt;
  const AdUnit* unit = Find(playback_->adId);
  if (!unit) return std::nullopt;
  VideoView v;
  const HouseVideo& h = unit->video;
  v.adId = unit->adId;
  v.title = Spoken(h.title);
  v.description = Spoken(h.description);
  v.callToAction = Spoken(h.callToAction);
  v.art = h.art;
  v.length = h.length;
  v.rewardAt = h.rewardAt;
  v.elapsed = static_cast<float>(std::min<double>(Elapsed(engine::Time::time), h.length));
  v.rewarded = playback_->rewarded;
  v.secondsToReward = v.rewarded ? 0 : static_cast<int>(std::ceil(std::max(0.0f, h.rewardAt - v.elapsed)));
  v.confirmingClose = playback_->pausedSince >= 0;
  return v;
}

// Before the reward a tap does nothing; leaving early goes through PressBack.
void LocalAdNetwork::TapClose() {
  if (playback_ && playback_->rewarded) Finish(true);
}

// After the reward, back closes the ad even where backDisabled is set. With the closing dialog
// open it answers "stay"; otherwise it opens that dialog, or leaves without reward if the options
// have none.
void LocalAdNetwork::PressBack() {
  if (!playback_) return;
  if (playback_->rewarded) {
    Finish(true);
  } else if (playback_->pausedSince >= 0) {
    AnswerClosingDialog(false);
  } else if (!playback_->options.backDisabled) {
    if (playback_->options.closingDialog)
      playback_->pausedSince = engine::Time::time;
    else
      Finish(false);
  }
}

void LocalAdNetwork::AnswerClosingDialog(bool leave) {
  if (!playback_ || playback_->pausedSince < 0) return;
  // The pause is added up before its start is cleared; otherwise the video would jump ahead by the
  // time the dialog was open.
  playback_->pausedFor += engine::Time::time - playback_->pausedSince;
  playback_->pausedSince = -1;
  if (leave) Finish(false);
}

// Ends the showing whatever the dialog or backDisabled say, and reports the reward as earned only
// if it had been reached.
void LocalAdNetwork::Abort() {
  if (playback_) Finish(playback_->rewarded);
}

// Opens the link without pausing the video or closing it.
void LocalAdNetwork::TapCallToAction() {
  if (!playback_) return;
  if (const AdUnit* unit = Find(playback_->adId); unit && !unit->video.url.empty())
    engine::Application::OpenURL(unit->video.url);
}

void LocalAdNetwork::LoadNativePictures(engine::Component& requester, const AdUnit& unit, std::function<void()> loaded,
                                        std::function<void(const std::string&)> failed) {
  // Holds the first sprite that is not found, picture before icon; a second missing one is not
  // named.
  std::string missing;
  for (const std::string* sprite : {&unit.native.picture, &unit.native.icon})
    if (missing.empty() && !ArtExists(*sprite)) missing = *sprite;
  // The check is made now and its result told after the delay, on the requester. The lambda copies
  // what it needs, because `unit` may be gone by then.
  requester.Invoke("LoadNativePictures " + unit.adId, kPictureLoading, [loaded, failed, missing] {
    if (missing.empty()) {
      if (loaded) loaded();
    } else if (failed) {
      failed("the picture " + missing + " could not be loaded");
    }
  });
}

void LocalAdNetwork::ReportClick(const std::string& adId) {
  // Counted before the lookup, so a click on an ad that is no longer known still counts but opens
  // nothing.
  ++clicks_;
  auto it = ads_.find(adId);
  if (it == ads_.end()) return;
  if (!it->second.unit.native.url.empty()) engine::Application::OpenURL(it->second.unit.native.url);
}

}  // namespace ads
