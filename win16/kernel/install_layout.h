// Where an installed program keeps its files.
//
// A program built and run in its own folder keeps its settings and help file beside
// itself, as a Windows program does. Installed on Linux it lives in <prefix>/bin, which
// holds programs only, and its read-only files are in <prefix>/share/<name>. The layer
// sees that layout from the module path: the program's folder is named "bin" and a
// folder share/<name> stands beside it, <name> being the program's file name without its
// extension. Then:
// - private profile files that would sit in the program's folder are kept in the
//   per-user store (the system folder), even where the folder could be written (root);
// - OpenFile with OF_SEARCH finds the program's data files in <prefix>/share/<name>.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <string>

namespace win16::kernel {

// The module's folder: the module path up to its last slash ("" when it has none).
std::string program_folder();

// <prefix>/share/<name> when the program is installed as described above, else "".
// Looked at on every call: tests change the module path.
std::string installed_data_folder();

}  // namespace win16::kernel
