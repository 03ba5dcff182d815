/*
 * Turns a dropped URI list into local file paths. LocalPathsOf splits the list into lines and
 * passes each to LocalPathOf, which checks scheme and host, decodes the escapes and only then
 * tests the resulting path. An entry that fails a step is skipped without ending the list.
 */
#include "uri_list.h"

#include <unistd.h>

#include <climits>
#include <optional>

#include "text_encoding.h"

namespace orvane::platform {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The prefix must be given in lower case, since only text is folded; the colon already has bit
// 0x20 set and stays as it is.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if ((text[i] | 0x20) != prefix[i]) return false;
  return true;
}

std::optional<std::string> PercentDecoded(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded += text[i];
      continue;
    }
    // Both digits must lie inside the text: "%4" is refused, "%41" gives "A".
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    decoded += char(high << 4 | low);
    i += 2;
  }
  return decoded;
}

bool SoundPath(std::string_view path) {
  if (path.empty() || path.front() != '/') return false;
  // The cast keeps UTF-8 bytes from 0x80 up from counting as negative, and so as below 0x20, where
  // char is signed.
  for (const char c : path)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return IsUtf8(path);
}

// The path of one file: URI of this machine; none for anything else.
std::optional<std::string> LocalPathOf(std::string_view uri, std::string_view thisHost) {
  if (!StartsWithNoCase(uri, "file:")) return std::nullopt;
  std::string_view rest = uri.substr(5);
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && host != "localhost" && host != thisHost) return std::nullopt;
    // The slash stays, so "//localhost/tmp/a" leaves the absolute path "/tmp/a".
    rest.remove_prefix(slash);
  }
  // A query or fragment has no place in a file's name.
  if (rest.find_first_of("?#") != std::string_view::npos) return std::nullopt;
  // Decoding comes after the search for ? and #, so an escaped one remains part of the name:
  // "/a%23b" becomes "/a#b".
  std::optional<std::string> path = PercentDecoded(rest);
  if (!path || !SoundPath(*path)) return std::nullopt;
  return path;
}

}  // namespace

std::vector<std::string> LocalPathsOf(std::string_view UriList, std::string_view ThisHost) {
  std::vector<std::string> paths;
  // The limit counts accepted paths, not lines read.
  while (!UriList.empty() && paths.size() < kMaxDroppedFiles) {
    std::size_t end = UriList.find('\n');
    std::string_view line = UriList.substr(0, end);
    UriList.remove_prefix(end == std::string_view::npos ? UriList.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    if (std::optional<std::string> path = LocalPathOf(line, ThisHost)) paths.push_back(std::move(*path));
  }
  return paths;
}

std::string ThisHostName() {
  // The call gets one byte less than the zeroed buffer, so the name stays terminated even if it is
  // cut short.
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

}  // namespace orvane::platform
