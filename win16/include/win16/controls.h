// Controls, scroll bars and the dialog manager: styles, messages, notifications, calls.
#pragma once

#include "win16/types.h"
#include "win16/user.h"

// --- buttons -------------------------------------------------------------------------
#define BS_PUSHBUTTON 0x00L
// The button kinds up to BS_OWNERDRAW are numbers, not bits: mask the low four bits and compare.
// 0x23 is BS_AUTOCHECKBOX with the BS_LEFTTEXT flag, while a bit test for BS_CHECKBOX (0x02) would
// match 0x03 too.
#define BS_DEFPUSHBUTTON 0x01L
#define BS_CHECKBOX 0x02L
#define BS_AUTOCHECKBOX 0x03L
#define BS_RADIOBUTTON 0x04L
#define BS_3STATE 0x05L
#define BS_AUTO3STATE 0x06L
#define BS_GROUPBOX 0x07L
#define BS_USERBUTTON 0x08L
#define BS_AUTORADIOBUTTON 0x09L
#define BS_OWNERDRAW 0x0BL
#define BS_LEFTTEXT 0x20L
// Control classes reuse the same numbers above WM_USER, so a message means something only with the
// class of its target: WM_USER + 3 is BM_SETSTATE to a button, EM_SETRECT to an edit control,
// LB_DELETESTRING to a list box and CB_ADDSTRING to a combo box.
#define BM_GETCHECK (WM_USER + 0)
#define BM_SETCHECK (WM_USER + 1)
#define BM_GETSTATE (WM_USER + 2)
#define BM_SETSTATE (WM_USER + 3)
#define BM_SETSTYLE (WM_USER + 4)
#define BN_CLICKED 0
#define BN_PAINT 1
#define BN_HILITE 2
#define BN_UNHILITE 3
#define BN_DISABLE 4
#define BN_DOUBLECLICKED 5
#define BST_UNCHECKED 0
#define BST_CHECKED 1
#define BST_INDETERMINATE 2
// In a BM_GETSTATE result these bits lie above the check state, which fills the low two: 0x0009 is
// a checked button with the focus.
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008

// --- statics -------------------------------------------------------------------------
#define SS_LEFT 0x00L
#define SS_CENTER 0x01L
#define SS_RIGHT 0x02L
#define SS_ICON 0x03L
#define SS_BLACKRECT 0x04L
#define SS_GRAYRECT 0x05L
#define SS_WHITERECT 0x06L
#define SS_BLACKFRAME 0x07L
#define SS_GRAYFRAME 0x08L
#define SS_WHITEFRAME 0x09L
#define SS_SIMPLE 0x0BL
#define SS_LEFTNOWORDWRAP 0x0CL
#define SS_NOPREFIX 0x80L
#define STM_SETICON (WM_USER + 0)
#define STM_GETICON (WM_USER + 1)

// --- edit controls -------------------------------------------------------------------
#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define ES_OEMCONVERT 0x0400L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L
#define EM_GETSEL (WM_USER + 0)
#define EM_SETSEL (WM_USER + 1)
#define EM_GETRECT (WM_USER + 2)
#define EM_SETRECT (WM_USER + 3)
#define EM_SCROLL (WM_USER + 5)
#define EM_LINESCROLL (WM_USER + 6)
#define EM_GETMODIFY (WM_USER + 8)
#define EM_SETMODIFY (WM_USER + 9)
#define EM_GETLINECOUNT (WM_USER + 10)
#define EM_LINEINDEX (WM_USER + 11)
#define EM_LINELENGTH (WM_USER + 17)
#define EM_REPLACESEL (WM_USER + 18)
#define EM_GETLINE (WM_USER + 20)
#define EM_LIMITTEXT (WM_USER + 21)
#define EM_CANUNDO (WM_USER + 22)
#define EM_UNDO (WM_USER + 23)
#define EM_LINEFROMCHAR (WM_USER + 25)
#define EM_SETPASSWORDCHAR (WM_USER + 28)
#define EM_EMPTYUNDOBUFFER (WM_USER + 29)
#define EM_SETREADONLY (WM_USER + 31)
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501
#define EN_HSCROLL 0x0601
#define EN_VSCROLL 0x0602

