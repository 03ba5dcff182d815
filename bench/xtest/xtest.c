/* orvane-xtest: pointer input through the X test extension, timed against the
 * swap log the preload keeps (tests/support/swap_log.h).
 *
 *   orvane-xtest LOG flood X Y N       press button 1 at (X, Y), send N motion
 *                                      events back to back, wait for the frames
 *                                      to stop, print when the last came
 *   orvane-xtest LOG latency X Y N MS  press button 1 at (X, Y), then N single
 *                                      moves MS ms apart; print the delay from
 *                                      each move to the next swap
 *   orvane-xtest - flick X Y           press at (X, Y), drag right in steps,
 *                                      release while moving: free rotation
 *   orvane-xtest - unmap X Y           unmap the top-level window at (X, Y),
 *                                      as a second client may; print its id
 *   orvane-xtest - storm X Y S SEED    S seconds of seeded input around (X, Y):
 *                                      drags with buttons 1 and 3, flicks,
 *                                      wheel turns, the demo's keys and keys
 *                                      it ignores; the same seed, the same
 *                                      input into whatever window is there
 *
 * Output is one "key value" line per figure, times in nanoseconds or ms as
 * named. flood and latency release the button once measured (which may set
 * the view turning freely); the caller ends the program then.
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "swap_log.h"

static int64_t now_ns(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

static void sleep_ms(double ms) {
  struct timespec ts = {(time_t)(ms / 1000), (long)((ms - (time_t)(ms / 1000) * 1000) * 1e6)};
  nanosleep(&ts, NULL);
}

static void die(const char* what) {
  fprintf(stderr, "orvane-xtest: %s\n", what);
  exit(1);
}

static const struct swap_log* open_log(const char* path) {
  const struct swap_log* log = swap_log_open(path);
  if (!log) die("no swap log there");
  return log;
}

/* Waits until no swap has come for quiet_ms; returns the count then. */
static uint64_t wait_quiet(const struct swap_log* log, double quiet_ms, double limit_ms) {
  const int64_t start = now_ns();
  uint64_t n = swap_log_count(log);
  int64_t last_change = now_ns();
  while ((now_ns() - last_change) / 1e6 < quiet_ms && (now_ns() - start) / 1e6 < limit_ms) {
    sleep_ms(1);
    const uint64_t m = swap_log_count(log);
    if (m != n) {
      n = m;
      last_change = now_ns();
    }
  }
  return n;
}

static void press_at(Display* dpy, int x, int y) {
  XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
  XSync(dpy, False);
  sleep_ms(50);
  XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
  XSync(dpy, False);
  sleep_ms(100);
}

static int compare_i64(const void* a, const void* b) {
  const int64_t x = *(const int64_t*)a, y = *(const int64_t*)b;
  return (x > y) - (x < y);
}

static void flood(Display* dpy, const struct swap_log* log, int x, int y, int n) {
  press_at(dpy, x, y);
  wait_quiet(log, 200, 5000);
  const uint64_t before = swap_log_count(log);
  const int64_t t0 = now_ns();
  for (int i = 1; i <= n; ++i) {
    /* A walk over a 300 x 200 box: every event a new position. */
    const int dx = (i * 7) % 300 - 150, dy = (i * 3) % 200 - 100;
    XTestFakeMotionEvent(dpy, -1, x + dx, y + dy, CurrentTime);
  }
  XSync(dpy, False); /* the server has taken every event */
  const int64_t last_event = now_ns();
  const uint64_t at_last_event = swap_log_count(log);
  const uint64_t after = wait_quiet(log, 500, 30000);
  if (after == before) die("no frame during the flood");
  const int64_t last_swap = swap_log_stamp(log, after - 1);

  /* Frame time: the median gap between swaps while the flood was drawing. */
  const uint64_t frames = after - before;
  double frame_ms = 0;
  if (frames >= 2) {
    int64_t* gaps = malloc(sizeof *gaps * (frames - 1));
    for (uint64_t i = before + 1; i < after; ++i)
      gaps[i - before - 1] = swap_log_stamp(log, i) - swap_log_stamp(log, i - 1);
    qsort(gaps, frames - 1, sizeof *gaps, compare_i64);
    frame_ms = gaps[(frames - 1) / 2] / 1e6;
    free(gaps);
  }
  printf(
      "events %d send_ms %.3f frames %llu frames_after_last_event %llu "
      "last_frame_after_last_event_ms %.3f frame_ms %.3f\n",
      n, (last_event - t0) / 1e6, (unsigned long long)frames, (unsigned long long)(after - at_last_event),
      (last_swap - last_event) / 1e6, frame_ms);
}

