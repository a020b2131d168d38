// Files dropped on the SDL host's windows.
//
// SDL reports a drop as SDL_DROPBEGIN, one SDL_DROPFILE per file and SDL_DROPCOMPLETE;
// the collector makes one DropFiles event of them, with the mouse position of the drop.
// That is the path on Wayland; on X11 the host speaks XDND itself (x11_xdnd.h), so that
// the source hears whether the drop was taken.
// SDL makes every window a drop target (XdndAware on X11) as soon as drop events are on;
// set_drop_target puts that right per window, so the file manager shows a drop as
// possible only where the layer has a window that takes files.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <SDL.h>

#include <string>
#include <vector>

#include "win16/host.h"

namespace win16::host::sdl {

// Advertises the window as a drop target, or stops. Only X11 lets a window say so; on
// other video drivers SDL's own choice stands (every window), and the layer refuses drops
// that no window takes.
void set_drop_target(SDL_Window* window, bool accept);

class DropCollector {
 public:
  // Takes an SDL drop event (anything else: false). Returns true with `ev` filled when
  // the drop is complete and holds files; `window` is the host id of the SDL window.
  bool take(const SDL_Event& e, HostWindowId window, Event& ev);

 private:
  std::vector<std::string> files_;
};

}  // namespace win16::host::sdl