// --- scroll bars ---------------------------------------------------------------------
#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L
// The alignment bits are shared by both directions, and SBS_VERT decides their meaning: 0x0002 is
// a horizontal bar aligned to the top, 0x0003 a vertical one aligned to the left.
#define SBS_TOPALIGN 0x0002L
#define SBS_LEFTALIGN 0x0002L
#define SBS_BOTTOMALIGN 0x0004L
#define SBS_RIGHTALIGN 0x0004L
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
// Set the range before the position, since Windows holds a position within the range in force.
void SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw);
void GetScrollRange(HWND hwnd, int bar, int* min, int* max);

// --- list boxes ----------------------------------------------------------------------
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_NOREDRAW 0x0004L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_OWNERDRAWFIXED 0x0010L
#define LBS_OWNERDRAWVARIABLE 0x0020L
#define LBS_HASSTRINGS 0x0040L
#define LBS_USETABSTOPS 0x0080L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_MULTICOLUMN 0x0200L
#define LBS_WANTKEYBOARDINPUT 0x0400L
#define LBS_EXTENDEDSEL 0x0800L
#define LBS_DISABLENOSCROLL 0x1000L
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)
#define LB_ADDSTRING (WM_USER + 1)
#define LB_INSERTSTRING (WM_USER + 2)
#define LB_DELETESTRING (WM_USER + 3)
#define LB_RESETCONTENT (WM_USER + 5)
#define LB_SETSEL (WM_USER + 6)
#define LB_SETCURSEL (WM_USER + 7)
#define LB_GETSEL (WM_USER + 8)
#define LB_GETCURSEL (WM_USER + 9)
#define LB_GETTEXT (WM_USER + 10)
#define LB_GETTEXTLEN (WM_USER + 11)
#define LB_GETCOUNT (WM_USER + 12)
#define LB_SELECTSTRING (WM_USER + 13)
#define LB_DIR (WM_USER + 14)
#define LB_GETTOPINDEX (WM_USER + 15)
#define LB_FINDSTRING (WM_USER + 16)
#define LB_SETTOPINDEX (WM_USER + 24)
#define LB_GETITEMRECT (WM_USER + 25)
#define LB_GETITEMDATA (WM_USER + 26)
#define LB_SETITEMDATA (WM_USER + 27)
#define LB_SETITEMHEIGHT (WM_USER + 33)
#define LB_GETITEMHEIGHT (WM_USER + 34)
#define LB_FINDSTRINGEXACT (WM_USER + 35)
// Index 0 is a valid item, so test a result for being negative, not for being zero.
#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)
// Read from an unsigned 16-bit word, -2 appears as 65534; convert it to a signed 16-bit value
// before comparing. The combo box's code for the same failure is -1.
#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
// Focus codes differ between the two list controls: 4 means focus gained here, but focus lost
// (CBN_KILLFOCUS) from a combo box, so a shared handler must know the sender.
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// --- combo boxes ---------------------------------------------------------------------
#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
// This equals CBS_SIMPLE | CBS_DROPDOWN, so a bit test for either matches it as well; mask with 3
// and compare.
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_OWNERDRAWFIXED 0x0010L
#define CBS_OWNERDRAWVARIABLE 0x0020L
#define CBS_AUTOHSCROLL 0x0040L
#define CBS_OEMCONVERT 0x0080L
#define CBS_SORT 0x0100L
#define CBS_HASSTRINGS 0x0200L
#define CBS_NOINTEGRALHEIGHT 0x0400L
#define CB_GETEDITSEL (WM_USER + 0)
#define CB_LIMITTEXT (WM_USER + 1)
#define CB_SETEDITSEL (WM_USER + 2)
#define CB_ADDSTRING (WM_USER + 3)
#define CB_DELETESTRING (WM_USER + 4)
#define CB_DIR (WM_USER + 5)
#define CB_GETCOUNT (WM_USER + 6)
#define CB_GETCURSEL (WM_USER + 7)
#define CB_GETLBTEXT (WM_USER + 8)
#define CB_GETLBTEXTLEN (WM_USER + 9)
#define CB_INSERTSTRING (WM_USER + 10)
#define CB_RESETCONTENT (WM_USER + 11)
#define CB_FINDSTRING (WM_USER + 12)
#define CB_SELECTSTRING (WM_USER + 13)
#define CB_SETCURSEL (WM_USER + 14)
#define CB_SHOWDROPDOWN (WM_USER + 15)
#define CB_GETITEMDATA (WM_USER + 16)
#define CB_SETITEMDATA (WM_USER + 17)
#define CB_GETDROPPEDCONTROLRECT (WM_USER + 18)
#define CB_GETDROPPEDSTATE (WM_USER + 23)
#define CB_FINDSTRINGEXACT (WM_USER + 24)
#define CB_OKAY 0
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)
#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

