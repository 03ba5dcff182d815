// PNG files of frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvane::platform {

// Writes an 8-bit RGB image (3 bytes a pixel, rows top first) as a PNG file.
// The file appears whole or not at all: the image goes into a new file beside
// it, which is renamed over the name once complete. False when it cannot be
// written; nothing is left behind then. Only a regular file is written over
// (false for a device, a FIFO, a directory...), and it keeps its mode; a
// symbolic link is followed to the file it names. A file with more than one
// name (hard links) is written through instead, after the image is encoded,
// so that every name shows it: a failure while writing can leave it cut.
bool WritePngFile(const std::string& FileName, int Width, int Height, const std::vector<std::uint8_t>& Rgb);

// Reads an 8-bit RGB or RGBA PNG file (not interlaced; alpha dropped) into
// RGB rows top first. False, with Why set, for a file it cannot read, one of
// another kind, or a damaged one.
bool ReadPngFile(const std::string& FileName, int& Width, int& Height, std::vector<std::uint8_t>& Rgb,
                 std::string& Why);

}  // namespace orvane::platform
