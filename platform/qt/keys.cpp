#include "keys.h"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPointer>

#include <memory>

#include "../typed_text.h"

namespace orvane::platform {

namespace {

// Where xkeyboard-config puts the level-three shift (AltGr) on every layout;
// taken when no keymap can be read.
constexpr quint32 kMod5Mask = 0x80;

// XKB event kinds (xcb/xkb.h, which C++ cannot include).
constexpr uint8_t kXkbNewKeyboardNotify = 0;
constexpr uint8_t kXkbMapNotify = 1;

template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using Context = std::unique_ptr<xkb_context, Deleter<xkb_context, xkb_context_unref>>;
using Keymap = std::unique_ptr<xkb_keymap, Deleter<xkb_keymap, xkb_keymap_unref>>;
using State = std::unique_ptr<xkb_state, Deleter<xkb_state, xkb_state_unref>>;

// The X server's keymap, read on Qt's own connection and read again after the
// server announces a new keyboard or a new map. Lives as long as the
// application, as a child of it.
class ServerKeymap : public QObject, public QAbstractNativeEventFilter {
public:
  // Null without an X connection (Wayland, offscreen).
  static ServerKeymap* Get() {
    static QPointer<ServerKeymap> instance;
    if (instance) return instance;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return nullptr;
    instance = new ServerKeymap(x11->connection(), app);
    return instance;
  }

  // The keysyms on the key's first two shift levels in the given layout group
  // (0 where the level is empty or the keymap unknown).
  void Levels(xkb_keycode_t code, xkb_layout_index_t group, quint32& level1, quint32& level2) {
    if (FStale) Load();
    if (!FKeymap) return;
    // The group as the server has it; keys with fewer groups wrap it as
    // their keymap entry says.
    xkb_state_update_mask(FGroupState.get(), 0, 0, 0, 0, 0, group);
    const xkb_layout_index_t layout = xkb_state_key_get_layout(FGroupState.get(), code);
    if (layout == XKB_LAYOUT_INVALID) return;
    level1 = SymAt(code, layout, 0);
    level2 = SymAt(code, layout, 1);
  }

