// png_compare A.png B.png: "N pixels differ by up to M" (0 and 0 for equal
// pictures); exit 2 when a file cannot be read or the sizes differ.
#include <orvane/testing.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s A.png B.png\n", argv[0]);
    return 2;
  }
  try {
    const auto a = orvane::testing::ReadPng(argv[1]), b = orvane::testing::ReadPng(argv[2]);
    if (a.Width != b.Width || a.Height != b.Height) {
      std::fprintf(stderr, "%dx%d against %dx%d\n", a.Width, a.Height, b.Width, b.Height);
      return 2;
    }
    int pixels = 0, largest = 0;
    for (std::size_t p = 0; p < a.Rgb.size(); p += 3) {
      int most = 0;
      for (std::size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(int(a.Rgb[p + c]) - int(b.Rgb[p + c])));
      pixels += most > 0;
      largest = std::max(largest, most);
    }
    std::printf("%d pixels differ by up to %d\n", pixels, largest);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
  return 0;
}