static void latency(Display* dpy, const struct swap_log* log, int x, int y, int n, double gap_ms) {
  press_at(dpy, x, y);
  wait_quiet(log, 200, 5000);
  int64_t* delays = malloc(sizeof *delays * n);
  int got = 0, missed = 0;
  for (int i = 0; i < n; ++i) {
    const uint64_t before = swap_log_count(log);
    const int64_t t0 = now_ns();
    XTestFakeMotionEvent(dpy, -1, x + 10 + (i % 2) * 10, y + (i % 3) * 5, CurrentTime);
    XFlush(dpy);
    while (swap_log_count(log) == before && (now_ns() - t0) < 1000000000LL)
      ; /* spin: a sleep would add its own wake-up delay */
    if (swap_log_count(log) == before) {
      ++missed;
    } else {
      delays[got++] = swap_log_stamp(log, before) - t0;
    }
    wait_quiet(log, gap_ms, 2000);
  }
  qsort(delays, got, sizeof *delays, compare_i64);
  printf("moves %d frames %d missed %d", n, got, missed);
  if (got) {
    const int p95 = (int)((got - 1) * 0.95 + 0.5);
    printf(" median_ms %.3f p95_ms %.3f min_ms %.3f max_ms %.3f", delays[(got - 1) / 2] / 1e6, delays[p95] / 1e6,
           delays[0] / 1e6, delays[got - 1] / 1e6);
    printf(" all_ms");
    for (int i = 0; i < got; ++i) printf(" %.3f", delays[i] / 1e6);
  }
  printf("\n");
  free(delays);
}

static void flick(Display* dpy, int x, int y) {
  press_at(dpy, x, y);
  for (int i = 1; i <= 10; ++i) {
    XTestFakeMotionEvent(dpy, -1, x + 5 * i, y + 2 * i, CurrentTime);
    XSync(dpy, False);
    sleep_ms(15);
  }
  XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
  XSync(dpy, False);
  printf("flicked 1\n");
}

/* With no window manager the root's child under the point is the program's
 * own top-level window. */
static void unmap_at(Display* dpy, int x, int y) {
  const Window root = DefaultRootWindow(dpy);
  Window child = None;
  int wx, wy;
  XTranslateCoordinates(dpy, root, root, x, y, &wx, &wy, &child);
  if (child == None) die("no window there");
  XUnmapWindow(dpy, child);
  XSync(dpy, False);
  printf("unmapped %lu\n", (unsigned long)child);
}

/* xorshift64: the same sequence from the same seed on every machine. */
static uint64_t g_random;
static int pick(int lo, int hi) {
  g_random ^= g_random << 13;
  g_random ^= g_random >> 7;
  g_random ^= g_random << 17;
  return lo + (int)(g_random % (uint64_t)(hi - lo + 1));
}

static void tap(Display* dpy, const char* name) {
  const KeyCode code = XKeysymToKeycode(dpy, XStringToKeysym(name));
  if (!code) return;
  XTestFakeKeyEvent(dpy, code, True, CurrentTime);
  XTestFakeKeyEvent(dpy, code, False, CurrentTime);
}

/* A drag: press, moves within the box (x, y) +- (w, h), release; a flick
 * releases right after a fast last move, which sets the view turning. */
