/* xpoke: small X requests the shell tests need and xdotool lacks.
 *
 *   xpoke expose WINDOW   ask the server to expose the whole window
 *   xpoke count FILE      print the swap counter that swap_count.c keeps
 *   xpoke qt-close WINDOW send the window's owner the ClientMessage with which
 *                         Qt stops its own event reader (_QT_CLOSE_CONNECTION)
 */
#include <X11/Xlib.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
  if (argc == 3 && strcmp(argv[1], "count") == 0) {
    uint64_t n = 0;
    FILE* f = fopen(argv[2], "rb");
    if (f) {
      if (fread(&n, sizeof n, 1, f) != 1) n = 0;
      fclose(f);
    }
    printf("%llu\n", (unsigned long long)n);
    return 0;
  }
  if (argc == 3 && strcmp(argv[1], "expose") == 0) {
    Display* dpy = XOpenDisplay(NULL);
    if (!dpy) {
      fprintf(stderr, "xpoke: cannot open display\n");
      return 2;
    }
    XClearArea(dpy, (Window)strtoul(argv[2], NULL, 0), 0, 0, 0, 0, True);
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return 0;
  }
  if (argc == 3 && strcmp(argv[1], "qt-close") == 0) {
    Display* dpy = XOpenDisplay(NULL);
    if (!dpy) {
      fprintf(stderr, "xpoke: cannot open display\n");
      return 2;
    }
    XEvent ev;
    memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = (Window)strtoul(argv[2], NULL, 0);
    ev.xclient.message_type = XInternAtom(dpy, "_QT_CLOSE_CONNECTION", False);
    ev.xclient.format = 32;
    /* No event mask: the server hands it to the client that created the window. */
    XSendEvent(dpy, ev.xclient.window, False, NoEventMask, &ev);
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return 0;
  }
  fprintf(stderr, "usage: xpoke expose WINDOW | xpoke count FILE | xpoke qt-close WINDOW\n");
  return 2;
}
