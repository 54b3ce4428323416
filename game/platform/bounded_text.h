#pragma once
// Texts from outside (typed by the player, sent by the service, kept in preferences) made safe
// to show on one label: bounded in length and free of anything that would break the layout.
#include <string>
#include <string_view>

namespace lumvero {

// One line of at most maxCodePoints code points: malformed UTF-8 becomes U+FFFD, line breaks,
// tabs and other control characters become spaces, bidi embedding and override controls are
// dropped, a backslash becomes U+FF3C (so "\n" in the text cannot become a line break on a
// label), and a text that was cut ends with "…" (the engine's bound for outside texts).
std::string BoundedLine(std::string_view text, std::size_t maxCodePoints);

}  // namespace lumvero
