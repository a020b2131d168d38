// The SDL host's wait on X11: for the X connection and the layer's own file descriptors
// at once, with a timeout.
//
// SDL's own wait (SDL_WaitEventTimeout) watches the X connection only; anything else that
// should end it has to come as an SDL event pushed from another thread, which SDL sends
// to one of the program's windows over a second X connection. That needs a thread to push
// (a signal handler may not), and a window destroyed meanwhile makes the server refuse
// the message with an error that ends the process. So on X11 the host waits itself: it
// flushes what it asked of the server, and when Xlib holds no event already read, it
// polls the X connection beside the signal pipe and its own wake descriptor. SDL then
// reads what came on its next pump, on this thread.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <SDL.h>

namespace win16::host::sdl {

class X11Wait {
 public:
  // What a wait found ready.
  enum : int { kTimedOut = 0, kDisplay = 1, kFirstFd = 2, kSecondFd = 4 };

  // Whether the program was built with Xlib, which this wait needs.
  static bool available();

  // Learns SDL's X connection from one of its windows, once; false when SDL does not run
  // on X11 (or the program was built without Xlib).
  bool attach(SDL_Window* window);
  bool attached() const { return display_ != nullptr; }

  // Waits until the X server has sent something, or one of the descriptors (each -1 for
  // none) is readable, or timeout_ms passed (a negative timeout: no limit). Before the
  // connection is known (no window yet) it waits for the descriptors alone. Returns the
  // bits of what is ready, kTimedOut when the time passed; a signal that interrupts the
  // wait counts as kFirstFd, since the signal pipe is the first descriptor.
  int wait(int first_fd, int second_fd, int timeout_ms);

 private:
  void* display_ = nullptr;  // Xlib's Display, kept opaque: Xlib's names stay in x11_wait.cpp
};

}  // namespace win16::host::sdl
