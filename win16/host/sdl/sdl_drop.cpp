/*
 * Sets or removes the XdndAware property on an X11 window, and gathers the file names of one drop
 * across several SDL events until the last one yields a single Event.
 */
#include "host/sdl/sdl_drop.h"

#include <SDL_syswm.h>

#if BYTANA_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace win16::host::sdl {

void set_drop_target(SDL_Window* window, bool accept) {
#if BYTANA_HAVE_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  ::Window xw = info.info.x11.window;
  Atom aware = XInternAtom(display, "XdndAware", False);
  if (accept) {
    // Version 5 of the protocol, as SDL speaks it.
    long version = 5;
    // Xlib reads format 32 data as C longs, even where a long has 64 bits.
    XChangeProperty(display, xw, aware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&version), 1);
  } else {
    XDeleteProperty(display, xw, aware);
  }
  XFlush(display);
#else
  (void)window, (void)accept;
#endif
}

bool DropCollector::take(const SDL_Event& e, HostWindowId window, Event& ev) {
  switch (e.type) {
    case SDL_DROPBEGIN:
      files_.clear();
      return false;
    case SDL_DROPFILE:
      if (e.drop.file) {
        files_.emplace_back(e.drop.file);
        // The receiver owns SDL's string, so it is freed once copied.
        SDL_free(e.drop.file);
      }
      return false;
    case SDL_DROPTEXT:
      if (e.drop.file) SDL_free(e.drop.file);  // text is not a file
      return false;
    case SDL_DROPCOMPLETE: {
      std::vector<std::string> files;
      // Empties files_ even when the next line rejects the drop, so no names carry over.
      files.swap(files_);
      if (files.empty() || !window) return false;
      ev = Event{};
      ev.type = EventType::DropFiles;
      ev.window = window;
      ev.files = std::move(files);
      // The pointer is where the files were let go; SDL's drop events carry no position.
      int gx = 0, gy = 0, wx = 0, wy = 0;
      SDL_GetGlobalMouseState(&gx, &gy);
      if (SDL_Window* w = SDL_GetWindowFromID(e.drop.windowID)) SDL_GetWindowPosition(w, &wx, &wy);
      // Still in screen pixels: pointer 500 and window 420 give 80, which SdlHost at scale 2 turns
      // into 40.
      ev.x = gx - wx;
      ev.y = gy - wy;
      return true;
    }
  }
  return false;
}

}  // namespace win16::host::sdl
