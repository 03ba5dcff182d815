// The one place where a window's typed events become the Win32 messages the
// view expects: the key message and its lParam, the MK_ flags, the double
// click, positions as signed 16-bit fields, the modifier state GetKeyState
// reads. Whatever the backend.
#pragma once

#include <memory>

#include "backend.h"

namespace orvane::platform {

class MessageBuilder : public WindowEvents {
public:
  void PointerMoved(POINT At, const HeldInput& Held) override;
  void ButtonPressed(MouseButton Button, POINT At, std::uint32_t TimeMs, const HeldInput& Held) override;
  void ButtonReleased(MouseButton Button, POINT At, const HeldInput& Held) override;
  void WheelTurned(int DeltaX, int DeltaY, POINT Screen, const HeldInput& Held) override;
  void KeyPressed(const PhysicalKey& Key, bool Repeat, const HeldModifiers& Keys) override;
  void KeyReleased(const PhysicalKey& Key, const HeldModifiers& Keys) override;
  void TextTyped(const std::string& Utf8) override;
  void SizeChanged(int Width, int Height, WindowState State) override;
  void StateChanged(WindowState State) override;
  void WindowMoved(POINT At) override;
  void FocusChanged(bool Focused) override;
  void CloseRequested() override;
  void WindowExposed() override;
  // WM_DROPFILES with a drop (shellapi.h) that lives until the window
  // procedure returns.
  void FilesDropped(const std::vector<std::string>& Paths, POINT At) override;

  // Each message made, in order.
  virtual void Deliver(UINT Msg, WPARAM WParam, LPARAM LParam) = 0;
  // Whether a position lies in the window's client area (DragQueryPoint).
  virtual bool InClientArea(POINT At) const { return At.x >= 0 && At.y >= 0; }

  // The window's state after the program changed it (ShowWindow): the
  // WM_SIZE Windows sends on a minimise, or on the restore from one, where the
  // client size does not change.
  void StateShown(WindowState State);

protected:
  ~MessageBuilder() { *FAlive = false; }

private:
  void Key(const PhysicalKey& Key, bool Press, bool Repeat, const HeldModifiers& Keys);
  bool NearClick(POINT At) const;

  // The last WM_SIZE's kind and the last client size it told.
  WPARAM FSizeKind = SIZE_RESTORED;
  int FWidth = 0, FHeight = 0;
  bool FSized = false;  // one WM_SIZE sent
  bool FFocused = false;

  // Double clicks, as Qt's rules have them: the press they may pair with.
  unsigned FClickButton = 0;  // a MouseButton; 0 for none
  std::uint32_t FClickTime = 0;
  POINT FClickAt{};
  LPARAM FCharData = 1;  // the last key-down's lParam, for the characters it typed
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// The modifier keys as of the last input event of any window (GetKeyState).
const HeldModifiers& HeldKeys();

}  // namespace orvane::platform
