/*
 * Turns a URL-encoded request body into named fields and hands out their values after checking
 * them. Parse splits at '&' and '=' before decoding, so an encoded %26 or %3D stays part of its
 * text, and it checks UTF-8 after decoding. The getters then check presence, length, characters or
 * range on the stored text. A failure throws BadInput, so a caller never sees a partly read form
 * or a clamped value.
 */
#include "server/core/form.h"

#include <charconv>
#include <cmath>

namespace service {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Decode(const std::string& s, std::size_t begin, std::size_t end) {
  std::string out;
  out.reserve(end - begin);
  for (std::size_t i = begin; i < end; ++i) {
    char c = s[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // The bound is end, not the end of the body, so an escape cannot take characters from the
      // next field: "%2" before '&' is refused, while "%20" gives 2 * 16 + 0 = 32, a space.
      if (i + 2 >= end) throw BadInput("truncated escape");
      int a = HexValue(s[i + 1]), b = HexValue(s[i + 2]);
      if (a < 0 || b < 0) throw BadInput("bad escape");
      out += static_cast<char>(a * 16 + b);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// lines: line breaks and tabs are allowed.
bool HasControl(const std::string& s, bool lines = false) {
  // Bytes from 0x80 up, the parts of longer UTF-8 characters, pass; as a signed char they would be
  // negative and count as controls.
  for (unsigned char c : s)
    if ((c < 0x20 && !(lines && (c == '\n' || c == '\r' || c == '\t'))) || c == 0x7f) return true;
  return false;
}

}  // namespace

bool IsValidUtf8(const std::string& s) {
  std::size_t i = 0, n = s.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t len;
    std::uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xe0) == 0xc0) {
      len = 2, cp = c & 0x1f;
    } else if ((c & 0xf0) == 0xe0) {
      len = 3, cp = c & 0x0f;
    } else if ((c & 0xf8) == 0xf0) {
      len = 4, cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > n) return false;
    for (std::size_t k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xc0) != 0x80) return false;
      cp = cp << 6 | (cc & 0x3f);
    }
    static const std::uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses characters written longer than needed (C0 AF decodes to 0x2F, under the 0x80 minimum
    // for two bytes), surrogates and values past Unicode's end.
    if (cp < minimum[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    i += len;
  }
  return true;
}

Form Form::Parse(const std::string& body) {
  Form form;
  std::size_t start = 0;
  while (start <= body.size()) {
    std::size_t amp = body.find('&', start);
    if (amp == std::string::npos) amp = body.size();
    // Empty pairs, as in "a=1&&b=2" or an empty body, are skipped.
    if (amp > start) {
      std::size_t eq = body.find('=', start);
      // An '=' beyond the '&' belongs to a later field; this one is then a name with an empty
      // value.
      if (eq == std::string::npos || eq > amp) eq = amp;
      std::string name = Decode(body, start, eq);
      std::string value = eq < amp ? Decode(body, eq + 1, amp) : "";
      if (!IsValidUtf8(name) || !IsValidUtf8(value)) throw BadInput("invalid UTF-8 in field " + name);
      if (!form.fields_.emplace(std::move(name), std::move(value)).second) throw BadInput("repeated field");
    }
    start = amp + 1;
  }
  return form;
}

const std::string* Form::Find(const std::string& name) const {
  auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : &it->second;
}

std::string Form::Text(const std::string& name, std::size_t maxBytes, bool lines) const {
  const std::string* v = Find(name);
  if (!v) throw BadInput("missing field " + name);
  if (v->empty()) throw BadInput("empty field " + name);
  if (v->size() > maxBytes) throw BadInput("field " + name + " is too long");
  if (HasControl(*v, lines)) throw BadInput("control character in field " + name);
  return *v;
}

std::string Form::OptionalText(const std::string& name, std::size_t maxBytes, const std::string& fallback) const {
  const std::string* v = Find(name);
  if (!v) return fallback;
  if (v->size() > maxBytes) throw BadInput("field " + name + " is too long");
  if (HasControl(*v)) throw BadInput("control character in field " + name);
  return *v;
}

std::int64_t Form::Int(const std::string& name, std::int64_t min, std::int64_t max) const {
  const std::string* v = Find(name);
  if (!v) throw BadInput("missing field " + name);
  std::int64_t n = 0;
  auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
  // from_chars stops at the first character it cannot use, so "12a" is caught by end; a number too
  // big for 64 bits fails here too, through ec.
  if (v->empty() || ec != std::errc() || end != v->data() + v->size())
    throw BadInput("field " + name + " is not a whole number");
  if (n < min || n > max) throw BadInput("field " + name + " is out of range");
  return n;
}

std::string Form::Decimal(const std::string& name) const {
  const std::string* v = Find(name);
  if (!v) throw BadInput("missing field " + name);
  double d = 0;
  auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), d);
  // from_chars also reads "inf" and "nan", hence isfinite.
  if (v->empty() || v->size() > 32 || ec != std::errc() || end != v->data() + v->size() || !std::isfinite(d) || d < 0)
    throw BadInput("field " + name + " is not a decimal number");
  return *v;
}

}  // namespace service
