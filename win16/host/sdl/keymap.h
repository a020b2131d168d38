// From SDL key events to what a Windows 3.1 keyboard driver reports: the virtual key, the
// PC scan code (set 1) with its extended bit, the modifier state, and the character of the
// keys that SDL's text input does not give.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <SDL.h>

#include <cstdint>

namespace win16::host::sdl {

struct KeyCode {
  uint16_t vk = 0;  // 0 for a key Windows has no virtual key for
  uint8_t scan = 0;
  bool extended = false;
};

// Letters follow the keyboard layout (SDL's key code), as Windows' VK_A..VK_Z do; the
// other keys, punctuation included, follow their position on a US keyboard. The number
// pad gives VK_NUMPAD0..9 with Num Lock on and the cursor keys with it off; Ctrl+Pause is
// VK_CANCEL.
KeyCode map_key(const SDL_Keysym& key);

// MOD_SHIFT, MOD_CTRL, MOD_ALT of an SDL modifier state.
uint8_t map_mods(uint16_t kmod);

// The character of a key-down that brought no text from SDL: Return, Tab, Backspace and
// Escape give 13, 9, 8, 27 without Ctrl or Alt; with Alt alone a letter, digit or space
// gives its character (for menu mnemonics). Everything else gives 0.
uint8_t char_without_text(const KeyCode& code, const SDL_Keysym& key);

}  // namespace win16::host::sdl
