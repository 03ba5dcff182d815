#include "keyboard.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace orvane::platform::x11 {

namespace {

// The range also holds the navigation keysyms such as XK_KP_Home, so it covers the keypad with Num
// Lock off too.
bool IsKeypad(KeySym s) { return s >= XK_KP_Space && s <= XK_KP_Equal; }

}  // namespace

Keyboard::~Keyboard() {
  if (FKeymap) XkbFreeKeyboard(FKeymap, 0, True);
}

void Keyboard::Load() {
  FStale = false;
  if (FXkbEvent < 0) {
    int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(FDpy, &opcode, &event, &error, &major, &minor)) {
      FXkbEvent = 0;  // none: the core keymap alone
      return;
    }
    FXkbEvent = event;
    XkbSelectEvents(FDpy, XkbUseCoreKbd, XkbNewKeyboardNotifyMask | XkbMapNotifyMask,
                    XkbNewKeyboardNotifyMask | XkbMapNotifyMask);
    Bool supported = False;
    XkbSetDetectableAutoRepeat(FDpy, True, &supported);
    FDetectableRepeat = supported;
  }
  if (FXkbEvent == 0) return;
  if (FKeymap) XkbFreeKeyboard(FKeymap, 0, True);
  FKeymap = XkbGetMap(FDpy, XkbKeyTypesMask | XkbKeySymsMask | XkbModifierMapMask, XkbUseCoreKbd);
  FAltMask = Mod1Mask;
  FLevelThreeMask = Mod5Mask;
  if (!FKeymap) return;
  // The real modifiers the Alt and level-three keys set, by the keys' own
  // modifier map.
  unsigned alt = 0, levelThree = 0;
  for (int code = FKeymap->min_key_code; code <= FKeymap->max_key_code; ++code) {
    const unsigned char mods = FKeymap->map->modmap[code];
    switch (SymAt(KeyCode(code), 0, 0)) {
      case XK_Alt_L:
      case XK_Alt_R: alt |= mods; break;
      case XK_ISO_Level3_Shift: levelThree |= mods; break;
      default: break;
    }
  }
  if (alt) FAltMask = alt;
  if (levelThree) FLevelThreeMask = levelThree;
}

// State supplies only the group; its Shift bit does not affect Level. With state 0x4000 the group
// is 2: a key with two groups wraps it to 0 or clamps it to 1.
KeySym Keyboard::SymAt(KeyCode Code, unsigned State, int Level) const {
  if (!FKeymap) return XkbKeycodeToKeysym(FDpy, Code, 0, Level);
  if (Code < FKeymap->min_key_code || Code > FKeymap->max_key_code) return NoSymbol;
  const int groups = XkbKeyNumGroups(FKeymap, Code);
  // Leaves early because the wrap below would divide by zero.
  if (groups == 0) return NoSymbol;
  // The group as the server has it; keys with fewer groups bring it into
  // range as their keymap entry says.
  int group = XkbGroupForCoreState(State);
  if (group >= groups) {
    const unsigned info = XkbKeyGroupInfo(FKeymap, Code);
    switch (XkbOutOfRangeGroupAction(info)) {
      case XkbClampIntoRange: group = groups - 1; break;
      case XkbRedirectIntoRange:
        group = XkbOutOfRangeGroupNumber(info);
        // The redirect target may itself lie beyond the key's groups.
        if (group >= groups) group = 0;
        break;
      default: group %= groups; break;
    }
  }
  if (Level >= XkbKeyGroupWidth(FKeymap, Code, group)) return NoSymbol;
  return XkbKeySymEntry(FKeymap, Code, Level, group);
}

// Looks at the first group and level, so neither the active layout nor a held Shift changes which
// modifier a key counts as.
Keyboard::Modifier Keyboard::ModifierOf(KeyCode Code) const {
  switch (SymAt(Code, 0, 0)) {
    case XK_Shift_L:
    case XK_Shift_R: return Modifier::Shift;
    case XK_Control_L:
    case XK_Control_R: return Modifier::Control;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R: return Modifier::Alt;
    case XK_ISO_Level3_Shift:
    case XK_Mode_switch: return Modifier::AltGr;
    default: return Modifier::Other;
  }
}

