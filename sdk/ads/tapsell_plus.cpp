#include "sdk/ads/tapsell_plus.h"

#include <map>
#include <memory>

#include "sdk/engine/core/log.h"
#include "sdk/engine/core/object.h"

namespace tapsell_plus {

namespace {

using ads::LocalAdNetwork;

struct Gen2 {
  int logLevel = 0;
  // Holds one ad per zone; a later fill for the same zone replaces the earlier id.
  std::map<std::string, std::string> loaded;  // zone to the ad that waits for it
};

Gen2& State() {
  static Gen2 state;
  return state;
}

// Drops the line below log level 4; at level 3, for example, nothing is written.
void Say(const std::string& line) {
  if (State().logLevel >= 4) engine::Debug::Log("TapsellPlus: " + line);
}

// Meant for unfilled outcomes; the network's own error text is used only where no fixed wording
// applies.
std::string Why(ads::Outcome outcome, const std::string& error) {
  switch (outcome) {
    case ads::Outcome::NoFill: return "No ad available";
    case ads::Outcome::NoNetwork: return "No network";
    default: return error;
  }
}

}  // namespace

void TapsellPlus::Initialize(const std::string& appKey) {
  LocalAdNetwork::Get().Initialize(appKey);
  Say("initialised");
}

void TapsellPlus::SetDebugMode(int level) { State().logLevel = level; }

void TapsellPlus::Reset() { State() = Gen2{}; }

// An entry in the map is not enough: the network must still know the ad and hold it in the Ready
// state.
bool TapsellPlus::IsReady(const std::string& zoneId) {
  auto it = State().loaded.find(zoneId);
  if (it == State().loaded.end()) return false;
  const ads::AdUnit* unit = LocalAdNetwork::Get().Find(it->second);
  return unit && unit->state == ads::AdState::Ready;
}

void TapsellPlus::RequestRewardedVideo(const std::string& zoneId, ZoneHandler onLoaded, ErrorHandler onError) {
  Say("request a rewarded video for " + zoneId);
  LocalAdNetwork::Get().Request(
      zoneId, ads::AdKind::RewardedVideo, true,
      [onLoaded, onError](ads::Outcome outcome, const ads::AdUnit& unit, const std::string& error) {
        if (outcome == ads::Outcome::Filled) {
          State().loaded[unit.zoneId] = unit.adId;
          Say("loaded " + unit.adId + " for " + unit.zoneId);
          if (onLoaded) onLoaded(unit.zoneId);
        } else {
          Say("request failed for " + unit.zoneId + ": " + Why(outcome, error));
          if (onError) onError(unit.zoneId, Why(outcome, error));
        }
      },
      [](const ads::AdUnit& unit) {
        Say("the ad of " + unit.zoneId + " expired");
        // The id is compared because the zone may have been loaded again. If ad A was replaced by
        // ad B, A's expiry finds B in the map and must leave it there.
        if (auto it = State().loaded.find(unit.zoneId); it != State().loaded.end() && it->second == unit.adId)
          State().loaded.erase(it);
      });
}

void TapsellPlus::ShowAd(const std::string& zoneId, ZoneHandler onOpened, ZoneHandler onClosed, ZoneHandler onReward,
                         ErrorHandler onError) {
  auto it = State().loaded.find(zoneId);
  if (it == State().loaded.end()) {
    Say("nothing to show for " + zoneId);
    // Posted rather than called directly, so the error comes in a later frame, as the network's
    // answers do, and never from inside ShowAd.
    LocalAdNetwork::Get().Post([onError, zoneId] {
      if (onError) onError(zoneId, "no ad is loaded for the zone");
    });
    return;
  }
  // Copied, not referenced, because the erase below destroys the string in the map.
  const std::string adId = it->second;
  // Taken out before the show starts, so each loaded ad is offered once: a second ShowAd for the
  // zone reports an error unless another video has loaded meanwhile.
  State().loaded.erase(it);
  LocalAdNetwork::ShowHandlers show;
  show.opened = [onOpened, zoneId] {
    if (onOpened) onOpened(zoneId);
  };
  show.rewarded = [onReward, zoneId] {
    Say("reward earned for " + zoneId);
    if (onReward) onReward(zoneId);
  };
  // The rewarded flag is ignored here, as the reward has its own handler above.
  show.closed = [onClosed, zoneId](bool) {
    if (onClosed) onClosed(zoneId);
  };
  show.error = [onError, zoneId](const std::string& message) {
    Say("show failed for " + zoneId + ": " + message);
    if (onError) onError(zoneId, message);
  };
  LocalAdNetwork::Get().Show(adId, {}, std::move(show));
}

void TapsellPlus::RequestNativeBanner(engine::Component& requester, const std::string& zoneId,
                                      std::function<void(const NativeAd&)> onResponse, ErrorHandler onError) {
  engine::Ref<engine::Component> owner(requester);
  LocalAdNetwork::Get().Request(
      zoneId, ads::AdKind::NativeBanner, true,
      [owner, onResponse, onError](ads::Outcome outcome, const ads::AdUnit& unit, const std::string& error) {
        if (!owner) return;
        if (outcome != ads::Outcome::Filled) {
          if (onError) onError(unit.zoneId, Why(outcome, error));
          return;
        }
        NativeAd ad{unit.zoneId,        unit.adId,           unit.native.title, unit.native.description,
                    unit.native.callToAction, unit.native.picture, unit.native.icon};
        LocalAdNetwork::Get().LoadNativePictures(
            *owner, unit,
            [onResponse, ad] {
              if (onResponse) onResponse(ad);
            },
            [onError, zone = unit.zoneId](const std::string& why) {
              // The zone is captured by value, since the unit is only a reference parameter of the
              // outer callback.
              if (onError) onError(zone, why);
            });
      });
}

void TapsellPlus::NativeBannerAdClicked(const NativeAd& ad) { LocalAdNetwork::Get().ReportClick(ad.adId); }

}  // namespace tapsell_plus
