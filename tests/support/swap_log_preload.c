/* LD_PRELOAD: the frames a program shows, watched from outside it.
 *
 * Interposes glXSwapBuffers and forwards to libGL's. Each is optional:
 *
 * With $ORVANE_SWAP_LOG it stamps every swap, once it has returned, into the
 * log of that name (swap_log.h): the tests count frames and wait for them with
 * it, the bench's figures too.
 *
 * With $ORVANE_FIRST_SWAP it writes one small key-value file of that name once
 * the first swap on a viewable window has returned, for the bench's start-up
 * figure. Times are CLOCK_MONOTONIC nanoseconds, so the harness can subtract
 * its own exec time stamp from them.
 *
 *   start_ns        process start from /proc/self/stat (clock-tick resolution)
 *   first_swap_ns   first glXSwapBuffers returned, on any window
 *   presented_ns    first glXSwapBuffers returned on a viewable window
 *   swaps_before    swaps made before that one (onto a hidden window)
 *
 * A form that draws while it is still being constructed swaps onto a window
 * that is not mapped yet; those frames are never seen, so they do not count
 * as presented. The file is written to a temporary name and renamed, so a
 * reader never sees half of it. Swaps are assumed to come from one thread,
 * the GUI thread, so nothing here is locked.
 *
 * Built without sanitizers: it is preloaded into programs that may have none.
 */
#define _GNU_SOURCE
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include "swap_log.h"

typedef void (*swap_fn)(Display*, GLXDrawable);

static swap_fn real_swap;
static int done;
static long swaps_before;
static int64_t first_swap_ns = -1;
static int probe_failed;
static struct swap_log* swap_log;
static int swap_log_tried;

static int64_t now_ns(clockid_t clock) {
  struct timespec ts;
  clock_gettime(clock, &ts);
  return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

/* starttime (field 22) counts clock ticks since boot on the boot-time clock;
 * shift it onto CLOCK_MONOTONIC. -1 when it cannot be read. */
static int64_t process_start_ns(void) {
  char buf[4096];
  FILE* f = fopen("/proc/self/stat", "r");
  if (!f) return -1;
  size_t n = fread(buf, 1, sizeof buf - 1, f);
  fclose(f);
  buf[n] = '\0';
  char* p = strrchr(buf, ')'); /* the command name may hold spaces */
  if (!p) return -1;
  p += 2; /* field 3, the state */
  for (int field = 3; field < 22 && p; ++field) {
    p = strchr(p, ' ');
    if (p) ++p;
  }
  if (!p) return -1;
  long long ticks = strtoll(p, NULL, 10);
  long hz = sysconf(_SC_CLK_TCK);
  if (hz <= 0) return -1;
  int64_t boot_offset = now_ns(CLOCK_BOOTTIME) - now_ns(CLOCK_MONOTONIC);
  return (int64_t)(ticks * (1000000000LL / hz)) - boot_offset;
}

static int ignore_x_error(Display* dpy, XErrorEvent* ev) {
  (void)dpy;
  (void)ev;
  probe_failed = 1;
  return 0;
}

/* Whether the drawable is a mapped, viewable X window. When it cannot be
 * told (a GLXWindow or pbuffer id, not an X window) the swap counts as shown. */
static int viewable(Display* dpy, GLXDrawable drawable) {
  XWindowAttributes wa;
  probe_failed = 0;
  XSync(dpy, False);
  int (*old)(Display*, XErrorEvent*) = XSetErrorHandler(ignore_x_error);
  Status ok = XGetWindowAttributes(dpy, (Window)drawable, &wa);
  XSync(dpy, False);
  XSetErrorHandler(old);
  if (!ok || probe_failed) return 1;
  return wa.map_state == IsViewable;
}

static void write_report(int64_t presented_ns) {
  const char* path = getenv("ORVANE_FIRST_SWAP");
  if (!path || !*path) return;
  char tmp[4096];
  if (snprintf(tmp, sizeof tmp, "%s.tmp.%ld", path, (long)getpid()) >= (int)sizeof tmp) return;
  FILE* f = fopen(tmp, "w");
  if (!f) return;
  fprintf(f, "start_ns %lld\nfirst_swap_ns %lld\npresented_ns %lld\nswaps_before %ld\n", (long long)process_start_ns(),
          (long long)first_swap_ns, (long long)presented_ns, swaps_before);
  if (fclose(f) == 0)
    rename(tmp, path);
  else
    unlink(tmp);
}

/* Maps $ORVANE_SWAP_LOG, emptied here; NULL without it. The file is not
 * truncated: a reader may have mapped it already (swap_log_create). */
static struct swap_log* open_swap_log(void) {
  const char* path = getenv("ORVANE_SWAP_LOG");
  if (!path || !*path) return NULL;
  int fd = swap_log_open_sized(path, 0);
  if (fd < 0) {
    perror("swap_log_preload: ORVANE_SWAP_LOG");
    return NULL;
  }
  struct swap_log* log = mmap(NULL, sizeof *log, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (log == MAP_FAILED) return NULL;
  __atomic_store_n(&log->count, 0, __ATOMIC_RELEASE);
  __atomic_store_n(&log->magic, SWAP_LOG_MAGIC, __ATOMIC_RELEASE);
  return log;
}

static void log_swap(int64_t t) {
  if (!swap_log_tried) {
    swap_log_tried = 1;
    swap_log = open_swap_log();
  }
  if (!swap_log) return;
  uint64_t n = swap_log->count;
  swap_log->ns[n % SWAP_LOG_CAPACITY] = t;
  __atomic_store_n(&swap_log->count, n + 1, __ATOMIC_RELEASE);
}

void glXSwapBuffers(Display* dpy, GLXDrawable drawable) {
  if (!real_swap) {
    real_swap = (swap_fn)dlsym(RTLD_NEXT, "glXSwapBuffers");
    /* A program that reaches GLX only through a plugin opened with
     * RTLD_LOCAL keeps it out of the global scope; ask the loaded
     * libraries by name then. */
    static const char* const libs[] = {"libGLX.so.0", "libGL.so.1"};
    for (size_t i = 0; !real_swap && i < sizeof libs / sizeof libs[0]; ++i) {
      void* h = dlopen(libs[i], RTLD_LAZY | RTLD_NOLOAD);
      if (h) real_swap = (swap_fn)dlsym(h, "glXSwapBuffers");
    }
    if (!real_swap) {
      fprintf(stderr, "swap_log_preload: no glXSwapBuffers after this library\n");
      abort();
    }
    /* Without a report to write, no swap needs the viewable check. */
    const char* report = getenv("ORVANE_FIRST_SWAP");
    done = !report || !*report;
  }
  if (done) {
    real_swap(dpy, drawable);
    log_swap(now_ns(CLOCK_MONOTONIC));
    return;
  }
  /* Asked before the swap: the question is whether this frame reaches the
   * screen, and the round trip should not be charged to the swap itself. */
  int shown = viewable(dpy, drawable);
  real_swap(dpy, drawable);
  int64_t t = now_ns(CLOCK_MONOTONIC);
  log_swap(t);
  if (first_swap_ns < 0) first_swap_ns = t;
  if (!shown) {
    ++swaps_before;
    return;
  }
  done = 1;
  write_report(t);
}
