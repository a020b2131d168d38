/*
 * Translates SDL keyboard state into Windows terms with fixed tables and range arithmetic. map_key
 * tries the keys that come in runs first (letters, top-row digits, function keys, number pad) and
 * searches a table for what is left. The SDL host's key_event passes the resulting KeyCode to
 * char_without_text when no text event follows a key-down. Nothing here keeps state: lock keys and
 * modifiers are read from the keysym of the event itself.
 */
#include "host/sdl/keymap.h"

#include "win16/host.h"
#include "win16/user.h"

namespace win16::host::sdl {
namespace {

// Virtual keys of the punctuation keys (US positions) and of keys Windows 3.1 did not
// name; the public header does not define them.
constexpr uint16_t kOem1 = 0xBA;       // ; :
constexpr uint16_t kOemPlus = 0xBB;    // = +
constexpr uint16_t kOemComma = 0xBC;   // , <
constexpr uint16_t kOemMinus = 0xBD;   // - _
constexpr uint16_t kOemPeriod = 0xBE;  // . >
constexpr uint16_t kOem2 = 0xBF;       // / ?
constexpr uint16_t kOem3 = 0xC0;       // ` ~
constexpr uint16_t kOem4 = 0xDB;       // [ {
constexpr uint16_t kOem5 = 0xDC;       // \ |
constexpr uint16_t kOem6 = 0xDD;       // ] }
constexpr uint16_t kOem7 = 0xDE;       // ' "
constexpr uint16_t kOem102 = 0xE2;     // the extra key of ISO keyboards, left of Z
constexpr uint16_t kLWin = 0x5B;
constexpr uint16_t kRWin = 0x5C;
constexpr uint16_t kApps = 0x5D;
// F13 to F24 are counted up from here, so F24 is 0x7C + 11 = 0x87.
constexpr uint16_t kF13 = 0x7C;

// One row of kKeys. A scan of 0 marks a key that is reported with a virtual key but no scan code.
struct Entry {
  SDL_Scancode scancode;
  uint16_t vk;
  uint8_t scan;
  bool extended;
};

// Set-1 scan codes of the letter keys A..Z, by position.
constexpr uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Holds the keys that no range in map_key covers; F11 and F12 are here because their scan codes
// 0x57 and 0x58 do not continue the run of F1 to F10. Several keys share a scan code and differ
// only in the extended bit: 0x1C is Return without it and the pad's Enter with it. Left and right
// Ctrl or Alt differ the same way, while the right Shift has a scan code of its own, 0x36.
constexpr Entry kKeys[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, false},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01, false},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E, false},
    {SDL_SCANCODE_TAB, VK_TAB, 0x0F, false},
    {SDL_SCANCODE_SPACE, VK_SPACE, 0x39, false},
    {SDL_SCANCODE_MINUS, kOemMinus, 0x0C, false},
    {SDL_SCANCODE_EQUALS, kOemPlus, 0x0D, false},
    {SDL_SCANCODE_LEFTBRACKET, kOem4, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, kOem6, 0x1B, false},
    {SDL_SCANCODE_BACKSLASH, kOem5, 0x2B, false},
    {SDL_SCANCODE_NONUSHASH, kOem5, 0x2B, false},
    {SDL_SCANCODE_SEMICOLON, kOem1, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, kOem7, 0x28, false},
    {SDL_SCANCODE_GRAVE, kOem3, 0x29, false},
    {SDL_SCANCODE_COMMA, kOemComma, 0x33, false},
    {SDL_SCANCODE_PERIOD, kOemPeriod, 0x34, false},
    {SDL_SCANCODE_SLASH, kOem2, 0x35, false},
    {SDL_SCANCODE_NONUSBACKSLASH, kOem102, 0x56, false},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0x3A, false},
    {SDL_SCANCODE_F11, VK_F11, 0x57, false},
    {SDL_SCANCODE_F12, VK_F12, 0x58, false},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0x37, true},
    {SDL_SCANCODE_SYSREQ, VK_SNAPSHOT, 0x54, false},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0x46, false},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, 0x45, false},
    {SDL_SCANCODE_CANCEL, VK_CANCEL, 0x46, true},
    {SDL_SCANCODE_INSERT, VK_INSERT, 0x52, true},
    {SDL_SCANCODE_HOME, VK_HOME, 0x47, true},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0x49, true},
    {SDL_SCANCODE_DELETE, VK_DELETE, 0x53, true},
    {SDL_SCANCODE_END, VK_END, 0x4F, true},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0x51, true},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, 0x4D, true},
    {SDL_SCANCODE_LEFT, VK_LEFT, 0x4B, true},
    {SDL_SCANCODE_DOWN, VK_DOWN, 0x50, true},
    {SDL_SCANCODE_UP, VK_UP, 0x48, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0x45, true},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0x35, true},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0x37, false},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0x4A, false},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, 0x4E, false},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C, true},
    {SDL_SCANCODE_APPLICATION, kApps, 0x5D, true},
    {SDL_SCANCODE_HELP, VK_HELP, 0, false},
    {SDL_SCANCODE_SELECT, VK_SELECT, 0, false},
    {SDL_SCANCODE_EXECUTE, VK_EXECUTE, 0, false},
    {SDL_SCANCODE_CLEAR, VK_CLEAR, 0, false},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, 0x1D, false},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A, false},
    {SDL_SCANCODE_LALT, VK_MENU, 0x38, false},
    {SDL_SCANCODE_LGUI, kLWin, 0x5B, true},
    {SDL_SCANCODE_RCTRL, VK_CONTROL, 0x1D, true},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36, false},
    {SDL_SCANCODE_RALT, VK_MENU, 0x38, true},
    {SDL_SCANCODE_MODE, VK_MENU, 0x38, true},
    {SDL_SCANCODE_RGUI, kRWin, 0x5C, true},
};

