// Mouse, wheel and key events as every backend reports them (the typed calls
// of platform/backend.h), sent straight to the portable half behind a form:
// the messages the form receives are those of a real event, on either
// backend.
#pragma once

#include <X11/keysym.h>

#include <cstdint>
#include <string>

#include "platform/form_link.h"
#include "support/probe.h"

namespace input {

using orvane::platform::FormLink;
using orvane::platform::HeldInput;
using orvane::platform::HeldModifiers;
using orvane::platform::MouseButton;
using orvane::platform::PhysicalKey;
using orvane::platform::WindowEvents;

constexpr unsigned Bits(MouseButton b) { return unsigned(b); }
constexpr unsigned kNoButton = 0;
constexpr unsigned kLeft = Bits(MouseButton::Left), kRight = Bits(MouseButton::Right),
                   kMiddle = Bits(MouseButton::Middle), kBack = Bits(MouseButton::Back);

constexpr HeldModifiers kNoKeys{};
constexpr HeldModifiers kShift{true, false, false, false};
constexpr HeldModifiers kCtrl{false, true, false, false};
constexpr HeldModifiers kAlt{false, false, true, false};
constexpr HeldModifiers kAltGr{false, false, false, true};

inline HeldModifiers operator|(HeldModifiers a, HeldModifiers b) {
  return {a.Shift || b.Shift, a.Control || b.Control, a.Alt || b.Alt, a.AltGr || b.AltGr};
}

// A physical key: its X key code, the keysyms on its first two levels, the one
// it gave under the modifiers held (0: the first level's) and those modifiers.
struct Key {
  std::uint32_t Code;
  std::uint32_t Level1, Level2 = 0;
  std::uint32_t Produced = 0;
  HeldModifiers Held = {};
  bool Keypad = false;

  PhysicalKey Physical() const { return {Code, Level1, Level2, Produced ? Produced : Level1, Keypad}; }
};

// The pointer and keys of one form, with the buttons it holds. Each press
// comes a second after the last, so that none pairs with another into a
// double click unless DoubleClickPress says so.
class TypedInput {
public:
  explicit TypedInput(TForm& form) : FEvents(*FormLink::Of(form.GetHandle())) {}

  unsigned Buttons = kNoButton;

  void Press(POINT at, MouseButton b, HeldModifiers keys = {}) {
    FTime += 1000;
    FEvents.ButtonPressed(b, at, FTime, {keys, Buttons});
    Buttons |= Bits(b);
  }
  // A press 100 ms after the last one.
  void DoubleClickPress(POINT at, MouseButton b) {
    FTime += 100;
    FEvents.ButtonPressed(b, at, FTime, {{}, Buttons});
    Buttons |= Bits(b);
  }
  void Release(POINT at, MouseButton b) {
    FEvents.ButtonReleased(b, at, {{}, Buttons});
    Buttons &= ~Bits(b);
  }
  // A move with the buttons the windowing system says are held.
  void Move(POINT at, unsigned held, HeldModifiers keys = {}) { FEvents.PointerMoved(at, {keys, held}); }
  void Move(POINT at) { Move(at, Buttons); }
  void Drag(MouseButton b, POINT from, POINT to) {
    Press(from, b);
    Move(to);
    Release(to, b);
  }
  // 120 a notch, positive away from the user (dy) or to the left (dx).
  void Wheel(int dx, int dy, POINT screen = {100, 100}) { FEvents.WheelTurned(dx, dy, screen, {{}, Buttons}); }

  void KeyDown(const Key& k, bool repeat = false) { FEvents.KeyPressed(k.Physical(), repeat, k.Held); }
  void KeyUp(const Key& k) { FEvents.KeyReleased(k.Physical(), k.Held); }
  void Tap(const Key& k) {
    KeyDown(k);
    KeyUp(k);
  }
  // The text (UTF-8) the key press just reported typed.
  void Text(const std::string& utf8) { FEvents.TextTyped(utf8); }
  // A key held down with `repeats` auto-repeats: one more press each.
  void Hold(const Key& k, int repeats) {
    KeyDown(k);
    for (int i = 0; i < repeats; ++i) KeyDown(k, true);
    KeyUp(k);
  }

private:
  WindowEvents& FEvents;
  std::uint32_t FTime = 0;
};

// FormTest, with typed input for the form.
template <class Form>
class TypedInputTest : public FormTest<Form> {
protected:
  void SetUp() override {
    FormTest<Form>::SetUp();
    in = std::make_unique<TypedInput>(*this->form);
  }
  void TearDown() override {
    in.reset();
    FormTest<Form>::TearDown();
  }

  std::unique_ptr<TypedInput> in;
};

}  // namespace input
