// Xlib and GLX, and the TRUE and FALSE macros as glib defines them, before
// every public header of Orvane.
#define FALSE (0)
#define TRUE (!FALSE)
#include <X11/Xlib.h>

#include <GL/glx.h>

#include <orvane/orvane.h>
#include <orvane/platform/classes.h>
#include <orvane/platform/clipbrd.h>
#include <orvane/platform/dialogs.h>
#include <orvane/platform/entry.h>
#include <orvane/platform/export.h>
#include <orvane/platform/forms.h>
#include <orvane/platform/shellapi.h>
#include <orvane/platform/sysutils.h>
#include <orvane/platform/timer.h>
#include <orvane/platform/win32.h>
#include <orvane/version.h>
#include <orvane/view/Orvane.h>

constexpr const char* kIncludeOrder = "Xlib and GLX before Orvane";

#include "include_order_program.h"
