/*
 * Sleeps in one poll() on the X connection and up to two other descriptors, and reports as bits
 * which of them ended the sleep. attach() has to succeed before the X connection takes part; until
 * then wait() covers the descriptors alone. wait() flushes and looks into Xlib's own queue before
 * it sleeps, then maps each poll slot back to its bit.
 */
#include "host/sdl/x11_wait.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <cerrno>

#if BYTANA_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace win16::host::sdl {

bool X11Wait::available() {
#if BYTANA_HAVE_X11
  return true;
#else
  return false;
#endif
}

bool X11Wait::attach(SDL_Window* window) {
#if BYTANA_HAVE_X11
  if (display_ || !window) return display_ != nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
    display_ = info.info.x11.display;
#else
  (void)window;
#endif
  return display_ != nullptr;
}

int X11Wait::wait(int first_fd, int second_fd, int timeout_ms) {
  pollfd fds[3];
  int n = 0, display_at = -1, first_at = -1, second_at = -1;
#if BYTANA_HAVE_X11
  if (auto* display = static_cast<Display*>(display_)) {
    // Requests still in Xlib's buffer would never reach the server while we sleep, and
    // events Xlib has read already would not make the connection readable again.
    XFlush(display);
    if (XEventsQueued(display, QueuedAlready) > 0) return kDisplay;
    display_at = n;
    fds[n++] = pollfd{ConnectionNumber(display), POLLIN, 0};
  }
#endif
  if (first_fd >= 0) {
    first_at = n;
    fds[n++] = pollfd{first_fd, POLLIN, 0};
  }
  if (second_fd >= 0) {
    second_at = n;
    fds[n++] = pollfd{second_fd, POLLIN, 0};
  }
  // With nothing to watch, n is 0 and this is a plain sleep.
  int ready = poll(fds, static_cast<nfds_t>(n), timeout_ms < 0 ? -1 : timeout_ms);
  if (ready < 0) return errno == EINTR ? kFirstFd : kDisplay;
  if (ready == 0) return kTimedOut;
  int bits = 0;
  // poll() sets hang-ups and errors in revents unasked, so they end the wait as readable data
  // does.
  if (display_at >= 0 && fds[display_at].revents) bits |= kDisplay;
  if (first_at >= 0 && fds[first_at].revents) bits |= kFirstFd;
  if (second_at >= 0 && fds[second_at].revents) bits |= kSecondFd;
  return bits;
}

}  // namespace win16::host::sdl
