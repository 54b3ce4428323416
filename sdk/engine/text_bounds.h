#pragma once
// Bounds for texts that come from outside (service replies, the plug-in, stored preferences):
// a text is cut to a size that every label can lay out before anything measures it.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// The ellipsis that ends a text that was cut.
inline constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// At most maxChars code points in at most maxLines lines ("\n" breaks a line; "\r" is dropped).
// A text that is longer is cut on a code point boundary, its trailing spaces trimmed, and ends
// with an ellipsis, which counts within maxChars. Malformed UTF-8 becomes U+FFFD. Reads no more
// of the text than the bound needs, so a text of megabytes costs no more than a short one.
std::string BoundText(std::string_view text, std::size_t maxChars, std::size_t maxLines);
// The first maxChars code points of the text, as they are (line breaks kept, no ellipsis), for a
// text that is kept or sent rather than shown. Malformed UTF-8 becomes U+FFFD.
std::string CutText(std::string_view text, std::size_t maxChars);

// Whether the text is well-formed UTF-8 (no surrogates, no overlong forms).
bool IsValidUtf8(std::string_view text);
// The line (from 1) of the first malformed byte, 0 when the text is well-formed.
std::size_t FirstMalformedLine(std::string_view text);

// The bounds the game uses for what it shows from outside.
inline constexpr std::size_t kToastChars = 240, kToastLines = 4;
// A dialog's message is about what its box shows at a readable size.
inline constexpr std::size_t kTitleChars = 48, kTitleLines = 1;
inline constexpr std::size_t kMessageChars = 160, kMessageLines = 5;
inline constexpr std::size_t kButtonChars = 24, kButtonLines = 1;

}  // namespace engine
