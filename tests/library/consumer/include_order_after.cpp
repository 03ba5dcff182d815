// Every public header of Orvane, then Xlib and GLX, and the TRUE and FALSE
// macros as glib defines them.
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

#include <X11/Xlib.h>

#include <GL/glx.h>
#define FALSE (0)
#define TRUE (!FALSE)

constexpr const char* kIncludeOrder = "Xlib and GLX after Orvane";

#include "include_order_program.h"
