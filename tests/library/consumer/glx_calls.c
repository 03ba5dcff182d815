/* Defined in the test program, which exports them, these come before libGL's
 * in the symbol lookup: Qt's GLX integration calls them, they count, then
 * call the real ones. Only the GUI thread calls them. */
#define _GNU_SOURCE
#include "glx_calls.h"

#include <GL/glx.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

/* Once this many drawables are known, calls on further ones go uncounted and GlxCallCount gives 0
   for them. */
enum { kSlots = 4096 };

/* Filled from the front and never emptied, so a zero drawable marks the end of the used slots. The
   second index of a count is a GlxCall value. */
static struct {
  unsigned long drawable;
  unsigned long count[2];
} slots[kSlots];

static void count(enum GlxCall call, unsigned long drawable) {
  if (!drawable) return; /* a release */
  for (int i = 0; i < kSlots; ++i) {
    /* Either the drawable's own slot or the first free one, which it then claims; a known drawable
       is always met before a free slot. */
    if (slots[i].drawable == drawable || !slots[i].drawable) {
      slots[i].drawable = drawable;
      ++slots[i].count[call];
      return;
    }
  }
}

unsigned long GlxCallCount(enum GlxCall call, unsigned long drawable) {
  for (int i = 0; i < kSlots && slots[i].drawable; ++i)
    if (slots[i].drawable == drawable) return slots[i].count[call];
  return 0;
}

/* RTLD_NEXT searches only behind this program, which finds libGL's function; an ordinary lookup
   would find the wrapper here and call it endlessly. */
static void* real(const char* name) {
  void* f = dlsym(RTLD_NEXT, name);
  if (!f) {
    fprintf(stderr, "glx_calls: no %s after the program\n", name);
    abort();
  }
  return f;
}

Bool glXMakeCurrent(Display* dpy, GLXDrawable drawable, GLXContext context) {
  static Bool (*next)(Display*, GLXDrawable, GLXContext);
  if (!next) next = (Bool(*)(Display*, GLXDrawable, GLXContext))real("glXMakeCurrent");
  const Bool ok = next(dpy, drawable, context);
  if (ok && context) count(GlxMakeCurrent, drawable);
  return ok;
}

Bool glXMakeContextCurrent(Display* dpy, GLXDrawable draw, GLXDrawable read, GLXContext context) {
  static Bool (*next)(Display*, GLXDrawable, GLXDrawable, GLXContext);
  if (!next) next = (Bool(*)(Display*, GLXDrawable, GLXDrawable, GLXContext))real("glXMakeContextCurrent");
  const Bool ok = next(dpy, draw, read, context);
  /* Shares the counter of glXMakeCurrent and goes by the drawable drawn to; the one read from is
     not counted. */
  if (ok && context) count(GlxMakeCurrent, draw);
  return ok;
}

void glXSwapBuffers(Display* dpy, GLXDrawable drawable) {
  static void (*next)(Display*, GLXDrawable);
  if (!next) next = (void (*)(Display*, GLXDrawable))real("glXSwapBuffers");
  next(dpy, drawable);
  count(GlxSwapBuffers, drawable);
}
