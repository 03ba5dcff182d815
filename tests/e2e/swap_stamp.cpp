/* LD_PRELOAD: appends the CLOCK_MONOTONIC time, in nanoseconds, at which each
 * glXSwapBuffers returned to the file named by $ORVANE_SWAP_STAMPS, as one
 * 8-byte record per frame, so a test can tell when its input reached the
 * screen. Swaps come from the GUI thread only. */
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>

#include <initializer_list>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

using swap_fn = void (*)(Display *, GLXDrawable);

extern "C" void glXSwapBuffers(Display *dpy, GLXDrawable drawable)
{
    static swap_fn real_swap;
    static int fd = -2;
    if (!real_swap) {
        real_swap = reinterpret_cast<swap_fn>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
        /* Qt's GLX plugin may have libGL outside the global scope. */
        for (const char *lib : {"libGLX.so.0", "libGL.so.1"}) {
            void *h = real_swap ? nullptr : dlopen(lib, RTLD_LAZY | RTLD_NOLOAD);
            if (h)
                real_swap = reinterpret_cast<swap_fn>(dlsym(h, "glXSwapBuffers"));
        }
        if (!real_swap) {
            fprintf(stderr, "swap_stamp: no glXSwapBuffers\n");
            abort();
        }
    }
    if (fd == -2) {
        const char *path = getenv("ORVANE_SWAP_STAMPS");
        fd = path && *path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
    }
    real_swap(dpy, drawable);
    if (fd >= 0) {
        struct timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        int64_t ns = (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
        if (write(fd, &ns, sizeof ns) != sizeof ns)
            fd = -1;
    }
}
