// The common Open dialog: GetOpenFileName and its record.
//
// The dialog is the layer's own, laid out as the Windows 3.1 one: the file name field over
// the list of files, the folder list with the current folder's path over it, the file type
// and drive lists under them, OK and Cancel at the right with the Read Only box under
// them. Paths are POSIX paths; the "drives" are the root folder and the user's home.
//
// Filters: lpstrFilter holds pairs of texts, each ended by a zero byte: a description for
// the type list and its patterns, separated by ";" ("Text Files\0*.txt;*.ini\0\0"); the
// list ends with an empty text. Patterns match names without regard to the case of ASCII
// letters, as the users of a DOS program expect ("*.exe" shows "SETUP.EXE"); "*.*" and
// "*" show every file; names that begin with "." are shown only to a pattern that begins
// with "." itself. A name typed with "*" or "?" in it becomes the pattern in force.
#pragma once

#include "win16/types.h"

typedef UINT(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagOFN {
  DWORD lStructSize;  // sizeof(OPENFILENAME), or 72, the record's size in Windows 3.1
  HWND hwndOwner;     // disabled while the dialog runs; 0 for none
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;       // see above; NULL for no type list
  LPSTR lpstrCustomFilter;  // not used
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // in: the type shown first, from 1 (0 counts as 1); out: the type chosen
  LPSTR lpstrFile;     // in: the initial name (may hold a folder or a pattern); out: the full path
  DWORD nMaxFile;      // bytes of lpstrFile, the final zero included
  LPSTR lpstrFileTitle;  // out: the chosen file's name without its folder; NULL for none
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;  // the folder shown first; NULL for the one of lpstrFile, else the
                           // current one
  LPCSTR lpstrTitle;       // the dialog's caption; NULL for "Open"
  DWORD Flags;             // OFN_ flags below
  UINT nFileOffset;        // out: where the name starts in lpstrFile
  UINT nFileExtension;     // out: where the extension starts (after the "."), or the end
  LPCSTR lpstrDefExt;      // not used
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;  // not used
  LPCSTR lpTemplateName;   // not used
} OPENFILENAME, *LPOPENFILENAME;

#define OFN_READONLY 0x00000001L  // in: the Read Only box starts checked; out: it was checked
#define OFN_OVERWRITEPROMPT 0x00000002L  // not used by the Open dialog
#define OFN_HIDEREADONLY 0x00000004L     // no Read Only box
#define OFN_NOCHANGEDIR 0x00000008L      // the dialog never changes the working directory anyway
#define OFN_SHOWHELP 0x00000010L         // ignored: the dialog has no Help button
#define OFN_NOVALIDATE 0x00000100L
#define OFN_PATHMUSTEXIST 0x00000800L  // a name in a folder that does not exist is refused
#define OFN_FILEMUSTEXIST 0x00001000L  // only an existing file can be chosen (implies the above)

// Opens the dialog. TRUE when the user chose a file: lpstrFile holds its full path,
// nFilterIndex the type in force, Flags the state of the Read Only box. FALSE when the
// user cancelled (CommDlgExtendedError() then gives 0) or the dialog failed (it gives one
// of the codes below).
BOOL GetOpenFileName(LPOPENFILENAME ofn);
DWORD CommDlgExtendedError(void);

#define CDERR_DIALOGFAILURE 0xFFFF
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define CDERR_FINDRESFAILURE 0x0006
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL \
  0x3003  // lpstrFile too small: its first two bytes hold the size needed
