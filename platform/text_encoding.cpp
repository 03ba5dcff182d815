/*
 * Checks, cuts and converts byte strings, keeping no state between calls. IsUtf8 decodes each
 * character and judges the code point, while Utf8PrefixLength looks only at byte patterns and so
 * needs text that is already valid. The Latin-1 functions map U+0000 to U+00FF to single bytes and
 * back.
 */
#include "text_encoding.h"

namespace orvane::platform {

bool IsUtf8(std::string_view Text) {
  const auto* p = reinterpret_cast<const unsigned char*>(Text.data());
  const auto* end = p + Text.size();
  while (p < end) {
    const unsigned char lead = *p++;
    if (lead < 0x80) continue;
    int more;
    char32_t code;
    if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2;
      code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3;
      code = lead & 0x07;
    } else {
      return false;
    }
    if (end - p < more) return false;
    for (int i = 0; i < more; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      code = code << 6 | (p[i] & 0x3F);
    }
    p += more;
    // The lead byte's range lets some bad values through: E0 80 80 decodes to 0, ED A0 80 to the
    // surrogate D800, F4 90 80 80 to 110000.
    if ((more == 2 && code < 0x800) || (more == 3 && code < 0x10000) || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF))
      return false;
  }
  return true;
}

std::size_t Utf8PrefixLength(std::string_view Text, std::size_t Limit) {
  if (Limit >= Text.size()) return Text.size();
  // Text[length] is the first byte left out; a continuation byte there means the cut splits a
  // character. With bytes 61 C3 A9 and Limit 2, it steps back to 1.
  std::size_t length = Limit;
  while (length > 0 && (static_cast<unsigned char>(Text[length]) & 0xC0) == 0x80) --length;
  return length;
}

std::string Utf8FromLatin1(std::string_view Text) {
  std::string utf8;
  utf8.reserve(Text.size());
  for (const char c : Text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else {
      utf8 += char(0xC0 | byte >> 6);
      utf8 += char(0x80 | (byte & 0x3F));
    }
  }
  return utf8;
}

std::optional<std::string> Latin1FromUtf8(std::string_view Utf8) {
  std::string latin1;
  latin1.reserve(Utf8.size());
  for (std::size_t i = 0; i < Utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(Utf8[i]);
    if (byte < 0x80) {
      latin1 += char(byte);
    } else if ((byte == 0xC2 || byte == 0xC3) && i + 1 < Utf8.size()) {
      // C3 A9 gives 3 << 6 | 29 = E9 (hex).
      latin1 += char((byte & 0x03) << 6 | (static_cast<unsigned char>(Utf8[++i]) & 0x3F));
    } else {
      return std::nullopt;
    }
  }
  return latin1;
}

}  // namespace orvane::platform
