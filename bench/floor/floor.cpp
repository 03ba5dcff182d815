// orvane-floor: the demo's first frame drawn with nothing but Xlib and GLX.
//
// It is the lower bound the benchmark holds the demo against: same Mesa, same
// window size, same GL calls in the same order, no toolkit in between.
//
//   orvane-floor              show the frame until Escape or the window closes;
//                             a left drag turns the sphere as in the demo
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

namespace {

constexpr int kLeft = 193;
constexpr int kTop = 169;
constexpr int kWidth = 870;
constexpr int kHeight = 500;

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

void apply_projection(int w, int h) {
  glViewport(0, 0, w, h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  const float aspect = static_cast<float>(static_cast<double>(h) / w);
  glFrustum(-0.1, 0.1, -0.1 * aspect, 0.1 * aspect, 0.3, 100.0);
  glMatrixMode(GL_MODELVIEW);
  glEnable(GL_DEPTH_TEST);
}

void setup_lights() {
  static const GLfloat diffuse1[] = {0.5f, 0.5f, 0.5f, 1.0f};
  glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse1);
  glEnable(GL_LIGHT1);

  static const GLfloat position2[] = {-2.0f, 0.0f, 1.0f, 1.0f};
  static const GLfloat diffuse2[] = {1.0f, 1.0f, 0.0f, 1.0f};
  glLightfv(GL_LIGHT2, GL_POSITION, position2);
  glLightfv(GL_LIGHT2, GL_DIFFUSE, diffuse2);
  glEnable(GL_LIGHT2);

  static const GLfloat position3[] = {2.0f, 0.0f, 1.0f, 1.0f};
  static const GLfloat diffuse3[] = {0.0f, 1.0f, 0.0f, 1.0f};
  glLightfv(GL_LIGHT3, GL_POSITION, position3);
  glLightfv(GL_LIGHT3, GL_DIFFUSE, diffuse3);
  glEnable(GL_LIGHT3);

  static const GLfloat position4[] = {0.0f, -10.0f, 10.0f, 1.0f};
  static const GLfloat diffuse4[] = {0.3f, 0.3f, 0.3f, 1.0f};
  static const GLfloat specular4[] = {1.0f, 1.0f, 1.0f, 1.0f};
  glLightfv(GL_LIGHT4, GL_POSITION, position4);
  glLightfv(GL_LIGHT4, GL_DIFFUSE, diffuse4);
  glLightfv(GL_LIGHT4, GL_SPECULAR, specular4);
  glLightf(GL_LIGHT4, GL_SPOT_CUTOFF, 60.0f);
  glEnable(GL_LIGHT4);
}

void setup_lighting(float ambient) {
  const GLfloat model_ambient[] = {ambient, ambient, ambient, 1.0f};
  glEnable(GL_LIGHTING);
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, model_ambient);
  setup_lights();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  static const GLfloat fog_colour[] = {1.0f, 1.0f, 1.0f, 1.0f};
  glFogfv(GL_FOG_COLOR, fog_colour);
  glFogf(GL_FOG_START, 0.0f);
  glFogf(GL_FOG_END, 100.0f);
  glFogf(GL_FOG_MODE, static_cast<GLfloat>(GL_LINEAR));  // fog itself stays off
}

// The demo's state once it is on screen: projection for the client area, and
// the lights placed under the default camera (its last set-up runs after
// frames have left that camera on the modelview matrix).
void setup_scene(int w, int h) {
  apply_projection(w, h);
  glLoadIdentity();
  gluLookAt(0, 0, 10, 0, 0, 0, 0, 1, 0);
  setup_lighting(0.0f);
}

// The turn a left drag gives, as the demo computes it: a fifth of a degree
// per pixel from where the button went down.
float g_phi = 0.0f;
float g_theta = 0.0f;

void draw_frame(Display* dpy, Window win) {
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  gluLookAt(0, 0, 10, 0, 0, 0, 0, 1, 0);
  glTranslatef(0.0f, 0.0f, 0.0f);
  glRotatef(g_phi, 0, 1, 0);
  glRotatef(g_theta, 1, 0, 0);
  glEnable(GL_TEXTURE_2D);

  glColor4ub(255, 255, 255, 255);
  GLUquadric* q = gluNewQuadric();  // one per frame, as the demo does
  gluQuadricDrawStyle(q, GLU_SILHOUETTE);
  gluSphere(q, 1.0, 30, 30);
  gluDeleteQuadric(q);

  glDisable(GL_TEXTURE_2D);
  glFlush();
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
  const Options options = parse_options(argc, argv);
  const int frames = options.frames;

  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) die("cannot open the X display");
  const int screen = DefaultScreen(dpy);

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

  // Context first, like the demo, which has it current before it shows.
  GLXContext ctx = glXCreateNewContext(dpy, config, GLX_RGBA_TYPE, nullptr, True);
  if (!ctx) die("cannot create a GLX context");
  if (!glXMakeCurrent(dpy, win, ctx)) die("cannot make the GLX context current");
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
      case KeyPress:
        if (XLookupKeysym(&ev.xkey, 0) == XK_Escape) goto done;
        break;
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
