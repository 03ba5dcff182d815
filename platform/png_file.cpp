#include "png_file.h"

#include <fcntl.h>
#include <limits.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Bounds that keep a damaged or hostile file from taking the memory: a
// frame of 16384 x 16384 at most.
constexpr off_t kLargestFile = off_t(1) << 30;
constexpr std::uint64_t kLargestPicture = std::uint64_t(1) << 28;

bool Encode(int width, int height, const std::vector<std::uint8_t>& rgb, std::vector<std::uint8_t>& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGB;
  // Frames are written in loops (a turntable, a recording): speed before
  // size. A 1920x1080 frame takes 16 ms for 124 kB, against libpng's default
  // of 52 ms for 14 kB.
  image.flags = PNG_IMAGE_FLAG_FAST;
  // Written once into room for the largest outcome: a size asked for first
  // would compress the frame twice.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  png.resize(size);
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  png.resize(size);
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

// The whole file, opened without blocking (a FIFO of that name does not
// hang the caller) and taken only when it is a regular file.
bool ReadWhole(const std::string& FileName, std::vector<std::uint8_t>& Data, std::string& Why) {
  const int fd = open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    Why = std::strerror(errno);
    return false;
  }
  struct stat file {};
  bool read = false;
  if (fstat(fd, &file) != 0) {
    Why = std::strerror(errno);
  } else if (!S_ISREG(file.st_mode)) {
    Why = "not a regular file";
  } else if (file.st_size > kLargestFile) {
    Why = "too large for a picture";
  } else {
    Data.resize(std::size_t(file.st_size));
    std::size_t done = 0;
    while (done < Data.size()) {
      const ssize_t n = ::read(fd, Data.data() + done, Data.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += std::size_t(n);
    }
    Data.resize(done);  // a file that shrank meanwhile is as short as it is now
    read = true;
  }
  close(fd);
  return read;
}

}  // namespace

bool ReadPngFileRgba(const std::string& FileName, int& Width, int& Height, std::vector<std::uint8_t>& Rgba,
                     std::string& Why) {
  std::vector<std::uint8_t> data;
  if (!ReadWhole(FileName, data, Why)) return false;
  if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) {
    Why = "not a PNG file";
    return false;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  const auto damaged = [&] {
    Why = std::string("a damaged or truncated PNG file (") + image.message + ")";
    png_image_free(&image);
    return false;
  };
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) return damaged();
  if (image.width > 65536 || image.height > 65536 || std::uint64_t(image.width) * image.height > kLargestPicture) {
    Why = "a picture too large (" + std::to_string(image.width) + "x" + std::to_string(image.height) + ")";
    png_image_free(&image);
    return false;
  }
  // Every kind of PNG (grey, palette, 16 bits, interlaced, transparency by
  // tRNS) comes out as 8-bit RGBA, alpha not premultiplied.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rows(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rows.data(), 0, nullptr)) return damaged();
  Width = int(image.width);
  Height = int(image.height);
  Rgba = std::move(rows);
  return true;
}

bool ReadPngFile(const std::string& FileName, int& Width, int& Height, std::vector<std::uint8_t>& Rgb,
                 std::string& Why) {
  std::vector<std::uint8_t> rgba;
  if (!ReadPngFileRgba(FileName, Width, Height, rgba, Why)) return false;
  Rgb.resize(rgba.size() / 4 * 3);
  for (std::size_t from = 0, to = 0; from < rgba.size(); from += 4, to += 3) std::copy_n(&rgba[from], 3, &Rgb[to]);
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
