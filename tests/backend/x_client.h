// What the X server says about the backend's windows, asked on a connection
// of the test's own (another client, as a window manager or pager would see
// them), and requests such a client makes. Kept apart from Xlib's headers,
// whose macros clash with the layer's names.
#pragma once

#include <string>
#include <vector>

namespace xclient {

// The top-level client window whose _NET_WM_NAME (or WM_NAME) is Title; 0
// when there is none.
unsigned long FindWindow(const std::string& Title);
// Waits up to Ms for it to exist and be viewable.
unsigned long WaitForWindow(const std::string& Title, int Ms);

struct Rect {
  int X = 0, Y = 0, Width = 0, Height = 0;
  bool operator==(const Rect&) const = default;
};
// The window's own area in root coordinates.
Rect ClientRect(unsigned long Window);
// The area of its outermost ancestor below the root: the window manager's
// frame, or the window itself without one.
Rect FrameRect(unsigned long Window);

bool Viewable(unsigned long Window);
// Whether the window exists at all.
bool Exists(unsigned long Window);
std::string Title(unsigned long Window);
// The names of the atoms in an ATOM property.
std::vector<std::string> AtomNames(unsigned long Window, const std::string& Property);
unsigned long TransientFor(unsigned long Window);
// The window that has the keyboard focus, or the client inside the frame
// that has it.
unsigned long FocusedClient();
// Visual depth and whether the visual has an alpha channel's bits beyond RGB.
int Depth(unsigned long Window);
// The pixel at (x, y) of the window as the server has it, 0xRRGGBB.
unsigned Pixel(unsigned long Window, int X, int Y);

// As other clients: destroy, unmap, expose, close by the window manager
// (_NET_CLOSE_WINDOW, as a pager asks), ping as a window manager does
// (true when the reply came to the root within Ms).
void Destroy(unsigned long Window);
void Unmap(unsigned long Window);
void AskToExpose(unsigned long Window);
void CloseByWindowManager(unsigned long Window);
bool Ping(unsigned long Window, int Ms);

}  // namespace xclient