// The number pad, in SDL's order 1..9, 0, period: the virtual key with Num Lock on and
// off, and the scan code.
struct Pad {
  uint16_t digit;
  uint16_t cursor;
  uint8_t scan;
};
// Indexed by distance from SDL_SCANCODE_KP_1, so the order of the rows matters: 0 is at index 9
// and the period at index 10.
constexpr Pad kPad[11] = {
    {VK_NUMPAD0 + 1, VK_END, 0x4F},   {VK_NUMPAD0 + 2, VK_DOWN, 0x50},
    {VK_NUMPAD0 + 3, VK_NEXT, 0x51},  {VK_NUMPAD0 + 4, VK_LEFT, 0x4B},
    {VK_NUMPAD0 + 5, VK_CLEAR, 0x4C}, {VK_NUMPAD0 + 6, VK_RIGHT, 0x4D},
    {VK_NUMPAD0 + 7, VK_HOME, 0x47},  {VK_NUMPAD0 + 8, VK_UP, 0x48},
    {VK_NUMPAD0 + 9, VK_PRIOR, 0x49}, {VK_NUMPAD0, VK_INSERT, 0x52},
    {VK_DECIMAL, VK_DELETE, 0x53},
};

// The index must be 0 to 25, which both callers ensure by a range test. The scan code is that of
// the letter's US position.
KeyCode letter(int index) {
  return {static_cast<uint16_t>('A' + index), kLetterScan[index], false};
}

}  // namespace

