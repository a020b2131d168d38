// An X error handler that forgives two races with the X server, whose default handling
// ends the process:
// - a focus asked for a window that stopped being viewable (hidden, or unmapped by the
//   window manager) between SDL's check that it is mapped and the server's reading of the
//   request;
// - a drag source's window that went away (its program closed it or ended) while the XDND
//   target still sends it its answers or reads its list of types.
// Nothing else of the program's is forgiven.
#include "host/sdl/x11_errors.h"

#if BYTANA_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace win16::host::sdl {
#if BYTANA_HAVE_X11
namespace {

XErrorHandler g_previous = nullptr;

int on_x_error(Display* display, XErrorEvent* error) {
  // A focus that arrived too late for its window is simply not given, as toolkits do.
  if (error->error_code == BadMatch && error->request_code == X_SetInputFocus) return 0;
  // A reply to, or a look at, a window of another program that is gone is not needed.
  if (error->error_code == BadWindow &&
      (error->request_code == X_SendEvent || error->request_code == X_GetProperty))
    return 0;
  return g_previous ? g_previous(display, error) : 0;
}

}  // namespace

void forgive_late_focus() {
  XErrorHandler old = XSetErrorHandler(on_x_error);
  if (old != on_x_error) g_previous = old;
}
#else
void forgive_late_focus() {}
#endif

}  // namespace win16::host::sdl
