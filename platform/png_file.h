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

// Reads a PNG file of any kind (grey, palette, RGB, with or without alpha, 8
// or 16 bits, interlaced) into 8-bit RGBA rows top first, alpha not
// premultiplied. False, with Why set, for a file it cannot read or that is not
// a regular file (a FIFO does not block it), one that is not a PNG, a damaged
// or truncated one, or one too large (more than 2^28 pixels).
bool ReadPngFileRgba(const std::string& FileName, int& Width, int& Height, std::vector<std::uint8_t>& Rgba,
                     std::string& Why);
// The same into RGB rows, alpha dropped.
bool ReadPngFile(const std::string& FileName, int& Width, int& Height, std::vector<std::uint8_t>& Rgb,
                 std::string& Why);

}  // namespace orvane::platform