KeyCode map_key(const SDL_Keysym& key) {
  SDL_Scancode sc = key.scancode;
  // Letters: the layout's letter when the key makes a Latin letter, else the letter at
  // that position of a US keyboard (so that Ctrl+C still copies with a Greek layout).
  if (key.sym >= SDLK_a && key.sym <= SDLK_z) {
    // The virtual key comes from the layout but the scan code from the physical key. On a French
    // keyboard the key at the US Q position makes "a": letter(0) gives 'A' with 0x1E, and the next
    // line changes the scan code to 0x10.
    KeyCode code = letter(key.sym - SDLK_a);
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) code.scan = kLetterScan[sc - SDL_SCANCODE_A];
    return code;
  }
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return letter(sc - SDL_SCANCODE_A);
  // The top row: SDL orders it 1..9, 0; scan codes 0x02..0x0B in the same order.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) {
    int i = sc - SDL_SCANCODE_1;
    // The tenth key is 0, which does not follow '9' in ASCII, hence the special case; its scan
    // code is 0x02 + 9 = 0x0B.
    return {static_cast<uint16_t>(i == 9 ? '0' : '1' + i), static_cast<uint8_t>(0x02 + i), false};
  }
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) {
    int i = sc - SDL_SCANCODE_F1;
    return {static_cast<uint16_t>(VK_F1 + i), static_cast<uint8_t>(0x3B + i), false};
  }
  if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) {
    return {static_cast<uint16_t>(kF13 + (sc - SDL_SCANCODE_F13)), 0, false};
  }
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_PERIOD) {
    const Pad& pad = kPad[sc - SDL_SCANCODE_KP_1];
    bool num_lock = (key.mod & KMOD_NUM) != 0;
    // Never extended, even as a cursor key: pad 7 with Num Lock off gives VK_HOME, 0x47, false,
    // while the separate Home key gives the same pair with true.
    return {num_lock ? pad.digit : pad.cursor, pad.scan, false};
  }
  // Must come before the table search, which would match the Pause row and return VK_PAUSE
  // whatever the modifiers.
  if (sc == SDL_SCANCODE_PAUSE && (key.mod & KMOD_CTRL)) return {VK_CANCEL, 0x46, true};
  for (const Entry& e : kKeys) {
    if (e.scancode == sc) return {e.vk, e.scan, e.extended};
  }
  return {};
}

// Each KMOD mask covers the left and the right key, so AltGr counts as Alt here; key_event takes
// it out again when the key made text.
uint8_t map_mods(uint16_t kmod) {
  uint8_t mods = 0;
  if (kmod & KMOD_SHIFT) mods |= MOD_SHIFT;
  if (kmod & KMOD_CTRL) mods |= MOD_CTRL;
  if (kmod & KMOD_ALT) mods |= MOD_ALT;
  return mods;
}

uint8_t char_without_text(const KeyCode& code, const SDL_Keysym& key) {
  uint8_t mods = map_mods(key.mod);
  // Tested first, so that Ctrl with Return, Tab or a letter gives no character, with or without
  // Alt.
  if (mods & MOD_CTRL) return 0;
  bool alt = (mods & MOD_ALT) != 0;
  switch (code.vk) {
    case VK_RETURN:
      return alt ? 0 : 13;
    case VK_TAB:
      return alt ? 0 : 9;
    case VK_BACK:
      return alt ? 0 : 8;
    case VK_ESCAPE:
      return alt ? 0 : 27;
    default:
      break;
  }
  if (!alt) return 0;
  if (code.vk >= 'A' && code.vk <= 'Z') {
    // Shift and Caps Lock cancel each other: with either one Alt+C gives 'C', with both or neither
    // 'c'.
    bool upper = ((mods & MOD_SHIFT) != 0) != ((key.mod & KMOD_CAPS) != 0);
    return static_cast<uint8_t>(upper ? code.vk : code.vk - 'A' + 'a');
  }
  // Virtual keys of the top-row digits equal their ASCII codes. Pad digits have other virtual keys
  // and fall through to 0, as does a digit with Shift, which stands for another character.
  if (code.vk >= '0' && code.vk <= '9' && !(mods & MOD_SHIFT)) return static_cast<uint8_t>(code.vk);
  if (code.vk == VK_SPACE) return ' ';
  return 0;
}

}  // namespace win16::host::sdl
