// The win16 layer's public header: the part of the Windows 3.1 interface that Bytana
// calls, written from documented behaviour. The program includes only this header.
#pragma once

#include "win16/commdlg.h"
#include "win16/controls.h"
#include "win16/files.h"
#include "win16/gdi.h"
#include "win16/help.h"
#include "win16/kernel.h"
#include "win16/profile.h"
#include "win16/shell.h"
#include "win16/types.h"
#include "win16/user.h"