// --- dialogs -------------------------------------------------------------------------
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
// Stands in the high word of the DM_GETDEFID result when the dialog has a default button, with its
// id in the low word: id 1 gives 0x534B0001.
#define DC_HASDEFID 0x534B
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000
// The dialog's window slots. Window extra slots are pointer-sized in this layer (see
// GetWindowPtr), so the offsets step by sizeof(LPARAM); with the 16-bit offsets 0, 4, 8
// the result and the procedure would share one slot. DLGWINDOWEXTRA is what a private
// dialog class must give as cbWndExtra (its own data starts there).
#define DWL_MSGRESULT 0
#define DWL_DLGPROC ((int)sizeof(LPARAM))
// The cast keeps the offsets signed, as sizeof alone would make them unsigned. With an 8-byte
// LPARAM the slots start at 0, 8 and 16, and DLGWINDOWEXTRA is 24.
#define DWL_USER (2 * (int)sizeof(LPARAM))
#define DLGWINDOWEXTRA (3 * (int)sizeof(LPARAM))
// With a non-zero lParam, wParam is the control to focus; otherwise wParam 0 moves to the next
// control and non-zero to the previous one. Unlike a bare SetFocus, it also keeps the default
// button's border right.
#define WM_NEXTDLGCTL 0x0028

// Modal: the call runs its own message loop and returns the value given to EndDialog. Failure to
// create the dialog gives -1, so avoid that value as a result.
int DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc);
int DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param);
// Modeless: returns at once, so the program's message loop must pass messages through
// IsDialogMessage, and DestroyWindow, not EndDialog, closes it.
HWND CreateDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc);
HWND CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param);
void EndDialog(HWND dialog, int result);
// TRUE means the message has been handled; translating or dispatching it again would process it
// twice.
BOOL IsDialogMessage(HWND dialog, LPMSG msg);
// Converts dialog units to pixels, a quarter of the font's average width across and an eighth of
// its height down: with an 8 by 16 font, (4, 8) becomes (8, 16).
void MapDialogRect(HWND dialog, LPRECT rect);
LONG GetDialogBaseUnits(void);
// For the window procedure of a private dialog class. It calls the dialog procedure itself, so
// calling it from there would recurse.
LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wp, LPARAM lp);
void CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Clears the buttons with ids from first to last, then checks one, so a group needs consecutive
// ids.
void CheckRadioButton(HWND dialog, int first, int last, int check);
void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed);
// A result of 0 may be a real zero or a failure; translated tells them apart. A negative number
// comes back as unsigned and needs a cast.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// --- caret and clipboard (edit controls) -----------------------------------------------
void CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
void DestroyCaret(void);
void ShowCaret(HWND hwnd);
// Hiding accumulates: two calls need two ShowCaret calls before the caret reappears.
void HideCaret(HWND hwnd);
void SetCaretPos(int x, int y);
void GetCaretPos(LPPOINT point);
BOOL OpenClipboard(HWND hwnd);
BOOL CloseClipboard(void);
// Needs the clipboard open, and makes the window given to OpenClipboard its owner. Pair a
// successful open with CloseClipboard, or other programs stay locked out.
BOOL EmptyClipboard(void);
#define CF_TEXT 1
#define CF_OEMTEXT 7
BOOL IsClipboardFormatAvailable(UINT format);
