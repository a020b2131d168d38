// An X error handler that forgives two races with the X server, whose default handling ends
// the process: SDL's wake-up events sent to a window just destroyed, and a focus asked for a
// window that stopped being viewable (hidden, or unmapped by the window manager) before the
// server got the request.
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
  // A wake-up that found its window gone has nothing to wake: the event loop runs on.
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  // A focus that arrived too late for its window is simply not given, as toolkits do.
  if (error->error_code == BadMatch && error->request_code == X_SetInputFocus) return 0;
  return g_previous ? g_previous(display, error) : 0;
}

}  // namespace

void tolerate_stale_wakeups() {
  XErrorHandler old = XSetErrorHandler(on_x_error);
  if (old != on_x_error) g_previous = old;
}
#else
void tolerate_stale_wakeups() {}
#endif

}  // namespace win16::host::sdl
