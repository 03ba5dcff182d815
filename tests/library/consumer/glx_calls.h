// Counts of the GLX calls the program makes, by drawable (an X window id).
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

enum GlxCall { GlxMakeCurrent, GlxSwapBuffers };

// Calls of the kind on the drawable since the program started.
unsigned long GlxCallCount(enum GlxCall call, unsigned long drawable);

#ifdef __cplusplus
}
#endif
