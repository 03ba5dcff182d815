// A test kit for views: a form of the program's own type started without a
// display (the headless backend), driven as a user would through the same
// typed events a windowing system reports, its timers run without waiting,
// and its frame read and matched against a reference picture. It depends on
// no test framework: calls throw std::runtime_error on misuse, and the match
// returns its verdict with a message.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "view/Orvane.h"

namespace orvane::testing {

using orvane::platform::TForm;
using orvane::platform::WORD;
using orvane::view::TOrvane;

// Where the forms run: on the headless backend, or on what the environment
// gives (ORVANE_PLATFORM, DISPLAY, WAYLAND_DISPLAY) with OnDisplay. Once per
// process, before the first form; a second call changes nothing.
enum class Backend { Headless, OnDisplay };
ORVANE_API void Start(Backend Where = Backend::Headless);

// Waits, handling messages, until the form's client area is Width x Height
// or a second has passed; true when it is.
ORVANE_API bool WaitForClientSize(TForm& Form, int Width, int Height);

// A new form of class Form (owned by the application, the first one its main
// form), constructed as CreateForm does and shown at that client size.
template <class Form>
Form* ShowForm(int ClientWidth, int ClientHeight) {
  Start();
  Form* form = nullptr;
  orvane::platform::Application->CreateForm(form);
  form->Width = ClientWidth;
  form->Height = ClientHeight;
  form->Show();
  WaitForClientSize(*form, ClientWidth, ClientHeight);
  orvane::platform::Application->ProcessMessages();
  return form;
}

// Input at client positions (device pixels), in the order a user makes it;
// each call handles the messages it causes before it returns.
enum class Button { Left, Right, Middle };
ORVANE_API void Press(TForm& Form, Button Which, int X, int Y);
ORVANE_API void Move(TForm& Form, int X, int Y);
ORVANE_API void Release(TForm& Form, Button Which, int X, int Y);
// Press at the path's first point, a move to each of the others, the release
// at the last.
struct Point {
  int X = 0, Y = 0;
};
ORVANE_API void Drag(TForm& Form, Button Which, const std::vector<Point>& Path);
// Notches away from the user are positive.
ORVANE_API void Wheel(TForm& Form, int Notches, int X, int Y);
// Keys by virtual-key code ('A'..'Z', '0'..'9', VK_F1..VK_F12, the arrows,
// VK_SHIFT, VK_CONTROL, VK_MENU...), as a US keyboard gives them; a modifier
// stays held until its KeyUp. std::invalid_argument for a code no key gives.
ORVANE_API void KeyDown(TForm& Form, WORD VirtualKey);
ORVANE_API void KeyUp(TForm& Form, WORD VirtualKey);
// KeyDown then KeyUp.
ORVANE_API void Tap(TForm& Form, WORD VirtualKey);
// Text typed as one key press would type it (UTF-8).
ORVANE_API void Type(TForm& Form, const std::string& Utf8);

// Runs Count ticks of each enabled timer the form owns (a view's coast
// among them) in turn, with the messages they cause, without waiting for
// their intervals. Returns the ticks run: fewer when the timers stop.
ORVANE_API int RunTicks(TForm& Form, int Count);

// Plays a session that ORVANE_RECORD wrote (its format: README, "Record and
// replay input") into the program's forms, each event at its time from the
// first, the program's timers running in between; returns the events played.
// A bad line or an event for a form that does not exist is one line on
// stderr and skipped; a file that cannot be read plays nothing.
ORVANE_API int Replay(const std::string& FileName);

// A picture: 8-bit RGB, rows top first.
struct Image {
  int Width = 0, Height = 0;
  std::vector<std::uint8_t> Rgb;
  // 0xRRGGBB; std::out_of_range outside the picture.
  std::uint32_t PixelAt(int X, int Y) const {
    if (X < 0 || Y < 0 || X >= Width || Y >= Height) throw std::out_of_range("orvane::testing::Image::PixelAt");
    const std::uint8_t* p = &Rgb[(std::size_t(Y) * std::size_t(Width) + std::size_t(X)) * 3];
    return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
  }
};
// The view's frame as RenderFrame draws it now; std::runtime_error when the
// view has no frame (no context).
ORVANE_API Image ReadFrame(TOrvane& View);
// A PNG file of any kind (grey, palette, RGB, 8 or 16 bits, interlaced; alpha
// dropped); std::runtime_error naming the file and what is wrong with it.
ORVANE_API Image ReadPng(const std::string& FileName);

struct Match {
  bool Matches = false;
  int DifferentPixels = 0;
  int LargestDifference = 0;  // of a channel, 0..255
  // What differs and where the frame and the difference image were written.
  std::string Message;
  explicit operator bool() const { return Matches; }
};
// Compares the view's frame with the reference picture: a pixel matches when
// no channel differs by more than Tolerance. On a mismatch (or a missing
// reference) it writes the frame as NAME.actual.png and, beside it, the
// difference (NAME.diff.png: matching pixels dimmed, the others red), and
// the message says where.
ORVANE_API Match MatchesReference(TOrvane& View, const std::string& ReferencePng, int Tolerance = 0);

}  // namespace orvane::testing
