// A drop's text/uri-list (RFC 2483) to the local paths it names. Another
// program wrote it: entries that are not local files, or whose path would
// not be a sound file name, are left out, not trusted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvane::platform {

// The most entries a drop gives; those past it are left out.
constexpr std::size_t kMaxDroppedFiles = 65536;

// The local paths (UTF-8) of the list's file: URIs, in order: file:///path,
// file://localhost/path, file://HOST/path where HOST is this machine's name
// (ThisHost), file:/path. Left out: other schemes and hosts, comments,
// malformed %-escapes, paths that decode to a control character (a newline,
// a zero) or to bytes that are not UTF-8, and relative paths.
std::vector<std::string> LocalPathsOf(std::string_view UriList, std::string_view ThisHost);

// This machine's name, as file: URIs of its own files may carry it.
std::string ThisHostName();

}  // namespace orvane::platform
