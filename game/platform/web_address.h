#pragma once
// Addresses the game opens from data (social pages, the donation link, market pages): only
// http or https with a host, or a market app's own scheme, go to the URL opener.
#include <string>

namespace lumvero {

// The market apps' own schemes the game's rate pages use.
bool IsMarketScheme(const std::string& scheme);

// True for "http://host..." or "https://host..." (a host of letters, digits, dots and dashes,
// an optional port, no user part) and for "<market scheme>:..."; no spaces, no control
// characters, at most 2048 bytes.
bool IsOpenableAddress(const std::string& url);

// Opens the address with the platform's URL opener when it is openable; otherwise logs a
// warning and opens nothing. Returns whether it was handed on.
bool OpenAddress(const std::string& url);

}  // namespace lumvero
