// Events as a user at a US keyboard and a mouse makes them, for tests on the headless host.
// The characters attached to key-downs follow the same rules as the SDL host's.
#include "win16/headless.h"
#include "win16/user.h"

namespace win16::host::headless {
namespace {

// Read in both directions: key_for_char looks up a character to find its key, key_char looks up a
// key to find its character.
struct Punctuation {
  uint16_t vk;
  char plain;
  char shifted;
};

// The OEM keys and the space bar of a US keyboard.
constexpr Punctuation kPunctuation[] = {
    {0xBA, ';', ':'},  {0xBB, '=', '+'}, {0xBC, ',', '<'},  {0xBD, '-', '_'},
    {0xBE, '.', '>'},  {0xBF, '/', '?'}, {0xC0, '`', '~'},  {0xDB, '[', '{'},
    {0xDC, '\\', '|'}, {0xDD, ']', '}'}, {0xDE, '\'', '"'}, {VK_SPACE, ' ', ' '},
};

// Indexed by the digit on the key, so index 0 is ')' and index 1 is '!'.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

// Zero for an ordinary key, so the result can be combined into a modifier state without a test.
uint8_t modifier_bit(uint16_t vk) {
  switch (vk) {
    case VK_SHIFT:
      return MOD_SHIFT;
    case VK_CONTROL:
      return MOD_CTRL;
    case VK_MENU:
      return MOD_ALT;
    default:
      return 0;
  }
}

// The key and Shift state that make a printable ASCII character; false when none does.
bool key_for_char(uint8_t c, uint16_t& vk, bool& shift) {
  // Letter and digit keys have the ASCII code of the capital letter or digit as their virtual key,
  // so 'a' and 'A' both give 0x41 and differ in Shift alone.
  if (c >= 'a' && c <= 'z') {
    vk = static_cast<uint16_t>(c - 'a' + 'A');
    shift = false;
    return true;
  }
  if (c >= 'A' && c <= 'Z') {
    vk = c;
    shift = true;
    return true;
  }
  if (c >= '0' && c <= '9') {
    vk = c;
    shift = false;
    return true;
  }
  // Stops at 10 to leave out the string's terminating zero. '*' is found here as Shift+8, so text
  // does not use the keypad keys.
  for (int i = 0; i < 10; ++i) {
    if (kShiftedDigits[i] == c) {
      vk = static_cast<uint16_t>('0' + i);
      shift = true;
      return true;
    }
  }
  for (const Punctuation& p : kPunctuation) {
    if (p.plain == c || p.shifted == c) {
      vk = p.vk;
      // The space bar has the same character in both columns, and this comparison gives it no
      // Shift.
      shift = p.plain != c;
      return true;
    }
  }
  return false;
}

}  // namespace

// The character is taken as given; keystroke works it out with key_char, while type_text passes
// one directly for characters without a key.
Event key_down(HostWindowId window, uint16_t vk, uint8_t mods, uint8_t ch) {
  Event ev;
  ev.type = EventType::KeyDown;
  ev.window = window;
  ev.vk = vk;
  ev.mods = mods;
  ev.ch = ch;
  return ev;
}

Event key_up(HostWindowId window, uint16_t vk, uint8_t mods) {
  Event ev;
  ev.type = EventType::KeyUp;
  ev.window = window;
  ev.vk = vk;
  ev.mods = mods;
  return ev;
}

// Returns 0 when the key makes no character, which includes every key while Ctrl is held. Alt
// silences Enter, Tab, Backspace and Escape but not the others, so Alt+F still carries 'f'.
uint8_t key_char(uint16_t vk, uint8_t mods) {
  if (mods & MOD_CTRL) return 0;
  bool alt = (mods & MOD_ALT) != 0;
  bool shift = (mods & MOD_SHIFT) != 0;
  switch (vk) {
    case VK_RETURN:
      return alt ? 0 : 13;
    case VK_TAB:
      return alt ? 0 : 9;
    case VK_BACK:
      return alt ? 0 : 8;
    case VK_ESCAPE:
      return alt ? 0 : 27;
    case VK_MULTIPLY:
      return '*';
    case VK_ADD:
      return '+';
    case VK_SUBTRACT:
      return '-';
    case VK_DECIMAL:
      return '.';
    case VK_DIVIDE:
      return '/';
    default:
      break;
  }
  if (vk >= 'A' && vk <= 'Z') return static_cast<uint8_t>(shift ? vk : vk - 'A' + 'a');
  if (vk >= '0' && vk <= '9') return static_cast<uint8_t>(shift ? kShiftedDigits[vk - '0'] : vk);
  // Keypad digits and operators ignore Shift, unlike the digit row.
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<uint8_t>('0' + vk - VK_NUMPAD0);
  for (const Punctuation& p : kPunctuation) {
    if (p.vk == vk) return static_cast<uint8_t>(shift ? p.shifted : p.plain);
  }
  return 0;
}

// For 'A' with Shift the result is Shift down (state Shift), A down (Shift, character 'A'), A up
// (Shift), Shift up (state 0). A modifier's down event includes its own bit, and its up event no
// longer does.
std::vector<Event> keystroke(HostWindowId window, uint16_t vk, uint8_t mods) {
  static constexpr uint16_t kModifierKeys[] = {VK_CONTROL, VK_SHIFT, VK_MENU};
  std::vector<Event> out;
  // The modifiers go down first, each adding itself to the state, and up last.
  uint8_t held = 0;
  std::vector<uint16_t> pressed;
  for (uint16_t key : kModifierKeys) {
    uint8_t bit = modifier_bit(key);
    // When the struck key is itself a modifier named in mods, it is skipped here so that it does
    // not go down twice.
    if ((mods & bit) && key != vk) {
      held |= bit;
      out.push_back(key_down(window, key, held));
      pressed.push_back(key);
    }
  }
  // Adds the bit of a modifier struck on its own to its down event; the up event below uses held
  // without it.
  uint8_t own = modifier_bit(vk);
  out.push_back(key_down(window, vk, held | own, key_char(vk, held)));
  out.push_back(key_up(window, vk, held));
  for (auto it = pressed.rbegin(); it != pressed.rend(); ++it) {
    // Cleared before the event is made, so each release reports the state that remains.
    held &= ~modifier_bit(*it);
    out.push_back(key_up(window, *it, held));
  }
  return out;
}

std::vector<Event> type_text(HostWindowId window, std::string_view cp1252) {
  std::vector<Event> out;
  auto append = [&out](std::vector<Event> events) {
    out.insert(out.end(), events.begin(), events.end());
  };
  for (size_t i = 0; i < cp1252.size(); ++i) {
    uint8_t c = static_cast<uint8_t>(cp1252[i]);
    uint16_t vk = 0;
    bool shift = false;
    if (c == '\r' || c == '\n') {
      // A CR LF pair makes one Enter; a lone CR or LF also makes one.
      if (c == '\r' && i + 1 < cp1252.size() && cp1252[i + 1] == '\n') ++i;
      append(keystroke(window, VK_RETURN));
    } else if (c == 9 || c == 8 || c == 27) {
      append(keystroke(window, c == 9 ? VK_TAB : c == 8 ? VK_BACK : VK_ESCAPE));
    } else if (c >= 1 && c <= 26) {
      // Byte 3 becomes 'A' + 3 - 1 = 'C' with Ctrl. Tab, Backspace and the line ends fall in the
      // same range, so they must be tested before this branch.
      append(keystroke(window, static_cast<uint16_t>('A' + c - 1), MOD_CTRL));
    } else if (key_for_char(c, vk, shift)) {
      append(keystroke(window, vk, shift ? MOD_SHIFT : 0));
    } else if (c != 0) {
      // A character with no key on this layout, such as 0xE9, is sent as a lone key-down with
      // virtual key 0 and no key-up. Zero bytes are dropped.
      out.push_back(key_down(window, 0, 0, c));
    }
  }
  return out;
}

Event mouse_move(HostWindowId window, int x, int y, uint8_t buttons, uint8_t mods) {
  Event ev;
  ev.type = EventType::MouseMove;
  ev.window = window;
  ev.x = x;
  ev.y = y;
  ev.buttons = buttons;
  ev.mods = mods;
  return ev;
}

Event mouse_down(HostWindowId window, int x, int y, uint8_t button, bool double_click,
                 uint8_t mods) {
  // Buttons 1, 2 and 3 map to the bits 1, 2 and 4; any other number gives an empty mask. The event
  // reports just the pressed button as held.
  uint8_t bit = button >= 1 && button <= 3 ? static_cast<uint8_t>(1 << (button - 1)) : 0;
  Event ev = mouse_move(window, x, y, bit, mods);
  ev.type = EventType::MouseDown;
  ev.button = button;
  ev.double_click = double_click;
  return ev;
}

Event mouse_up(HostWindowId window, int x, int y, uint8_t button, uint8_t mods) {
  // The mask is 0 because the released button is already up, and no other button is taken to be
  // held.
  Event ev = mouse_move(window, x, y, 0, mods);
  ev.type = EventType::MouseUp;
  ev.button = button;
  return ev;
}

// Makes one press and release, with double_click marking the press alone. The first click of a
// double click is not added, so a test that needs it must send it separately.
std::vector<Event> click(HostWindowId window, int x, int y, uint8_t button, bool double_click,
                         uint8_t mods) {
  return {mouse_down(window, x, y, button, double_click, mods),
          mouse_up(window, x, y, button, mods)};
}

Event mouse_wheel(HostWindowId window, int x, int y, int notches, uint8_t mods) {
  Event ev = mouse_move(window, x, y, 0, mods);
  ev.type = EventType::MouseWheel;
  ev.wheel = notches;
  return ev;
}

Event drop_files(HostWindowId window, int x, int y, std::vector<std::string> files) {
  Event ev;
  ev.type = EventType::DropFiles;
  ev.window = window;
  ev.x = x;
  ev.y = y;
  ev.files = std::move(files);
  return ev;
}

// Sets no coordinates or sizes. For Moved or Resized the caller must fill them in before pushing,
// because push_events copies them into the window's record.
Event window_event(EventType type, HostWindowId window) {
  Event ev;
  ev.type = type;
  ev.window = window;
  return ev;
}

}  // namespace win16::host::headless
