/* LD_PRELOAD: counts the frames a program presents.
 *
 * Interposes glXSwapBuffers and, after each swap has returned, adds one to a
 * 64-bit counter in the file named by $ORVANE_SWAP_COUNT, which is mapped
 * shared, so a test can read the count at any moment without asking the
 * program. Swaps come from the GUI thread only; the add is atomic anyway, so
 * a reader never sees a torn value.
 */
#define _GNU_SOURCE
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

typedef void (*swap_fn)(Display*, GLXDrawable);

static swap_fn real_swap;
static uint64_t* counter;
static int opened;

static void open_counter(void) {
  opened = 1;
  const char* path = getenv("ORVANE_SWAP_COUNT");
  if (!path || !*path) return;
  int fd = open(path, O_RDWR | O_CREAT, 0600);
  if (fd < 0 || ftruncate(fd, sizeof *counter) != 0) {
    perror("swap_count");
    if (fd >= 0) close(fd);
    return;
  }
  void* p = mmap(NULL, sizeof *counter, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (p != MAP_FAILED) counter = p;
}

void glXSwapBuffers(Display* dpy, GLXDrawable drawable) {
  if (!real_swap) {
    real_swap = (swap_fn)dlsym(RTLD_NEXT, "glXSwapBuffers");
    if (!real_swap) {
      void* h = dlopen("libGLX.so.0", RTLD_LAZY | RTLD_NOLOAD);
      if (h) real_swap = (swap_fn)dlsym(h, "glXSwapBuffers");
    }
    if (!real_swap) {
      fprintf(stderr, "swap_count: no glXSwapBuffers after this library\n");
      abort();
    }
  }
  if (!opened) open_counter();
  real_swap(dpy, drawable);
  if (counter) __atomic_add_fetch(counter, 1, __ATOMIC_RELAXED);
}
