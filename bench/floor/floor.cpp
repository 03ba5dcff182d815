// orvane-floor: the demo's first frame drawn with nothing but Xlib and GLX.
//
// It is the lower bound the benchmark holds the demo against: same Mesa, same
// window size, same GL calls in the same order, no toolkit in between.
//
//   orvane-floor              show the frame until Escape or the window closes;
//                             a left drag turns the sphere as in the demo, and
//                             the demo's keys (0-7, =, -, a, b, m, n, t) turn
//                             its switches with its GL calls
//   orvane-floor --frames N   after the first frame draw N more back to back,
//                             print per-frame CPU statistics, exit
//     [--rss-at K]            and the resident size after K frames, N/2 and N
//                             (pending events drained every 1,000 frames)
//   --hidden-frames K         first draw K frames before the window is mapped,
//                             as the demo's form does while it is constructed

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../frame_timing.h"
#include "../scene.h"
#include "../startup_stamp.h"

using namespace orvane::bench;

namespace {

[[noreturn]] void die(const char* what) {
  std::fprintf(stderr, "orvane-floor: %s\n", what);
  std::exit(1);
}

// What a "32 colour bits, 16 depth bits, double buffer" request gets: RGB 8-8-8
// without alpha, at least 16 depth bits, no stencil, accumulation or aux
// buffers. glXChooseFBConfig only applies minimums, so the candidates it
// returns (best first) are filtered for the zeros ourselves.
GLXFBConfig choose_config(Display* dpy, bool verbose) {
  // Attribute and value, a pair a line.
  // clang-format off
  const int want[] = {
      GLX_X_RENDERABLE, True,
      GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT,
      GLX_RENDER_TYPE, GLX_RGBA_BIT,
      GLX_X_VISUAL_TYPE, GLX_TRUE_COLOR,
      GLX_DOUBLEBUFFER, True,
      GLX_RED_SIZE, 8,
      GLX_GREEN_SIZE, 8,
      GLX_BLUE_SIZE, 8,
      GLX_ALPHA_SIZE, 0,
      GLX_DEPTH_SIZE, 16,
      GLX_STENCIL_SIZE, 0,
      GLX_AUX_BUFFERS, 0,
      GLX_ACCUM_RED_SIZE, 0,
      GLX_ACCUM_GREEN_SIZE, 0,
      GLX_ACCUM_BLUE_SIZE, 0,
      GLX_ACCUM_ALPHA_SIZE, 0,
      None};
  // clang-format on
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(dpy, DefaultScreen(dpy), want, &count);
  if (!configs || count == 0) die("no double-buffered RGB visual with a depth buffer");

  auto get = [dpy](GLXFBConfig c, int attr) {
    int v = 0;
    glXGetFBConfigAttrib(dpy, c, attr, &v);
    return v;
  };
  GLXFBConfig chosen = nullptr;
  for (int i = 0; i < count && !chosen; ++i) {
    GLXFBConfig c = configs[i];
    if (get(c, GLX_RED_SIZE) == 8 && get(c, GLX_GREEN_SIZE) == 8 && get(c, GLX_BLUE_SIZE) == 8 &&
        get(c, GLX_ALPHA_SIZE) == 0 && get(c, GLX_STENCIL_SIZE) == 0 && get(c, GLX_AUX_BUFFERS) == 0 &&
        get(c, GLX_ACCUM_RED_SIZE) == 0 && get(c, GLX_SAMPLE_BUFFERS) == 0)
      chosen = c;
  }
  if (!chosen) chosen = configs[0];  // nothing exact: take GLX's best rather than fail
  XFree(configs);
  if (verbose)
    std::fprintf(stderr, "orvane-floor: config 0x%x visual 0x%x rgba %d%d%d%d depth %d stencil %d\n",
                 get(chosen, GLX_FBCONFIG_ID), get(chosen, GLX_VISUAL_ID), get(chosen, GLX_RED_SIZE),
                 get(chosen, GLX_GREEN_SIZE), get(chosen, GLX_BLUE_SIZE), get(chosen, GLX_ALPHA_SIZE),
                 get(chosen, GLX_DEPTH_SIZE), get(chosen, GLX_STENCIL_SIZE));
  return chosen;
}

// Set by the first expose: frames before it are not seen.
bool g_exposed = false;

void draw_frame(Display* dpy, Window win) {
  draw_scene();
  glFlush();
  static bool stamped = false;
  if (g_exposed && !stamped) {
    stamped = true;
    stamp_startup("drawn");
  }
  glXSwapBuffers(dpy, win);
}

void time_frames(Display* dpy, Window win, int n, int rss_at) {
  // A long run takes what the X server sent meanwhile off the queue, as the
  // demo's loop does.
  orvane::bench::TimeFrames(
      n, rss_at, [&] { draw_frame(dpy, win); },
      [&] {
        while (XPending(dpy)) {
          XEvent ev;
          XNextEvent(dpy, &ev);
        }
      });
}

struct Options {
  int frames = -1;
  int rss_at = 0;
  int hidden_frames = 0;
};

Options parse_options(int argc, char** argv) {
  Options o;
  auto count = [](const char* s) {
    char* end = nullptr;
    const long v = std::strtol(s, &end, 10);
    if (*end || v < 1 || v > 1000000) die("--frames and --rss-at need a count from 1 to 1000000");
    return static_cast<int>(v);
  };
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      o.frames = count(argv[++i]);
    } else if (std::strcmp(argv[i], "--hidden-frames") == 0 && i + 1 < argc) {
      o.hidden_frames = count(argv[++i]);
    } else if (std::strcmp(argv[i], "--rss-at") == 0 && i + 1 < argc) {
      o.rss_at = count(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: %s [--hidden-frames K] [--frames N [--rss-at K]]\n", argv[0]);
      std::exit(2);
    }
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  stamp_startup("main");
  const Options options = parse_options(argc, argv);
  const int frames = options.frames;

  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) die("cannot open the X display");
  const int screen = DefaultScreen(dpy);
  stamp_startup("backend", "xlib");

