// What the view asks of a window's context beyond the Windows-style calls:
// multisampling, the version, profile and flags of the context, and the swap
// interval. The layer's own, not a public header.
#pragma once

#include <orvane/platform/win32.h>
#include "backend.h"

namespace orvane::platform {

// Whether a pixel format has been set on the device context, by the view or
// by the form before it.
bool HasPixelFormat(HDC Dc);
// SetPixelFormat with at least Samples samples per pixel where the display
// has them (else the nearest it has).
BOOL SetPixelFormatSampled(HDC Dc, int Format, const PIXELFORMATDESCRIPTOR* Request, int Samples);
// wglCreateContext for a context of the kind asked for; null when the driver
// cannot meet it.
HGLRC CreateContextOfKind(HDC Dc, const ContextAttributes& Attributes);
// The window's swap interval (kNoSwapControl without control), and a change
// of it; its context must be current.
int SwapIntervalOf(HDC Dc);
bool SetSwapIntervalOf(HDC Dc, int Interval);

}  // namespace orvane::platform
