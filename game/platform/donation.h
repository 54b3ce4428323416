#pragma once
// Donation: the donation button, shown only while the game service has switched it on; a tap
// opens the stored donation link.
#include "sdk/engine/core/game_object.h"

namespace lumvero {

class Donation : public engine::Component {
 public:
  // Shows its object when "DonationActive" is 1, hides it otherwise.
  void Start() override;
  // Opens "DonationLink" (the maker's web site when none is stored), if it is an http(s)
  // address with a host.
  void OnClickDonate();
};

}  // namespace lumvero
