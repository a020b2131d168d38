// The X11 side of the SDL host: what SDL leaves to the program.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

namespace win16::host::sdl {

// SDL gives a window the focus only when the window is mapped, which it learns by asking
// the server; the window manager may unmap the window's frame (a minimize, a hide) before
// the server gets the focus request that follows. The server then answers BadMatch, and
// Xlib's default handler ends the program. This handler lets exactly that error pass and
// leaves every other one to the handler that was there before.
void forgive_late_focus();

}  // namespace win16::host::sdl
