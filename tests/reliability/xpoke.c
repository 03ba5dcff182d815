/* xpoke: small X requests the shell tests need and xdotool lacks.
 *
 *   xpoke expose WINDOW   ask the server to expose the whole window
 *   xpoke count FILE      print the frames counted in the swap log FILE
 *                         (support/swap_log.h); 0 before the first
 *   xpoke qt-close WINDOW send the window's owner the ClientMessage with which
 *                         Qt stops its own event reader (_QT_CLOSE_CONNECTION)
 */
#include <X11/Xlib.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "support/swap_log.h"

int main(int argc, char **argv)
{
    if (argc == 3 && strcmp(argv[1], "count") == 0) {
        printf("%llu\n", (unsigned long long)swap_log_read_count(argv[2]));
        return 0;
    }
    if (argc == 3 && strcmp(argv[1], "expose") == 0) {
        Display *dpy = XOpenDisplay(NULL);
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
        Display *dpy = XOpenDisplay(NULL);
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
