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
#define OFN_NOCHANGEDIR 0x00000008L  // keep the working directory (else: the chosen file's folder)
#define OFN_SHOWHELP 0x00000010L     // ignored: the dialog has no Help button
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

// --- the Print dialog ----------------------------------------------------------------
// The printers are the CUPS destinations (the default one first) and the "PDF file"
// printer, which is always there and is chosen when there is no other. The dialog offers
// the print range (All, Selection, Pages From and To) and the number of copies.
//
// In: Flags, nFromPage, nToPage, nMinPage, nMaxPage and nCopies set the dialog up;
// hDevMode and hDevNames, when not 0, name the printer chosen first. Out (TRUE): Flags
// with PD_SELECTION or PD_PAGENUMS for the range chosen, the pages, nCopies, new
// hDevMode and hDevNames blocks (global memory that the caller frees with GlobalFree;
// blocks passed in are freed by the dialog) and, with PD_RETURNDC, a printer device
// context in hDC that the caller deletes with DeleteDC. The printer prints one copy per
// job: the program prints nCopies itself.
// FALSE: the user cancelled (CommDlgExtendedError() gives 0) or the record was not
// valid (it gives a PDERR_ or CDERR_ code): nMinPage above nMaxPage, or with PD_PAGENUMS
// a page outside nMinPage..nMaxPage or nFromPage above nToPage.
typedef UINT(CALLBACK* LPPRINTHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT(CALLBACK* LPSETUPHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagPD {
  DWORD lStructSize;  // sizeof(PRINTDLG), or 52, the record's size in Windows 3.1
  HWND hwndOwner;
  HGLOBAL hDevMode;   // a DEVMODE
  HGLOBAL hDevNames;  // a DEVNAMES
  HDC hDC;
  DWORD Flags;
  UINT nFromPage;
  UINT nToPage;
  UINT nMinPage;
  UINT nMaxPage;
  UINT nCopies;
  HINSTANCE hInstance;
  LPARAM lCustData;
  LPPRINTHOOKPROC lpfnPrintHook;  // not used
  LPSETUPHOOKPROC lpfnSetupHook;  // not used
  LPCSTR lpPrintTemplateName;     // not used
  LPCSTR lpSetupTemplateName;     // not used
  HGLOBAL hPrintTemplate;         // not used
  HGLOBAL hSetupTemplate;         // not used
} PRINTDLG, *LPPRINTDLG;

#define PD_ALLPAGES 0x00000000L
#define PD_SELECTION 0x00000001L
#define PD_PAGENUMS 0x00000002L
#define PD_NOSELECTION 0x00000004L  // the Selection button is grayed
#define PD_NOPAGENUMS 0x00000008L   // the Pages button and its fields are grayed
#define PD_COLLATE 0x00000010L
#define PD_PRINTTOFILE 0x00000020L
#define PD_PRINTSETUP 0x00000040L  // not offered: the dialog fails with PDERR_SETUPFAILURE
#define PD_NOWARNING 0x00000080L
#define PD_RETURNDC 0x00000100L
#define PD_RETURNIC 0x00000200L       // treated as PD_RETURNDC
#define PD_RETURNDEFAULT 0x00000400L  // no dialog: the default printer, hDevMode/hDevNames
#define PD_SHOWHELP 0x00000800L       // ignored: the dialog has no Help button
#define PD_USEDEVMODECOPIES 0x00040000L
#define PD_DISABLEPRINTTOFILE 0x00080000L
#define PD_HIDEPRINTTOFILE 0x00100000L

BOOL PrintDlg(LPPRINTDLG pd);

#define CCHDEVICENAME 32
typedef struct tagDEVMODE {
  char dmDeviceName[CCHDEVICENAME];
  UINT dmSpecVersion;
  UINT dmDriverVersion;
  UINT dmSize;
  UINT dmDriverExtra;
  DWORD dmFields;
  int16_t dmOrientation;  // DMORIENT_PORTRAIT
  int16_t dmPaperSize;    // DMPAPER_A4, DMPAPER_LETTER or 0 for another size
  int16_t dmPaperLength;  // tenths of a millimetre
  int16_t dmPaperWidth;
  int16_t dmScale;
  int16_t dmCopies;
  int16_t dmDefaultSource;
  int16_t dmPrintQuality;  // dots per inch
  int16_t dmColor;
  int16_t dmDuplex;
  int16_t dmYResolution;
  int16_t dmTTOption;
} DEVMODE, *LPDEVMODE;

#define DM_ORIENTATION 0x0000001L
#define DM_PAPERSIZE 0x0000002L
#define DM_PAPERLENGTH 0x0000004L
#define DM_PAPERWIDTH 0x0000008L
#define DM_COPIES 0x0000100L
#define DM_PRINTQUALITY 0x0000400L
#define DMORIENT_PORTRAIT 1
#define DMPAPER_LETTER 1
#define DMPAPER_A4 9

// Offsets from the start of the block to the driver ("CUPS" or "PDF"), the device (the
// CUPS destination, "PDF file") and the output ("" for a queue; the PDF file printer's
// last file). wDefault is DN_DEFAULTPRN for the default printer.
typedef struct tagDEVNAMES {
  UINT wDriverOffset;
  UINT wDeviceOffset;
  UINT wOutputOffset;
  UINT wDefault;
} DEVNAMES, *LPDEVNAMES;
#define DN_DEFAULTPRN 0x0001

#define PDERR_SETUPFAILURE 0x1001
#define PDERR_PARSEFAILURE 0x1002
#define PDERR_RETDEFFAILURE 0x1003
#define PDERR_LOADDRVFAILURE 0x1004
#define PDERR_GETDEVMODEFAIL 0x1005
#define PDERR_INITFAILURE 0x1006
#define PDERR_NODEVICES 0x1007
#define PDERR_NODEFAULTPRN 0x1008
#define PDERR_DNDMMISMATCH 0x1009
#define PDERR_CREATEICFAILURE 0x100A
#define PDERR_PRINTERNOTFOUND 0x100B
