/*
 * Two preferences drive this button: visibility is read once at start, the link afresh at each
 * tap.
 */
#include "game/platform/donation.h"

#include "game/platform/native_share.h"
#include "game/platform/web_address.h"
#include "sdk/engine/prefs.h"

namespace lumvero {

void Donation::Start() { gameObject().SetActive(engine::PlayerPrefs::GetInt("DonationActive", 0) == 1); }

void Donation::OnClickDonate() {
  OpenAddress(engine::PlayerPrefs::GetString("DonationLink", outreachSettings().webSite));
}

}  // namespace lumvero
