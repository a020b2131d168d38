// WinHelp: the layer's help viewer.
//
// The viewer is a top-level window of its own ("<file> - Help", or "Windows Help" for its
// own page), with a text area and Contents, Back (<<), Next (>>) and Close buttons. There
// is no compiled help format: a help file is a plain text file whose topics begin with a
// line "# Title"; the text up to the next such line is the topic. HELP_HELPONHELP shows
// the viewer's own page on using it, with or without a help file.
#pragma once

#include "win16/types.h"

#define HELP_CONTEXT 0x0001  // data: the topic's number, from 1, in file order
#define HELP_QUIT 0x0002     // closes the viewer
#define HELP_INDEX 0x0003    // the contents: the first topic, or the one HELP_SETINDEX named
#define HELP_CONTENTS 0x0003
#define HELP_HELPONHELP 0x0004  // the viewer's own page, "How to Use Help"
#define HELP_SETINDEX 0x0005    // data: the topic number HELP_CONTENTS shows from now on
#define HELP_SETCONTENTS 0x0005
#define HELP_CONTEXTPOPUP 0x0008  // as HELP_CONTEXT
#define HELP_KEY 0x0101           // data: a keyword (LPCSTR); the first topic whose title holds it
#define HELP_PARTIALKEY 0x0105    // as HELP_KEY; an empty keyword shows the contents

// TRUE when the viewer did what was asked; FALSE when the help file cannot be read (a
// message box has said so) or the command is unknown. `data` is pointer-sized (the
// 32-bit DWORD of Windows 3.1 held a far pointer for HELP_KEY, which a 64-bit pointer
// does not fit): pass a keyword as reinterpret_cast<LPARAM>(text).
BOOL WinHelp(HWND hwnd, LPCSTR help_file, UINT command, LPARAM data);
