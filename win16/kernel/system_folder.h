// The layer's system folder, which plays the part of the Windows directory: WIN.INI, the
// per-user store of settings files whose own folder cannot be written, lock files.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <string>

namespace win16 {

// ${XDG_CONFIG_HOME:-~/.config}/win16, created (mode 0700) when `create` is set.
std::string system_folder(bool create);

}  // namespace win16
