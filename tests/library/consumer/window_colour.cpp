// window_colour WINDOW: "R G B" when the X server shows the window in one
// colour all over, "mixed" otherwise.
// window_colour --sum WINDOW: a checksum of what it shows.
// Exit 1 when the window cannot be read.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/x_client.h"

int main(int argc, char** argv) {
  const bool sum = argc == 3 && std::strcmp(argv[1], "--sum") == 0;
  if (argc != 2 && !sum) return 2;
  xclient::Image image;
  if (!xclient::Grab(std::strtoul(argv[argc - 1], nullptr, 0), image) || image.Width == 0) return 1;
  if (sum) {
    unsigned long long h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char b : image.Rgb) h = (h ^ b) * 1099511628211ull;
    std::printf("%016llx\n", h);
    return 0;
  }
  const xclient::Pixel first = image.At(0, 0);
  if (image.All(first))
    std::printf("%d %d %d\n", first.R, first.G, first.B);
  else
    std::printf("mixed\n");
  return 0;
}
