// xpoke: small X requests the shell tests need and xdotool lacks.
//
//   xpoke expose WINDOW   ask the server to expose the whole window
//   xpoke count FILE      print the frames counted in the swap log FILE
//                         (support/swap_log.h); 0 before the first
//   xpoke qt-close WINDOW send the window's owner the ClientMessage with which
//                         Qt stops its own event reader (_QT_CLOSE_CONNECTION)
//   xpoke flood WINDOW N  send the window's owner N ClientMessages of types
//                         that are nobody's
//   xpoke forge-iconic WINDOW  set the window's WM_STATE to iconic, as only a
//                         window manager should, and unmap it
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/swap_log.h"
#include "support/x_client.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "count") == 0) {
    std::printf("%llu\n", (unsigned long long)swap_log_read_count(argv[2]));
    return 0;
  }
  const bool expose = argc == 3 && std::strcmp(argv[1], "expose") == 0;
  const bool qtClose = argc == 3 && std::strcmp(argv[1], "qt-close") == 0;
  const bool forgeIconic = argc == 3 && std::strcmp(argv[1], "forge-iconic") == 0;
  if (argc == 4 && std::strcmp(argv[1], "flood") == 0) {
    const unsigned long window = std::strtoul(argv[2], nullptr, 0);
    const long count = std::strtol(argv[3], nullptr, 10);
    for (long i = 0; i < count; ++i) xclient::SendToOwner(window, "_ORVANE_NOBODYS_" + std::to_string(i % 16));
    xclient::Sync();
    return 0;
  }
  if (!expose && !qtClose && !forgeIconic) {
    std::fprintf(stderr,
                 "usage: xpoke expose WINDOW | xpoke count FILE | xpoke qt-close WINDOW | xpoke forge-iconic WINDOW | "
                 "xpoke flood WINDOW N\n");
    return 2;
  }
  if (!xclient::Connected()) {
    std::fprintf(stderr, "xpoke: cannot open display\n");
    return 2;
  }
  const unsigned long window = std::strtoul(argv[2], nullptr, 0);
  if (expose) {
    xclient::ExposeWindow(window);
  } else if (forgeIconic) {
    constexpr long kIconicState = 3;
    xclient::SetProperty32(window, "WM_STATE", "WM_STATE", {kIconicState, 0});
    xclient::UnmapWindow(window);
  } else {
    xclient::SendToOwner(window, "_QT_CLOSE_CONNECTION");
  }
  xclient::Sync();
  return 0;
}
