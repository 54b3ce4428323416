#pragma once
// One popup at a time in the menu. Pages that are not the answer to a tap (the profile form,
// reminders) wait for every other page and for the menu tour; the tour waits for every page,
// for those waiting, and for the start's exchanges with the service, so that on a first start
// the friend's-code page, the form and the tour come one after the other.
#include <vector>

#include "game/progress/i_window.h"
#include "game/screens/alert.h"
#include "sdk/engine/core/game_object.h"
#include "game/service/server.h"

namespace lumvero::scenes {

// True while a popup of the scene is open or showing (`except`, a popup waiting to open, aside).
bool AnyPageShowing(const engine::GameObject* except = nullptr);

// Opens its popup once nothing else is open, waiting, or touring.
class WhenNothingOpen : public engine::Component, public IWindow {
 public:
  engine::Ref<Alert> popup;
  double notBefore = 0;  // seconds into the visit: the notices of the start's exchanges go first

  void Start() override;
  void Show() override { pending_ = true; }
  void Close() override;
  void Update() override;
  bool pending() const { return pending_; }

 private:
  bool pending_ = false;
  double startedAt_ = 0;
};

// On the tour's overlay: shows its parts only while no page is open or waiting (and, in the
// first seconds of the visit, while the service has not answered the start's requests); the
// parts of the menu the tour covers (its first-run hint) show only while the tour does not.
class TourGate : public engine::Component {
 public:
  static constexpr double kLongestStartWait = 6;  // seconds the tour waits for a silent service

  std::vector<engine::Ref<engine::GameObject>> parts;
  std::vector<engine::Ref<engine::GameObject>> coveredParts;
  engine::Ref<Server> server;  // the scene's: the tour waits while its queue is busy

  void Start() override;
  void Update() override;
  void OnDisable() override;
  // Whether a tour shows in the scene now.
  static bool Touring();

 private:
  bool Held() const;
  void Apply(bool show);
  double startedAt_ = 0;
  bool shown_ = true;
  bool coveredHidden_ = false;
};

}  // namespace lumvero::scenes
