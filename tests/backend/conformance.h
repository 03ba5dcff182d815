// The backend contract held by tests that use platform/backend.h alone: each
// backend links these tests with its own factory (factory_x11.cpp, ...), so
// one set of tables judges them all. The backend is initialised once per
// test program, as a program initialises it once.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/message_builder.h"

namespace conformance {

using namespace orvane::platform;

// Defined once per backend.
Backend& BackendUnderTest();
inline Backend& B() { return BackendUnderTest(); }
// Whether the backend's windows are X windows another client finds by title
// (the headless backend's are not).
bool HasXWindows();

// A message as the window received it (the backend's typed events through the
// portable half's MessageBuilder), with what was held and the window's state
// beside it.
struct Message {
  UINT Msg = 0;
  WPARAM W = 0;
  LPARAM L = 0;
  bool Shift = false, Ctrl = false, Alt = false;  // the keys GetKeyState reports during the message
  int Width = 0, Height = 0;                      // ClientWidth/Height() during it
  WindowState State = WindowState::Normal;
};

class Recorder : public MessageBuilder {
public:
  void Deliver(UINT Msg, WPARAM WParam, LPARAM LParam) override;
  void TextTyped(const std::string& Utf8) override { Texts.push_back(Utf8); }
  WindowPlacement Placement() const override { return At; }
  std::vector<std::string> Texts;  // what the key presses typed
  WindowPlacement At;              // the form's bounds as the backend asks for them
  // Called after each message is recorded.
  std::function<void(const Message&)> OnMessage;
  FormWindow* Window = nullptr;  // for the sizes and state; set by TestWindow
  std::vector<Message> Messages;
  int Count(UINT Msg) const;
  std::vector<Message> Only(std::initializer_list<UINT> Msgs) const;
  const Message* Last(UINT Msg) const;
};

// Runs the backend's loop (ProcessEvents) until Done or Ms pass; true when Done.
bool Pump(int Ms, const std::function<bool()>& Done = {});

// A window of the backend with its own title, and the X window behind it
// found by that title on the test's own connection.
struct TestWindow {
  Recorder Events;
  std::unique_ptr<FormWindow> Window;
  std::unique_ptr<GlContext> Context;
  std::string Title;
  unsigned long Xid = 0;

  ~TestWindow();
  // Draws one frame of the colour (0xRRGGBB) and swaps.
  void Frame(unsigned Rgb);
};

struct Options {
  WindowPlacement At{100, 80, 400, 300, ""};
  bool Gl = true;
  bool Show = true;
};
// Creates, gives it the format and a current context, shows it and waits
// for its first paint (Show).
std::unique_ptr<TestWindow> MakeWindow(const Options& O = {});

// glXSwapBuffers calls the process has made.
long Swaps();

// The main thread's voluntary context switches: its wake-ups.
long MainThreadWakeups();
// CPU time of the whole process, ms.
double ProcessCpuMs();

}  // namespace conformance
