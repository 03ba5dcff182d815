// Mouse, wheel and key events built as Qt's xcb plugin delivers them, sent
// straight to the Qt window behind a form.
#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>

namespace input {

inline void Mouse(QWindow* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
                  Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, mods);
  QCoreApplication::sendEvent(w, &e);
}

inline void Press(QWindow* w, QPoint at, Qt::MouseButton button, Qt::MouseButtons alsoHeld = {}) {
  Mouse(w, QEvent::MouseButtonPress, at, button, alsoHeld | button);
}
inline void Release(QWindow* w, QPoint at, Qt::MouseButton button, Qt::MouseButtons stillHeld = {}) {
  Mouse(w, QEvent::MouseButtonRelease, at, button, stillHeld);
}
inline void Move(QWindow* w, QPoint at, Qt::MouseButtons held, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  Mouse(w, QEvent::MouseMove, at, Qt::NoButton, held, mods);
}

inline void Drag(QWindow* w, Qt::MouseButton button, QPoint from, QPoint to) {
  Press(w, from, button);
  Move(w, to, button);
  Release(w, to, button);
}

// angleDelta is 120 per notch, positive away from the user.
inline void Wheel(QWindow* w, QPoint angleDelta, QPoint at = {100, 100}) {
  QWheelEvent e(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(w, &e);
}

// A physical key: Qt's key(), the X key code as the native scan code, the
// modifiers Qt reports and the text it carries.
struct Key {
  int QtKey;
  quint32 XCode;
  Qt::KeyboardModifiers Mods = Qt::NoModifier;
  QString Text = {};
  quint32 NativeMods = 0;  // X state mask: Shift 1, Lock 2, Control 4, Mod1 (Alt) 8, Mod5 (AltGr) 0x80
};

inline void SendKey(QWindow* w, const Key& k, QEvent::Type type, bool autoRepeat = false) {
  QKeyEvent e(type, k.QtKey, k.Mods, k.XCode, 0, k.NativeMods, k.Text, autoRepeat);
  QCoreApplication::sendEvent(w, &e);
}

// Press and release.
inline void Tap(QWindow* w, const Key& k) {
  SendKey(w, k, QEvent::KeyPress);
  SendKey(w, k, QEvent::KeyRelease);
}

// A key held down with `repeats` auto-repeats: X delivers each repeat as a
// release and a press, both marked as repeats.
inline void Hold(QWindow* w, const Key& k, int repeats) {
  SendKey(w, k, QEvent::KeyPress);
  for (int i = 0; i < repeats; ++i) {
    SendKey(w, k, QEvent::KeyRelease, true);
    SendKey(w, k, QEvent::KeyPress, true);
  }
  SendKey(w, k, QEvent::KeyRelease);
}

}  // namespace input
