#include "typed_text.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <utility>

namespace orvane::platform {

namespace {

// The character a dead key leaves where nothing combines with it, as
// Windows' layouts give it.
char32_t SpacingAccentOf(xkb_keysym_t s) {
  switch (s) {
    case XKB_KEY_dead_grave: return U'`';
    case XKB_KEY_dead_acute: return U'\u00B4';
    case XKB_KEY_dead_circumflex: return U'^';
    case XKB_KEY_dead_tilde: return U'~';
    case XKB_KEY_dead_macron: return U'\u00AF';
    case XKB_KEY_dead_breve: return U'\u02D8';
    case XKB_KEY_dead_abovedot: return U'\u02D9';
    case XKB_KEY_dead_diaeresis: return U'\u00A8';
    case XKB_KEY_dead_abovering: return U'\u02DA';
    case XKB_KEY_dead_doubleacute: return U'\u02DD';
    case XKB_KEY_dead_caron: return U'\u02C7';
    case XKB_KEY_dead_cedilla: return U'\u00B8';
    case XKB_KEY_dead_ogonek: return U'\u02DB';
    default: return 0;
  }
}

// Keys whose character is a control character, with or without Ctrl.
char32_t CommandCharacterOf(xkb_keysym_t s) {
  switch (s) {
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter: return U'\r';
    case XKB_KEY_Escape: return U'\x1B';
    case XKB_KEY_BackSpace: return U'\b';
    case XKB_KEY_Tab:
    case XKB_KEY_ISO_Left_Tab:
    case XKB_KEY_KP_Tab: return U'\t';
    default: return 0;
  }
}

// What Ctrl with a key types on Windows: the letters' control codes by their
// virtual key (Ctrl+A 0x01 ... Ctrl+Z 0x1A, on every layout), [ \ ] and the
// keys of ^ and _, Enter as a line feed, Backspace as DEL, Space as a space.
char32_t ControlCharacterOf(const PhysicalKey& Key, bool Shift) {
  const WORD vk = VirtualKeyOf(Key);
  if (vk >= 'A' && vk <= 'Z') return char32_t(vk - 'A' + 1);
  switch (vk) {
    case VK_OEM_4: return U'\x1B';
    case VK_OEM_5:
    case VK_OEM_102: return U'\x1C';
    case VK_OEM_6: return U'\x1D';
    case '6': return Shift ? U'\x1E' : 0;
    case VK_OEM_MINUS: return Shift ? U'\x1F' : 0;
    case VK_RETURN: return U'\n';
    case VK_BACK: return U'\x7F';
    case VK_ESCAPE: return U'\x1B';
    case VK_SPACE: return U' ';
    default: return 0;
  }
}

// Shift, Ctrl, Alt, AltGr, the locks and the group switches.
bool IsModifier(xkb_keysym_t s) {
  return (s >= XKB_KEY_Shift_L && s <= XKB_KEY_Hyper_R) ||
         (s >= XKB_KEY_ISO_Lock && s <= XKB_KEY_ISO_Last_Group_Lock) || s == XKB_KEY_Mode_switch ||
         s == XKB_KEY_Num_Lock;
}

bool IsPrintable(char32_t c) { return c >= 0x20 && !(c >= 0x7F && c < 0xA0) && !(c >= 0xD800 && c < 0xE000); }

const char* LocaleName() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (const char* value = std::getenv(name); value && *value) return value;
  return "C";
}

}  // namespace

struct TypedText::ComposeState {
  xkb_context* Context = nullptr;
  xkb_compose_table* Table = nullptr;
  xkb_compose_state* State = nullptr;
  ~ComposeState() {
    xkb_compose_state_unref(State);
    xkb_compose_table_unref(Table);
    xkb_context_unref(Context);
  }
};

TypedText::TypedText() : FCompose(std::make_unique<ComposeState>()) {
  ComposeState& c = *FCompose;
  c.Context = xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES);
  if (!c.Context) return;
  xkb_context_set_log_level(c.Context, XKB_LOG_LEVEL_CRITICAL);  // an unknown locale is no error here
  c.Table = xkb_compose_table_new_from_locale(c.Context, LocaleName(), XKB_COMPOSE_COMPILE_NO_FLAGS);
  if (!c.Table) c.Table = xkb_compose_table_new_from_locale(c.Context, "C", XKB_COMPOSE_COMPILE_NO_FLAGS);
  if (c.Table) c.State = xkb_compose_state_new(c.Table, XKB_COMPOSE_STATE_NO_FLAGS);
}

TypedText::~TypedText() = default;

void TypedText::Reset() {
  if (FCompose->State) xkb_compose_state_reset(FCompose->State);
  FPending.clear();
}

std::string TypedText::Press(const PhysicalKey& Key, const HeldModifiers& Held) {
  const xkb_keysym_t sym = Key.Produced;
  if (sym == XKB_KEY_NoSymbol || IsModifier(sym)) return {};
  // Ctrl alone: control characters; Ctrl with Alt (not AltGr): none.
  if (Held.Control) {
    Reset();
    const char32_t c = Held.Alt ? 0 : ControlCharacterOf(Key, Held.Shift);
    return c ? Utf8Of(std::u32string(1, c)) : std::string();
  }
  if (const char32_t c = CommandCharacterOf(sym)) {
    Reset();
    return Utf8Of(std::u32string(1, c));
  }
  const char32_t own = xkb_keysym_to_utf32(sym);
  xkb_compose_state* state = FCompose->State;
  if (!state) {
    // No compose table: a dead key then anything gives both.
    if (const char32_t accent = SpacingAccentOf(sym)) {
      FPending += accent;
      return {};
    }
    std::u32string out = std::exchange(FPending, {});
    if (IsPrintable(own) && !(sym == XKB_KEY_space && !out.empty())) out += own;
    return Utf8Of(out);
  }
  // A dead key then a space: the accent itself.
  if (sym == XKB_KEY_space && FPending.size() == 1 && xkb_compose_state_get_status(state) == XKB_COMPOSE_COMPOSING) {
    const std::u32string accent = std::exchange(FPending, {});
    xkb_compose_state_reset(state);
    return Utf8Of(accent);
  }
  if (xkb_compose_state_feed(state, sym) == XKB_COMPOSE_FEED_IGNORED) return {};
  switch (xkb_compose_state_get_status(state)) {
    case XKB_COMPOSE_COMPOSING:
      if (const char32_t accent = SpacingAccentOf(sym)) FPending += accent;
      return {};
    case XKB_COMPOSE_COMPOSED: {
      char utf8[64] = {};
      xkb_compose_state_get_utf8(state, utf8, sizeof utf8);
      std::string out = utf8;
      if (out.empty()) out = Utf8Of(std::u32string(1, xkb_keysym_to_utf32(xkb_compose_state_get_one_sym(state))));
      Reset();
      return out;
    }
    case XKB_COMPOSE_CANCELLED: {
      // As Windows does: the accents waiting, then this key's own character;
      // a dead key begins a sequence of its own.
      std::u32string out = std::exchange(FPending, {});
      xkb_compose_state_reset(state);
      if (SpacingAccentOf(sym)) {
        xkb_compose_state_feed(state, sym);
        FPending += SpacingAccentOf(sym);
      } else if (IsPrintable(own)) {
        out += own;
      }
      return Utf8Of(out);
    }
    case XKB_COMPOSE_NOTHING:
    default: return IsPrintable(own) ? Utf8Of(std::u32string(1, own)) : std::string();
  }
}

std::string Utf8Of(const std::u32string& Text) {
  std::string out;
  for (char32_t c : Text) {
    if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) continue;
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace orvane::platform
