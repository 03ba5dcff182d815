// The Win32 calls on a window over the backend's window, and the modifier
// keys' state as the last input event left it.
#include <orvane/platform/shellapi.h>

#include "backend_choice.h"
#include "form_link.h"

namespace orvane::platform {

BOOL ShowWindow(HWND Window, int Command) {
  if (!Window) return FALSE;
  FormWindow* window = FormWindowOf(Window);
  const BOOL wasVisible = window->Visible();
  window->Show(Command);
  if (FormLink* link = FormLink::Of(Window); link && window->Visible()) link->StateShown(window->State());
  return wasVisible;
}

BOOL IsIconic(HWND Window) { return Window && FormWindowOf(Window)->State() == WindowState::Minimized; }

BOOL IsWindowVisible(HWND Window) {
  if (!Window) return FALSE;
  const FormWindow* window = FormWindowOf(Window);
  // A minimized window counts as visible though it may not be exposed.
  return window->Visible() && (window->Exposed() || window->State() == WindowState::Minimized);
}

BOOL InvalidateRect(HWND Window, const RECT*, BOOL) {
  FormLink* link = FormLink::Of(Window);
  if (!link) return FALSE;
  // The rectangle and the erase flag have no effect on what is posted.
  link->PostPaint();
  return TRUE;
}

BOOL ScreenToClient(HWND Window, POINT* Point) {
  if (!Window || !Point) return FALSE;
  *Point = FormWindowOf(Window)->ScreenToClient(*Point);
  return TRUE;
}

// A handle that is no live form's is left alone.
void DragAcceptFiles(HWND Window, BOOL Accept) {
  if (FormLink* link = FormLink::Of(Window)) link->Window().AcceptFiles(Accept != FALSE);
}

SHORT GetKeyState(int virtualKey) {
  if (!RunningBackend()) return 0;
  const HeldModifiers& held = HeldKeys();
  // AltGr holds Ctrl and Alt both, as on Windows.
  const bool down = (virtualKey == VK_SHIFT && held.Shift) || (virtualKey == VK_CONTROL && held.ControlDown()) ||
                    (virtualKey == VK_MENU && held.AltDown());
  return down ? SHORT(-128) : SHORT(0);
}

}  // namespace orvane::platform
