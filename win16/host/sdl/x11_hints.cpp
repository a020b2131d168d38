// Window-manager hints of the SDL host's captioned windows, from the window's styles.
//
// SDL tells the window manager only whether a window is resizable (its size hints) and,
// through a hint read at creation, that a dialog is a dialog. Window managers otherwise
// offer every function on every window: openbox gave the modal File Information box a
// minimize button, which hid the program with the box still waiting, and the main window,
// which has no maximize box, an inert maximize button. The Motif hints say exactly which
// functions and decorations the window has, and every X window manager reads them;
// _NET_WM_STATE_MODAL says that a dialog holds its owner, which a window manager shows by
// keeping it above the owner and not letting it be minimized on its own.
#include "host/sdl/x11_hints.h"

#include <SDL_syswm.h>

#include <vector>

#if BYTANA_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace win16::host::sdl {

#if BYTANA_HAVE_X11
namespace {

// The Motif window-manager hints, as window managers read them: five 32-bit fields.
enum : long {
  kHintFunctions = 1L << 0,
  kHintDecorations = 1L << 1,
  kFuncResize = 1L << 1,
  kFuncMove = 1L << 2,
  kFuncMinimize = 1L << 3,
  kFuncMaximize = 1L << 4,
  kFuncClose = 1L << 5,
  kDecorBorder = 1L << 1,
  kDecorResizeHandle = 1L << 2,
  kDecorTitle = 1L << 3,
  kDecorMenu = 1L << 4,
  kDecorMinimize = 1L << 5,
  kDecorMaximize = 1L << 6,
};

void add_modal_state(Display* display, ::Window xw) {
  Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  Atom modal = XInternAtom(display, "_NET_WM_STATE_MODAL", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<Atom> atoms;
  if (XGetWindowProperty(display, xw, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                         &data) == Success &&
      data && type == XA_ATOM && format == 32) {
    const Atom* have = reinterpret_cast<const Atom*>(data);
    atoms.assign(have, have + count);
  }
  if (data) XFree(data);
  for (Atom a : atoms)
    if (a == modal) return;
  atoms.push_back(modal);
  XChangeProperty(display, xw, state, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(atoms.data()),
                  static_cast<int>(atoms.size()));
}

}  // namespace

void set_wm_functions(SDL_Window* window, const WmFunctions& f) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  ::Window xw = info.info.x11.window;
  long functions = kFuncMove, decorations = kDecorBorder | kDecorTitle;
  if (f.close) functions |= kFuncClose, decorations |= kDecorMenu;
  if (f.resize) functions |= kFuncResize, decorations |= kDecorResizeHandle;
  if (f.minimize) functions |= kFuncMinimize, decorations |= kDecorMinimize;
  if (f.maximize) functions |= kFuncMaximize, decorations |= kDecorMaximize;
  long hints[5] = {kHintFunctions | kHintDecorations, functions, decorations, 0, 0};
  Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(display, xw, motif, motif, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(hints), 5);
  // A mapped window's state is the window manager's to change; before the map it is ours.
  XWindowAttributes attrs;
  if (f.modal && XGetWindowAttributes(display, xw, &attrs) && attrs.map_state == IsUnmapped)
    add_modal_state(display, xw);
  XFlush(display);
}
#else
void set_wm_functions(SDL_Window* window, const WmFunctions& f) {
  (void)window, (void)f;
}
#endif

}  // namespace win16::host::sdl