  // The X modifier bits the level-three shift sets.
  quint32 LevelThreeMask() {
    if (FStale) Load();
    return FLevelThreeMask;
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (FXkbEvent == 0 || type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != FXkbEvent) return false;
    // All XKB events share one event code; the second byte says which.
    const uint8_t kind = reinterpret_cast<const uint8_t*>(event)[1];
    if (kind == kXkbNewKeyboardNotify || kind == kXkbMapNotify) FStale = true;
    return false;  // Qt reads its own keymap anew from the same events
  }

private:
  ServerKeymap(xcb_connection_t* connection, QObject* parent) : QObject(parent), FConnection(connection) {
    uint8_t firstEvent = 0;
    if (xkb_x11_setup_xkb_extension(FConnection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &firstEvent, nullptr)) {
      FXkbEvent = firstEvent;
      FContext.reset(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
      QCoreApplication::instance()->installNativeEventFilter(this);
    }
  }

  void Load() {
    FStale = false;
    FKeymap.reset();
    FGroupState.reset();
    FLevelThreeMask = kMod5Mask;
    if (!FContext) return;
    const int32_t device = xkb_x11_get_core_keyboard_device_id(FConnection);
    if (device < 0) return;
    FKeymap.reset(xkb_x11_keymap_new_from_device(FContext.get(), FConnection, device, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!FKeymap) return;
    FGroupState.reset(xkb_state_new(FKeymap.get()));
    if (!FGroupState) {
      FKeymap.reset();
      return;
    }
    // Press each level-three shift key in a scratch state and see which
    // modifiers it sets.
    State scratch(xkb_state_new(FKeymap.get()));
    if (!scratch) return;
    quint32 mask = 0;
    const xkb_keycode_t last = xkb_keymap_max_keycode(FKeymap.get());
    for (xkb_keycode_t code = xkb_keymap_min_keycode(FKeymap.get()); code <= last; ++code) {
      if (SymAt(code, 0, 0) != XKB_KEY_ISO_Level3_Shift) continue;
      xkb_state_update_key(scratch.get(), code, XKB_KEY_DOWN);
      mask |= xkb_state_serialize_mods(scratch.get(), XKB_STATE_MODS_DEPRESSED) & 0xFF;
      xkb_state_update_key(scratch.get(), code, XKB_KEY_UP);
    }
    if (mask) FLevelThreeMask = mask;
  }

  quint32 SymAt(xkb_keycode_t code, xkb_layout_index_t layout, xkb_level_index_t level) const {
    const xkb_keysym_t* syms = nullptr;
    return xkb_keymap_key_get_syms_by_level(FKeymap.get(), code, layout, level, &syms) > 0 ? syms[0] : 0;
  }

  xcb_connection_t* FConnection;
  uint8_t FXkbEvent = 0;
  Context FContext;
  Keymap FKeymap;
  State FGroupState;
  quint32 FLevelThreeMask = kMod5Mask;
  bool FStale = true;
};

// The keysym behind a Qt key, for events that carry none (sent by a program
// rather than a keyboard).
quint32 KeysymOfQtKey(int key) {
  if (key >= 0x20 && key <= 0xFF) return quint32(key);  // Latin-1: Qt's codes are the keysyms
  if (key >= Qt::Key_F1 && key <= Qt::Key_F35) return XKB_KEY_F1 + quint32(key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Escape: return XKB_KEY_Escape;
    case Qt::Key_Tab: return XKB_KEY_Tab;
    case Qt::Key_Backtab: return XKB_KEY_ISO_Left_Tab;
    case Qt::Key_Backspace: return XKB_KEY_BackSpace;
    case Qt::Key_Return: return XKB_KEY_Return;
    case Qt::Key_Enter: return XKB_KEY_KP_Enter;
    case Qt::Key_Insert: return XKB_KEY_Insert;
    case Qt::Key_Delete: return XKB_KEY_Delete;
    case Qt::Key_Pause: return XKB_KEY_Pause;
    case Qt::Key_Print: return XKB_KEY_Print;
    case Qt::Key_SysReq: return XKB_KEY_Sys_Req;
    case Qt::Key_Clear: return XKB_KEY_Clear;
    case Qt::Key_Home: return XKB_KEY_Home;
    case Qt::Key_End: return XKB_KEY_End;
    case Qt::Key_Left: return XKB_KEY_Left;
    case Qt::Key_Up: return XKB_KEY_Up;
    case Qt::Key_Right: return XKB_KEY_Right;
    case Qt::Key_Down: return XKB_KEY_Down;
    case Qt::Key_PageUp: return XKB_KEY_Prior;
    case Qt::Key_PageDown: return XKB_KEY_Next;
    case Qt::Key_Shift: return XKB_KEY_Shift_L;
    case Qt::Key_Control: return XKB_KEY_Control_L;
    case Qt::Key_Meta:
    case Qt::Key_Super_L: return XKB_KEY_Super_L;
    case Qt::Key_Super_R: return XKB_KEY_Super_R;
    case Qt::Key_Alt: return XKB_KEY_Alt_L;
    case Qt::Key_AltGr: return XKB_KEY_ISO_Level3_Shift;
    case Qt::Key_CapsLock: return XKB_KEY_Caps_Lock;
    case Qt::Key_NumLock: return XKB_KEY_Num_Lock;
    case Qt::Key_ScrollLock: return XKB_KEY_Scroll_Lock;
    case Qt::Key_Menu: return XKB_KEY_Menu;
    default: return 0;
  }
}

}  // namespace

PhysicalKey PhysicalKeyOf(const QKeyEvent& Event) {
  PhysicalKey key;
  key.Code = Event.nativeScanCode();
  key.Keypad = Event.modifiers() & Qt::KeypadModifier;
  key.Produced = Event.nativeVirtualKey() ? Event.nativeVirtualKey() : KeysymOfQtKey(Event.key());
  // X11: the group is bits 13 and 14 of the event's modifier state.
  if (ServerKeymap* keymap = key.Code ? ServerKeymap::Get() : nullptr)
    keymap->Levels(key.Code, (Event.nativeModifiers() >> 13) & 3, key.Level1, key.Level2);
  return key;
}

std::string TypedTextOf(const QKeyEvent& Event, const PhysicalKey& Key, const HeldModifiers& Held) {
  if (!Event.nativeVirtualKey()) {
    const QString text = Event.text();
    return !text.isEmpty() && text.front().isPrint() ? text.toStdString() : std::string();
  }
  static TypedText typed;  // one keyboard: dead keys wait across windows
  return typed.Press(Key, Held);
}

HeldModifiers ModifiersOf(Qt::KeyboardModifiers Modifiers) {
  HeldModifiers held;
  held.Shift = Modifiers & Qt::ShiftModifier;
  held.Control = Modifiers & Qt::ControlModifier;
  held.Alt = Modifiers & Qt::AltModifier;
  held.AltGr = Modifiers & Qt::GroupSwitchModifier;  // how Qt's xcb plugin reports the level-three shift
  return held;
}

HeldModifiers ModifiersOf(const QKeyEvent& Event) {
  HeldModifiers held = ModifiersOf(Event.modifiers());
  // Qt's wayland plugin reports no modifier for AltGr; the X modifier state
  // it passes on still has it.
  ServerKeymap* keymap = ServerKeymap::Get();
  if (Event.nativeModifiers() & (keymap ? keymap->LevelThreeMask() : kMod5Mask)) held.AltGr = true;
  return held;
}

}  // namespace orvane::platform
