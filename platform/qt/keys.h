// Qt key events to virtual-key codes and modifier states, by the rule of
// key_rules.h. On X11 the keysyms a key carries come from the server's own
// keymap, read through xkbcommon on Qt's connection and read anew when the
// server reports a new one (setxkbmap, a layout switcher); elsewhere (Wayland)
// from the symbol Qt reports.
#pragma once

#include <QKeyEvent>

#include <string>

#include "../key_rules.h"

namespace orvane::platform {

// The physical key behind the event, as key_rules.h wants it.
PhysicalKey PhysicalKeyOf(const QKeyEvent& Event);

// The text a press typed (UTF-8), by the same rules as on X11 (typed_text.h)
// from the keysym it gave; an event that carries no keysym (sent by a
// program) types the text it carries.
std::string TypedTextOf(const QKeyEvent& Event, const PhysicalKey& Key, const HeldModifiers& Held);

// The modifier keys held with a key. AltGr (the level-three shift) is read
// from the event's X modifier state, since Qt reports it only on X11.
HeldModifiers ModifiersOf(const QKeyEvent& Event);
// The modifier keys held with a pointer or wheel event.
HeldModifiers ModifiersOf(Qt::KeyboardModifiers Modifiers);

}  // namespace orvane::platform
