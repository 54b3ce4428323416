#pragma once
// The main menu's outreach side, built as an editor would lay it out: a row of badges
// (leaderboard, profile, invite a friend, Instagram, Telegram, rate us, contact, donate), the
// pages they open (the day, week and month leaderboards, the profile page, the share sheet as the
// desktop shows it), the personal-information form the service may ask for, the rate-us reminder,
// and the build's market adapter beside the wallet. Keys: L leaderboard, P profile, I invite,
// G Instagram, T Telegram, R rate, C contact, D donate; in a form Tab goes to the next field and
// Return sends.
#include <functional>

#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"
#include "game/service/server.h"
#include "sdk/engine/ui.h"

namespace lumvero::scenes {

// Keyboard shortcuts to the outreach badges while no popup is open and no field is being typed
// in, and Tab from field to field of an open form.
class OutreachKeys : public engine::Component {
 public:
  engine::Ref<engine::Button> leaderBoard, profile, invite, instagram, telegram, rate, contact, donate;
  std::vector<engine::Ref<engine::InputField>> fields;  // in Tab order, of every form
  void Update() override;
};

// Adds the row under `canvas` at the menu's foot and the pages above the menu, whose forms and
// boards talk to `server`. Call it after the wallet Store exists.
void AddOutreach(engine::GameObject& canvas, Server& server);

}  // namespace lumvero::scenes
