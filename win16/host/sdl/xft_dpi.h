// The desktop's font resolution on X11, which desktops set to state their scale.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

namespace win16::host::sdl {

// The Xft.dpi resource of the display in $DISPLAY; 0 when it is not set or there is no
// X display.
double xft_dpi();

}  // namespace win16::host::sdl
