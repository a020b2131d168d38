// Xft.dpi through Xlib, apart from the rest of the host: Xlib's headers define names
// (Bool, Status, None) that other code uses. SDL's X11 driver has loaded the library
// already, so the cost is one short connection at start-up.
#include "host/sdl/xft_dpi.h"

#include <cstdlib>

#if BYTANA_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace win16::host::sdl {

#if !BYTANA_HAVE_X11
double xft_dpi() {
  return 0;
}
#else
double xft_dpi() {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return 0;
  double dpi = 0;
  if (const char* v = XGetDefault(dpy, "Xft", "dpi")) dpi = std::atof(v);
  XCloseDisplay(dpy);
  return dpi > 0 ? dpi : 0;
}
#endif

}  // namespace win16::host::sdl