static void drag(Display* dpy, int x, int y, int w, int h, int button, int flick) {
  XTestFakeMotionEvent(dpy, -1, x + pick(-w, w), y + pick(-h, h), CurrentTime);
  XTestFakeButtonEvent(dpy, button, True, CurrentTime);
  XSync(dpy, False);
  const int moves = pick(1, 12);
  for (int i = 0; i < moves; ++i) {
    sleep_ms(pick(5, 25));
    XTestFakeMotionEvent(dpy, -1, x + pick(-w, w), y + pick(-h, h), CurrentTime);
    XSync(dpy, False);
  }
  if (flick) {
    sleep_ms(10);
    XTestFakeMotionEvent(dpy, -1, x + pick(-w, w), y + pick(-h, h), CurrentTime);
  }
  XTestFakeButtonEvent(dpy, button, False, CurrentTime);
  XSync(dpy, False);
}

/* Escape and F1 are left out: the one ends the demo, the other opens a box
 * that would take the input. */
static void storm(Display* dpy, int x, int y, double seconds, uint64_t seed) {
  static const char* const keys[] = {"0",     "1",    "2",  "3",    "4",  "5",  "6",    "7",     "equal", "minus",
                                     "a",     "b",    "m",  "n",    "t",  "8",  "9",    "c",     "q",     "z",
                                     "space", "Left", "Up", "Home", "F2", "F5", "KP_5", "comma", "slash"};
  const int nkeys = (int)(sizeof keys / sizeof keys[0]);
  const int w = 300, h = 180; /* inside the window's client area */
  g_random = seed ? seed : 1;
  const int64_t end = now_ns() + (int64_t)(seconds * 1e9);
  long actions = 0;
  while (now_ns() < end) {
    ++actions;
    const int kind = pick(0, 99);
    if (kind < 30) {
      tap(dpy, keys[pick(0, nkeys - 1)]);
    } else if (kind < 50) {
      drag(dpy, x, y, w, h, 1, 0);
    } else if (kind < 65) {
      drag(dpy, x, y, w, h, 1, 1);
    } else if (kind < 80) {
      drag(dpy, x, y, w, h, 3, 0);
    } else {
      XTestFakeMotionEvent(dpy, -1, x + pick(-w, w), y + pick(-h, h), CurrentTime);
      const int button = pick(4, 5), clicks = pick(1, 10);
      for (int i = 0; i < clicks; ++i) {
        XTestFakeButtonEvent(dpy, button, True, CurrentTime);
        XTestFakeButtonEvent(dpy, button, False, CurrentTime);
      }
    }
    XSync(dpy, False);
    sleep_ms(pick(10, 60));
  }
  printf("actions %ld\n", actions);
}

int main(int argc, char** argv) {
  if (argc < 5) {
    fprintf(stderr,
            "usage: %s LOG flood X Y N | LOG latency X Y N MS | - flick X Y | - unmap X Y | - storm X Y S SEED\n",
            argv[0]);
    return 2;
  }
  Display* dpy = XOpenDisplay(NULL);
  if (!dpy) die("cannot open the X display");
  int ev, err, major, minor;
  if (!XTestQueryExtension(dpy, &ev, &err, &major, &minor)) die("no XTEST on the display");
  const char* cmd = argv[2];
  const int x = atoi(argv[3]), y = atoi(argv[4]);
  if (strcmp(cmd, "flood") == 0 && argc == 6)
    flood(dpy, open_log(argv[1]), x, y, atoi(argv[5]));
  else if (strcmp(cmd, "latency") == 0 && argc == 7)
    latency(dpy, open_log(argv[1]), x, y, atoi(argv[5]), atof(argv[6]));
  else if (strcmp(cmd, "flick") == 0 && argc == 5)
    flick(dpy, x, y);
  else if (strcmp(cmd, "storm") == 0 && argc == 7)
    storm(dpy, x, y, atof(argv[5]), strtoull(argv[6], NULL, 10));
  else if (strcmp(cmd, "unmap") == 0 && argc == 5)
    unmap_at(dpy, x, y);
  else
    die("bad arguments");
  if (strcmp(cmd, "flood") == 0 || strcmp(cmd, "latency") == 0) {
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime); /* no button left held for the next run */
    XSync(dpy, False);
  }
  fflush(stdout);
  XCloseDisplay(dpy);
  return 0;
}
