#include "sdk/engine/text_bounds.h"

namespace engine {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 sequence at text[i], or 0 when it is malformed.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  return length;
}

// Appends the code point at text[i] (U+FFFD for a malformed byte) and moves i past it.
void AppendCodePoint(std::string_view text, std::size_t& i, std::string& out) {
  if (std::size_t length = SequenceLength(text, i)) {
    out.append(text.substr(i, length));
    i += length;
  } else {
    out.append(kReplacement);
    ++i;
  }
}

void TrimTrailingSpaces(std::string& out) {
  while (!out.empty() && (out.back() == ' ' || out.back() == '\t' || out.back() == '\n')) out.pop_back();
}

}  // namespace

bool IsValidUtf8(std::string_view text) { return FirstMalformedLine(text) == 0; }

std::size_t FirstMalformedLine(std::string_view text) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = SequenceLength(text, i);
    if (length == 0) return line;
    if (text[i] == '\n') ++line;
    i += length;
  }
  return 0;
}

std::string BoundText(std::string_view text, std::size_t maxChars, std::size_t maxLines) {
  std::string out;
  if (maxChars == 0 || maxLines == 0) return out;
  std::size_t chars = 0, lines = 1;
  std::size_t i = 0;
  bool cut = false;
  while (i < text.size()) {
    if (text[i] == '\r') {
      ++i;
      continue;
    }
    if (text[i] == '\n' && lines == maxLines) {
      cut = true;
      break;
    }
    if (chars == maxChars) {
      cut = true;
      break;
    }
    AppendCodePoint(text, i, out);
    if (out.back() == '\n') ++lines;
    ++chars;
  }
  if (!cut) return out;
  // Make room for the ellipsis: drop the last code point when the text is full.
  if (chars == maxChars) {
    while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
    if (!out.empty()) out.pop_back();
  }
  TrimTrailingSpaces(out);
  out.append(kEllipsis);
  return out;
}

std::string CutText(std::string_view text, std::size_t maxChars) {
  std::string out;
  for (std::size_t i = 0, chars = 0; i < text.size() && chars < maxChars; ++chars) AppendCodePoint(text, i, out);
  return out;
}

}  // namespace engine
