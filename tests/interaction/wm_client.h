// Requests to the window manager, as another X client sends them: EWMH state
// changes and configure requests on a top-level window.
#pragma once

namespace wm {

// _NET_WM_STATE add (or remove) maximized_vert and maximized_horz.
void SetMaximized(unsigned long window, bool on);
// A configure request for the client area's size.
void Resize(unsigned long window, int width, int height);

}  // namespace wm