bool Keyboard::Observe(XEvent& Event) {
  if (FXkbEvent > 0 && Event.type == FXkbEvent) {
    const auto& xkb = reinterpret_cast<const XkbAnyEvent&>(Event);
    if (xkb.xkb_type == XkbNewKeyboardNotify || xkb.xkb_type == XkbMapNotify) FStale = true;
    return true;
  }
  switch (Event.type) {
    case KeyPress:
      FRepeat = FDown.test(Event.xkey.keycode & 0xFF);
      FDown.set(Event.xkey.keycode & 0xFF);
      return false;
    case KeyRelease: {
      // Without detectable auto-repeat the server sends a release and a press
      // with the same time for each repeat: the key stays held.
      // With detectable auto-repeat there is none: a release and a press at
      // the same time are two taps (XTest sends them so).
      FRepeatRelease = false;
      if (!FDetectableRepeat && XEventsQueued(FDpy, QueuedAfterReading) > 0) {
        XEvent next;
        XPeekEvent(FDpy, &next);
        FRepeatRelease = next.type == KeyPress && next.xkey.keycode == Event.xkey.keycode &&
                         next.xkey.time == Event.xkey.time && next.xkey.window == Event.xkey.window;
      }
      if (!FRepeatRelease) FDown.reset(Event.xkey.keycode & 0xFF);
      return false;
    }
    case MappingNotify:
      XRefreshKeyboardMapping(&Event.xmapping);
      FStale = true;
      return true;
    case FocusIn: {
      // Keys released while another window had the focus: what is held now.
      char keys[32];
      XQueryKeymap(FDpy, keys);
      FDown.reset();
      FText.Reset();
      for (int code = 0; code < 256; ++code)
        if (keys[code / 8] & (1 << (code % 8))) FDown.set(size_t(code));
      return false;
    }
    default: return false;
  }
}

HeldModifiers Keyboard::HeldIn(unsigned State) {
  HeldModifiers held;
  held.Shift = State & ShiftMask;
  held.Control = State & ControlMask;
  held.Alt = State & FAltMask;
  held.AltGr = State & FLevelThreeMask;
  return held;
}

bool Keyboard::Translate(const XKeyEvent& Event, Key& Out) {
  if (FStale) Load();
  const KeyCode code = KeyCode(Event.keycode);
  const bool press = Event.type == KeyPress;
  if (!press && FRepeatRelease) return false;
  Out.Repeat = press && FRepeat;

  KeySym produced = NoSymbol;
  if (FKeymap) {
    unsigned consumed = 0;
    XkbTranslateKeyCode(FKeymap, code, Event.state, &consumed, &produced);
  } else {
    XKeyEvent copy = Event;
    produced = XLookupKeysym(&copy, (Event.state & ShiftMask) ? 1 : 0);
  }
  Out.Physical.Code = code;
  Out.Physical.Level1 = std::uint32_t(SymAt(code, Event.state, 0));
  Out.Physical.Level2 = std::uint32_t(SymAt(code, Event.state, 1));
  Out.Physical.Produced = std::uint32_t(produced);
  Out.Physical.Keypad = IsKeypad(produced);

  // The state an X event carries is the one before it; a modifier key's own
  // press holds it, its release lets go unless another key holds the same.
  Out.Held = HeldIn(Event.state);
  const Modifier own = ModifierOf(code);
  if (own != Modifier::Other) {
    bool held = press;
    for (int other = 0; other < 256 && !held; ++other)
      if (other != code && FDown.test(size_t(other)) && ModifierOf(KeyCode(other)) == own) held = true;
    switch (own) {
      case Modifier::Shift: Out.Held.Shift = held; break;
      case Modifier::Control: Out.Held.Control = held; break;
      case Modifier::Alt: Out.Held.Alt = held; break;
      case Modifier::AltGr: Out.Held.AltGr = held; break;
      case Modifier::Other: break;
    }
  }
  Out.Text = press ? FText.Press(Out.Physical, Out.Held) : std::string();
  return true;
}

}  // namespace orvane::platform::x11
