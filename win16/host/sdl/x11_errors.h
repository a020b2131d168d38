// The X11 side of the SDL host: what SDL leaves to the program.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

namespace win16::host::sdl {

// SDL wakes its event wait from another thread (a timer of the layer) by sending an
// event to one of the program's windows over a second connection. When that window was
// destroyed a moment before, the server answers BadWindow, and Xlib's default handler
// ends the program. This handler lets exactly that error pass and leaves every other one
// to the handler that was there before.
void tolerate_stale_wakeups();

}  // namespace win16::host::sdl
