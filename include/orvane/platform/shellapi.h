// Files dropped on a window, as Windows' shell reports them: a window that
// accepts files (DragAcceptFiles) gets WM_DROPFILES for each drop, with the
// drop's handle in WParam.
#pragma once

#include "export.h"
#include "win32.h"

namespace orvane::platform {

// A drop: its files and where it happened. Valid while WM_DROPFILES is being
// handled, until DragFinish; the layer finishes it when the window procedure
// returns, so a handler may call DragFinish or not.
struct HDROP__;
using HDROP = HDROP__*;

constexpr UINT WM_DROPFILES = 0x0233;

// Whether the window takes dropped files; a window that does not refuses
// them (the drag shows no drop). Off for a new window.
ORVANE_API void DragAcceptFiles(HWND window, BOOL accept);
// The file at index (a local path, UTF-8) copied into buffer, at most size - 1
// bytes and a terminating zero, cut at a whole character; returns the bytes
// copied. index 0xFFFFFFFF: the number of files. A null buffer: the path's
// length in bytes, without the zero. 0 for a stale or null drop, or an index
// past the end.
ORVANE_API UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size);
// The drop's position in the window's client area; TRUE when it lies inside
// the client area. FALSE, and no position, for a stale or null drop.
ORVANE_API BOOL DragQueryPoint(HDROP drop, POINT* point);
// Frees the drop; a stale or null one is left alone.
ORVANE_API void DragFinish(HDROP drop);

}  // namespace orvane::platform
