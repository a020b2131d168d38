// What the common dialogs share: the error that CommDlgExtendedError reports.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include "win16.h"

namespace win16::commdlg {

// Set by every common dialog call: 0 after success or a cancel, else a CDERR_, FNERR_
// or PDERR_ code.
extern DWORD g_error;

}  // namespace win16::commdlg
