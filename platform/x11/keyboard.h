// Key events to the key rule's physical keys and modifier states, from the
// server's XKB keymap (Xlib's own XKB), and the text they type (typed_text.h,
// libxkbcommon's compose tables). The keymap
// is read when the first key arrives, not at start-up, and read anew after
// the server announces a new one (setxkbmap, a layout switcher). An
// auto-repeat is one more press: the server is asked to send no releases in
// between, and where it cannot, a release followed at once by a press of
// the same key is dropped.
#pragma once

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <bitset>
#include <string>

#include "../key_rules.h"
#include "../typed_text.h"

namespace orvane::platform::x11 {

class Keyboard {
public:
  explicit Keyboard(Display* Dpy) : FDpy(Dpy) {}
  ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // Bookkeeping for every event, before anything may drop it or whichever
  // window takes it: keys held, repeats, keymap changes. True for the events
  // that are the keyboard's alone.
  bool Observe(XEvent& Event);

  struct Key {
    PhysicalKey Physical;
    HeldModifiers Held;  // as of the event: a modifier key's own press counts, its release not
    bool Repeat = false;
    std::string Text;  // UTF-8 that a press typed (typed_text.h), without an input method
  };
  // The key event just observed, to deliver; false for the release inside
  // an auto-repeat.
  bool Translate(const XKeyEvent& Event, Key& Out);

  // The modifiers a pointer event's state holds.
  HeldModifiers HeldIn(unsigned State);

private:
  void Load();
  // The keysym at Level of Code's group for the core state's group.
  KeySym SymAt(KeyCode Code, unsigned State, int Level) const;
  enum class Modifier { Other, Shift, Control, Alt, AltGr };
  Modifier ModifierOf(KeyCode Code) const;

  Display* FDpy;
  XkbDescPtr FKeymap = nullptr;
  int FXkbEvent = -1;  // XKB's event code; -1 before the extension is set up
  bool FStale = true;
  unsigned FAltMask = Mod1Mask;
  unsigned FLevelThreeMask = Mod5Mask;  // where xkeyboard-config puts AltGr
  std::bitset<256> FDown;               // key codes held, as this client saw them
  // What Observe found of the last key event.
  bool FRepeat = false;
  bool FRepeatRelease = false;
  bool FDetectableRepeat = false;  // the server sends no release inside an auto-repeat
  TypedText FText;
};

}  // namespace orvane::platform::x11