  GLXFBConfig config = choose_config(dpy, frames > 0);
  XVisualInfo* vi = glXGetVisualFromFBConfig(dpy, config);
  if (!vi) die("the chosen GLX config has no X visual");

  const Window root = RootWindow(dpy, screen);
  XSetWindowAttributes attrs{};
  attrs.colormap = XCreateColormap(dpy, root, vi->visual, AllocNone);
  attrs.background_pixmap = None;  // GL paints every pixel; no server-side clear first
  attrs.border_pixel = 0;
  attrs.event_mask =
      ExposureMask | KeyPressMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask | Button1MotionMask;
  const Window win = XCreateWindow(dpy, root, kLeft, kTop, kWidth, kHeight, 0, vi->depth, InputOutput, vi->visual,
                                   CWColormap | CWBackPixmap | CWBorderPixel | CWEventMask, &attrs);

  XSizeHints hints{};
  hints.flags = USPosition | USSize;
  hints.x = kLeft;
  hints.y = kTop;
  hints.width = kWidth;
  hints.height = kHeight;
  XSetWMNormalHints(dpy, win, &hints);
  XStoreName(dpy, win, "orvane-floor");
  Atom wm_delete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(dpy, win, &wm_delete, 1);
  stamp_startup("window");

  // Context first, like the demo, which has it current before it shows.
  GLXContext ctx = glXCreateNewContext(dpy, config, GLX_RGBA_TYPE, nullptr, True);
  if (!ctx) die("cannot create a GLX context");
  if (!glXMakeCurrent(dpy, win, ctx)) die("cannot make the GLX context current");
  stamp_startup("context");
  XFree(vi);

  int width = kWidth;
  int height = kHeight;
  setup_scene(width, height);

  // What the demo's form does while it is constructed: frames drawn into
  // the hidden window (its property setters each draw one).
  for (int i = 0; i < options.hidden_frames; ++i) draw_frame(dpy, win);

  XMapWindow(dpy, win);

  bool drawn = false;
  int down_x = 0;
  int down_y = 0;
  for (;;) {
    XEvent ev;
    XNextEvent(dpy, &ev);
    switch (ev.type) {
      case Expose:
        if (ev.xexpose.count != 0) break;
        g_exposed = true;
        draw_frame(dpy, win);
        if (!drawn && frames > 0) {
          time_frames(dpy, win, frames, options.rss_at);
          goto done;
        }
        drawn = true;
        break;
      case ConfigureNotify:
        if (ev.xconfigure.width != width || ev.xconfigure.height != height) {
          width = ev.xconfigure.width;
          height = ev.xconfigure.height;
          setup_scene(width, height);
          if (drawn) draw_frame(dpy, win);
        }
        break;
      case ButtonPress:
        if (ev.xbutton.button == Button1) {
          down_x = ev.xbutton.x;
          down_y = ev.xbutton.y;
        }
        break;
      case MotionNotify: {
        // Only the newest of the motion events already queued is drawn,
        // as a toolkit that compresses motion would.
        XEvent next;
        while (XCheckTypedWindowEvent(dpy, win, MotionNotify, &next)) ev = next;
        g_phi = static_cast<float>((ev.xmotion.x - down_x) / 5.0);
        g_theta = static_cast<float>((ev.xmotion.y - down_y) / 5.0);
        if (drawn) draw_frame(dpy, win);
        break;
      }
      case KeyPress: {
        const KeySym sym = XLookupKeysym(&ev.xkey, 0);
        if (sym == XK_Escape) goto done;
        // The demo's switches, with its GL calls: the same input sets the
        // driver the same combinations of state. Without a modifier, as there.
        const unsigned modifiers = ShiftMask | ControlMask | Mod1Mask;
        const char key = sym == XK_equal ? '=' : sym == XK_minus ? '-' : sym < 0x80 ? char(sym) : 0;
        if (!(ev.xkey.state & modifiers) && key) demo_key(key);
        if (drawn) draw_frame(dpy, win);  // every key draws, as there
        break;
      }
      case ClientMessage:
        if (static_cast<Atom>(ev.xclient.data.l[0]) == wm_delete) goto done;
        break;
      case DestroyNotify: goto done;
      default: break;
    }
  }

done:
  glXMakeCurrent(dpy, None, nullptr);
  glXDestroyContext(dpy, ctx);
  XDestroyWindow(dpy, win);
  XCloseDisplay(dpy);
  return 0;
}
