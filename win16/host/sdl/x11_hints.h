// What the X window manager is told of a window beyond what SDL tells it: which of its
// functions the window has (minimize, maximize, resize, close) and that a dialog is modal.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <SDL.h>

namespace win16::host::sdl {

struct WmFunctions {
  bool minimize = false;  // a minimize box
  bool maximize = false;  // a maximize box
  bool resize = false;    // a sizing border
  bool close = false;     // a system menu, with its Close
  bool modal = false;     // a modal dialog or message box: above its owner, which waits
};

// Sets _MOTIF_WM_HINTS (functions and decorations) of a captioned window and, while it is
// not mapped, adds _NET_WM_STATE_MODAL to its _NET_WM_STATE. Does nothing off X11.
void set_wm_functions(SDL_Window* window, const WmFunctions& f);

}  // namespace win16::host::sdl
