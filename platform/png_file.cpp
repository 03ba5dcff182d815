#include "png_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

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

}  // namespace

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
