// Text that comes from other programs (the clipboard, dropped file names) is
// checked before the program sees it: UTF-8 that is well formed, or Latin-1
// turned into it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane::platform {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8(std::string_view Text);
// The length of the longest prefix of at most Limit bytes that ends at a
// character's boundary (Text being valid UTF-8).
std::size_t Utf8PrefixLength(std::string_view Text, std::size_t Limit);
std::string Utf8FromLatin1(std::string_view Text);
// None when a character has no Latin-1 form.
std::optional<std::string> Latin1FromUtf8(std::string_view Utf8);

}  // namespace orvane::platform
