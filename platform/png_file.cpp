#include "png_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace orvane::platform {

namespace {

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(std::uint8_t(v >> 24));
  out.push_back(std::uint8_t(v >> 16));
  out.push_back(std::uint8_t(v >> 8));
  out.push_back(std::uint8_t(v));
}

// Length, type, data and the CRC of type and data.
void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::vector<std::uint8_t>& data) {
  PutBigEndian(out, std::uint32_t(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + start, uInt(out.size() - start));
  PutBigEndian(out, std::uint32_t(crc));
}

bool Encode(int width, int height, const std::vector<std::uint8_t>& rgb, std::vector<std::uint8_t>& png) {
  const std::size_t stride = std::size_t(width) * 3;
  // Each row is led by its filter type: 0, none. A frame is mostly flat
  // colour, which deflate takes well as it is.
  std::vector<std::uint8_t> rows;
  rows.reserve((stride + 1) * std::size_t(height));
  for (int y = 0; y < height; ++y) {
    rows.push_back(0);
    rows.insert(rows.end(), rgb.begin() + std::ptrdiff_t(stride * y), rgb.begin() + std::ptrdiff_t(stride * (y + 1)));
  }
  uLongf packedSize = compressBound(uLong(rows.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, rows.data(), uLong(rows.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
    return false;
  packed.resize(packedSize);

  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  png.assign(kSignature, kSignature + 8);
  std::vector<std::uint8_t> header;
  PutBigEndian(header, std::uint32_t(width));
  PutBigEndian(header, std::uint32_t(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, truecolour, deflate, adaptive filters, no interlace
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});
  return true;
}

bool WriteAll(int fd, const std::vector<std::uint8_t>& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

// A file that has other names (hard links) is written through, so that
// every name shows the new frame: a rename would leave the others on the old
// one. The file opened must be the one looked at, a regular file still, and
// not through a symbolic link. The space is taken before anything is
// overwritten, so that a full disk refuses with the old frame whole; then
// the frame is written over it from the start and the rest cut off.
bool WriteThrough(const std::string& target, const struct stat& existing, const std::vector<std::uint8_t>& data) {
  const int fd = open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat opened {};
  bool ok = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_dev == existing.st_dev &&
            opened.st_ino == existing.st_ino;
  if (ok && off_t(data.size()) > opened.st_size) {
    int taken;
    while ((taken = fallocate(fd, 0, 0, off_t(data.size()))) != 0 && errno == EINTR) {
    }
    // A file system that cannot reserve space is written as it comes.
    ok = taken == 0 || errno == EOPNOTSUPP;
  }
  ok = ok && WriteAll(fd, data) && ftruncate(fd, off_t(data.size())) == 0 && fsync(fd) == 0;
  return close(fd) == 0 && ok;
}

// A new file in the target's directory, created with the usual permissions
// (the umask applies), so that the renamed file looks like any other. Its
// name is short whatever the target's: a name near the 255-byte limit takes
// no suffix.
int CreateBeside(const std::string& target, std::string& name) {
  static std::atomic<unsigned> serial{0};
  const std::size_t slash = target.rfind('/');
  const std::string directory = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = directory + ".png-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

std::uint32_t BigEndianAt(const std::vector<std::uint8_t>& d, std::size_t at) {
  return std::uint32_t(d[at]) << 24 | std::uint32_t(d[at + 1]) << 16 | std::uint32_t(d[at + 2]) << 8 | d[at + 3];
}

int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

bool ReadPngFile(const std::string& FileName, int& Width, int& Height, std::vector<std::uint8_t>& Rgb,
                 std::string& Why) {
  std::ifstream in(FileName, std::ios::binary);
  if (!in) {
    Why = std::strerror(errno);
    return false;
  }
  const std::vector<std::uint8_t> d{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (d.size() < 8 || !std::equal(kSignature, kSignature + 8, d.begin())) {
    Why = "not a PNG file";
    return false;
  }
  std::uint32_t width = 0, height = 0;
  int channels = 0;
  std::vector<std::uint8_t> packed;
  bool ended = false;
  for (std::size_t at = 8; at + 12 <= d.size() && !ended;) {
    const std::uint32_t length = BigEndianAt(d, at);
    if (length > d.size() - at - 12) break;
    const std::string type(d.begin() + std::ptrdiff_t(at + 4), d.begin() + std::ptrdiff_t(at + 8));
    const std::size_t data = at + 8;
    if (type == "IHDR" && length >= 13) {
      width = BigEndianAt(d, data);
      height = BigEndianAt(d, data + 4);
      if (d[data + 8] != 8 || (d[data + 9] != 2 && d[data + 9] != 6) || d[data + 12] != 0) {
        Why = "not an 8-bit RGB or RGBA picture without interlacing";
        return false;
      }
      channels = d[data + 9] == 6 ? 4 : 3;
    } else if (type == "IDAT") {
      packed.insert(packed.end(), d.begin() + std::ptrdiff_t(data), d.begin() + std::ptrdiff_t(data + length));
    } else if (type == "IEND") {
      ended = true;
    }
    at = data + length + 4;
  }
  if (!ended || !channels || width == 0 || height == 0 || width > 65536 || height > 65536) {
    Why = "a damaged or truncated PNG file";
    return false;
  }
  const std::size_t stride = std::size_t(width) * std::size_t(channels);
  std::vector<std::uint8_t> rows((stride + 1) * height);
  uLongf size = uLongf(rows.size());
  if (uncompress(rows.data(), &size, packed.data(), uLong(packed.size())) != Z_OK || size != rows.size()) {
    Why = "a damaged or truncated PNG file";
    return false;
  }
  // Undo each row's filter against the row above, already undone.
  for (std::size_t y = 0; y < height; ++y) {
    std::uint8_t* row = &rows[y * (stride + 1) + 1];
    const std::uint8_t* up = y ? &rows[(y - 1) * (stride + 1) + 1] : nullptr;
    const int filter = row[-1];
    if (filter > 4) {
      Why = "a damaged PNG file (filter " + std::to_string(filter) + ")";
      return false;
    }
    for (std::size_t i = 0; i < stride; ++i) {
      const int a = i >= std::size_t(channels) ? row[i - std::size_t(channels)] : 0, b = up ? up[i] : 0,
                c = up && i >= std::size_t(channels) ? up[i - std::size_t(channels)] : 0;
      const int predicted = filter == 1   ? a
                            : filter == 2 ? b
                            : filter == 3 ? (a + b) / 2
                            : filter == 4 ? Paeth(a, b, c)
                                          : 0;
      row[i] = std::uint8_t(row[i] + predicted);
    }
  }
  Rgb.resize(std::size_t(width) * height * 3);
  for (std::size_t y = 0; y < height; ++y)
    for (std::size_t x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c)
        Rgb[(y * width + x) * 3 + std::size_t(c)] =
            rows[y * (stride + 1) + 1 + x * std::size_t(channels) + std::size_t(c)];
  Width = int(width);
  Height = int(height);
  return true;
}

bool WritePngFile(const std::string& FileName, int Width, int Height, const std::vector<std::uint8_t>& Rgb) {
  if (FileName.empty() || Width <= 0 || Height <= 0 || Rgb.size() != std::size_t(Width) * std::size_t(Height) * 3)
    return false;
  std::vector<std::uint8_t> png;
  if (!Encode(Width, Height, Rgb, png)) return false;
  // A symbolic link is followed: the file it names is the one replaced.
  std::string target = FileName;
  struct stat existing {};
  const bool exists = stat(target.c_str(), &existing) == 0;
  // A device, a FIFO or a socket of that name is not replaced by a file.
  if (exists && !S_ISREG(existing.st_mode)) return false;
  if (exists) {
    struct stat link {};
    if (lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      char resolved[PATH_MAX];
      if (!realpath(target.c_str(), resolved)) return false;
      target = resolved;
    }
  }
  if (exists && existing.st_nlink > 1) return WriteThrough(target, existing, png);
  std::string temporary;
  const int fd = CreateBeside(target, temporary);
  if (fd < 0) return false;
  // A file that was there keeps its mode, and its owner where this process
  // may give it (else the writer owns the new file).
  bool kept = true;
  if (exists) {
    [[maybe_unused]] const bool sameOwner = fchown(fd, existing.st_uid, existing.st_gid) == 0;
    kept = fchmod(fd, existing.st_mode & 07777) == 0;
  }
  const bool written = kept && WriteAll(fd, png) && fsync(fd) == 0;
  const bool closed = close(fd) == 0;
  // A directory of that name refuses the rename, and so does every other
  // reason for the name to stay as it was.
  if (written && closed && std::rename(temporary.c_str(), target.c_str()) == 0) return true;
  unlink(temporary.c_str());
  return false;
}

}  // namespace orvane::platform
