// USER: window classes, windows, messages, painting, focus, menus, accelerators,
// message boxes, cursors and icons.
#pragma once

#include "win16/types.h"

// --- messages ------------------------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
// Asks each top-level window whether the session may end: a zero answer refuses. WM_ENDSESSION
// then tells the outcome, so work that cannot be undone belongs there and not here.
#define WM_QUERYENDSESSION 0x0011
// Ends the message loop: GetMessage returns 0 when it takes this message, with the exit code of
// PostQuitMessage in wParam. It goes to no window procedure, so a loop built on PeekMessage has to
// test for it itself.
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_ENDSESSION 0x0016
#define WM_SHOWWINDOW 0x0018
#define WM_CTLCOLOR 0x0019
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
// WM_KEYFIRST and WM_KEYLAST are bounds for the message filters, not messages. The range 0x0100 to
// 0x0108 is inclusive, which is why the lower bound equals WM_KEYDOWN; a new key message must fall
// inside it to pass such a filter.
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_SYSDEADCHAR 0x0107
#define WM_KEYLAST 0x0108
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_MENUCHAR 0x0120
#define WM_ENTERIDLE 0x0121
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSELAST 0x0209
#define WM_PARENTNOTIFY 0x0210
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
// First number free for a program's or a control's own messages. Message numbers are 16-bit UINTs,
// so WM_USER + n must stay at or below 0xFFFF.
#define WM_USER 0x0400

// Key and mouse state bits in wParam of mouse messages.
#define MK_LBUTTON 0x0001
// These are bits, so test them with & and not with ==: a left-button drag with Shift held has
// wParam 0x0005.
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// --- virtual keys --------------------------------------------------------------------
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_EXECUTE 0x2B
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
// The keypad digits are contiguous, so digit n is VK_NUMPAD0 + n: 7 gives 0x67. The function keys
// run on in the same way from VK_F1, where F10 is 0x70 + 9 = 0x79.
#define VK_NUMPAD0 0x60
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91

// --- window styles -------------------------------------------------------------------
#define WS_OVERLAPPED 0x00000000L
// The style bits lie in the upper half of a 32-bit value. Storing a masked style in a 16-bit BOOL
// loses them (0x10000000 becomes 0), so compare with zero first.
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// Two bits together, WS_BORDER | WS_DLGFRAME. A plain & is also non-zero for a window with just
// one of them; a test for a caption has to compare the masked result with WS_CAPTION.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
// WS_GROUP and WS_TABSTOP have the same values as WS_MINIMIZEBOX and WS_MAXIMIZEBOX below.
// Controls in a dialog read the bits as group and tab stop, framed windows as caption buttons, so
// look at the kind of window before interpreting them.
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW \
  (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
// The next bit, 0x00000010, is taken by WS_EX_ACCEPTFILES in shell.h; a new extended style must
// not reuse it.
#define WS_EX_TOPMOST 0x00000008L

// The cast makes this -32768, and it stays -32768 when passed as an int to CreateWindow. Comparing
// such an argument with a bare 0x8000 (32768) would not match.
#define CW_USEDEFAULT ((int16_t)0x8000)

// Class styles.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
// Without this style a second quick press arrives as another button-down message instead of a
// double-click message.
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_SAVEBITS 0x0800
#define CS_GLOBALCLASS 0x4000

typedef struct tagWNDCLASS {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  // Extra bytes kept for each window and reached by the window word, long and pointer calls with
  // an index of 0 or more. Count real sizes: where pointers have 8 bytes, a pointer at index 0 and
  // a LONG at index 8 need 12 bytes.
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  // Either a brush handle or a system colour index plus one, such as COLOR_WINDOW + 1 = 6. The one
  // is added because COLOR_SCROLLBAR is 0, and 0 here means no brush: the window then paints its
  // own background.
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;  // a name, or MAKEINTRESOURCE(number)
} WNDCLASS, *LPWNDCLASS;

// WM_NCCREATE and WM_CREATE carry a pointer to this in lParam, with the last argument of
// CreateWindow in lpCreateParams. Size and position stand in the reverse order of the call's
// arguments (cy, cx, y, x), so a positional initialiser written in call order would mix them up.
typedef struct tagCREATESTRUCT {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int16_t cy;
  int16_t cx;
  int16_t y;
  int16_t x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
} CREATESTRUCT, *LPCREATESTRUCT;

typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  // A millisecond count in 32 unsigned bits, which wraps after about 49.7 days. Subtract two times
  // as DWORDs rather than compare them: 0x00000010 - 0xFFFFFFF0 is 0x20, the right 32 ms across
  // the wrap.
  DWORD time;
  POINT pt;
} MSG, *LPMSG;

// BeginPaint fills this in and EndPaint needs the same structure back. The hdc is for use between
// the two calls, and a non-zero fErase means the background still has to be erased by the program.
typedef struct tagPAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[16];
} PAINTSTRUCT, *LPPAINTSTRUCT;

typedef struct tagWINDOWPLACEMENT {
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
} WINDOWPLACEMENT, *LPWINDOWPLACEMENT;

typedef struct tagDRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  // Unsigned 16 bits: the "no item" value -1 arrives as 0xFFFF. A comparison with plain -1 is
  // false after promotion to int, so compare with (UINT)-1.
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  // 32 bits wide, so it can hold an index or a handle but not a 64-bit pointer.
  DWORD itemData;
} DRAWITEMSTRUCT, *LPDRAWITEMSTRUCT;

// WM_MEASUREITEM passes a pointer to this, and the receiver answers by writing the item's size
// into it. There is no DC member because nothing is being drawn yet; measuring text needs a DC
// obtained separately.
typedef struct tagMEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  DWORD itemData;
} MEASUREITEMSTRUCT, *LPMEASUREITEMSTRUCT;

#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010

#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

// --- classes and windows -------------------------------------------------------------
ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(LPCSTR class_name, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR class_name, WNDCLASS* wc);

// For a WS_CHILD window menu_or_id is the control's identifier, otherwise a menu handle; both fit
// the 16-bit HMENU. The window procedure already runs during this call, for WM_NCCREATE and
// WM_CREATE, before the caller has the returned handle.
HWND CreateWindow(LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu_or_id, HINSTANCE instance, LPVOID param);
HWND CreateWindowEx(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x,
                    int y, int width, int height, HWND parent, HMENU menu_or_id, HINSTANCE instance,
                    LPVOID param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
HWND GetParent(HWND hwnd);
HWND GetDesktopWindow(void);
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND hwnd);
HWND FindWindow(LPCSTR class_name, LPCSTR window_name);

#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

// A negative index names a built-in value (the GWL_ constants), an index of 0 or more is a byte
// offset into the class's extra bytes. LONG has 32 bits, so a pointer kept in the extra bytes goes
// through GetWindowPtr and SetWindowPtr.
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);
WORD GetWindowWord(HWND hwnd, int index);
WORD SetWindowWord(HWND hwnd, int index, WORD value);
// Pointer-sized window data for the layer's own controls and for the program's use
// through GWL_USERDATA-like slots (index >= 0: the extra bytes of the class).
LPARAM GetWindowPtr(HWND hwnd, int index);
LPARAM SetWindowPtr(HWND hwnd, int index, LPARAM value);
#define GWL_WNDPROC (-4)
#define GWW_HINSTANCE (-6)
#define GWW_HWNDPARENT (-8)
#define GWW_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
// Lets a replacement window procedure hand a message to the one it replaced. Using SendMessage on
// the same window for that would enter the replacement again and recurse.
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// The result tells whether the window was visible before the call, not whether the call succeeded.
BOOL ShowWindow(HWND hwnd, int cmd);
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

// The SWP_NO flags switch parts of the call off: SWP_NOMOVE | SWP_NOSIZE (0x0003) ignores the four
// numbers and changes just the Z order.
BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags);
// These special values share the 16-bit range of window handles. HWND_TOP is 0, so an empty handle
// passed as insert_after means the top of the Z order, not an error.
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)0xFFFF)
#define HWND_NOTOPMOST ((HWND)0xFFFE)
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* wp);
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* wp);
void GetClientRect(HWND hwnd, LPRECT rect);
void GetWindowRect(HWND hwnd, LPRECT rect);
void ClientToScreen(HWND hwnd, LPPOINT point);
void ScreenToClient(HWND hwnd, LPPOINT point);
// Expects screen coordinates, while ChildWindowFromPoint below expects client coordinates of the
// parent; convert with ScreenToClient between the two.
HWND WindowFromPoint(POINT point);
HWND ChildWindowFromPoint(HWND parent, POINT point);

void SetWindowText(HWND hwnd, LPCSTR text);
// size counts the closing NUL, so a buffer for the whole text needs GetWindowTextLength + 1 bytes.
int GetWindowText(HWND hwnd, LPSTR buffer, int size);
int GetWindowTextLength(HWND hwnd);

// --- focus and activation ------------------------------------------------------------
HWND SetFocus(HWND hwnd);
HWND GetFocus(void);
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow(void);
BOOL EnableWindow(HWND hwnd, BOOL enable);
HWND SetCapture(HWND hwnd);
void ReleaseCapture(void);
HWND GetCapture(void);
BOOL BringWindowToTop(HWND hwnd);
// The top bit means the key is down, so the short is negative then; the lowest bit is the toggle
// state of keys such as VK_CAPITAL. This state follows the messages taken from the queue, whereas
// GetAsyncKeyState looks at the key now.
short GetKeyState(int vk);
short GetAsyncKeyState(int vk);

// --- message queue -------------------------------------------------------------------
BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max);
// Returns at once, with FALSE when nothing matches. Without PM_REMOVE the message stays queued and
// the next call finds it again. Filters 0 and 0 let every message through.
BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove);
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002
// Queues the message and returns before it is handled, so data behind a pointer in lp must outlive
// the call. SendMessage instead runs the window procedure and returns its result.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
void PostQuitMessage(int code);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
BOOL WaitMessage(void);
DWORD GetMessageTime(void);
// Packs screen x in the low word and y in the high word. Both are signed, so cast each to int16_t,
// or a position left of or above the origin turns into a large positive number.
DWORD GetMessagePos(void);
// elapse_ms is a 16-bit UINT, so the longest interval is 65535 ms; 70000 would arrive as 4464.
// With no proc the timer reports through WM_TIMER.
UINT SetTimer(HWND hwnd, UINT id, UINT elapse_ms, FARPROC proc);
BOOL KillTimer(HWND hwnd, UINT id);

// --- painting ------------------------------------------------------------------------
void InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase);
// A NULL rect stands for the whole client area. A WM_PAINT handler has to validate, here or
// through BeginPaint, because WM_PAINT keeps coming while an update region remains.
void ValidateRect(HWND hwnd, LPCRECT rect);
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
void UpdateWindow(HWND hwnd);
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps);
void EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
// Inverts every other pixel of the rectangle's one-pixel frame; a second call removes it.
void DrawFocusRect(HDC dc, LPCRECT rect);

// --- rectangles ----------------------------------------------------------------------
void SetRect(LPRECT rect, int left, int top, int right, int bottom);
void SetRectEmpty(LPRECT rect);
BOOL IsRectEmpty(LPCRECT rect);
// The left and top edges belong to the rectangle, the right and bottom ones do not: (0, 0, 10, 10)
// contains (9, 9) but not (10, 10).
BOOL PtInRect(LPCRECT rect, POINT point);
BOOL IntersectRect(LPRECT out, LPCRECT a, LPCRECT b);
BOOL UnionRect(LPRECT out, LPCRECT a, LPCRECT b);
void OffsetRect(LPRECT rect, int dx, int dy);
// Moves each edge outwards, so the size grows by twice the amount: (10, 10, 20, 20) with 2 and 2
// becomes (8, 8, 22, 22). Edges are 16 bits and cannot hold results outside -32768 to 32767.
void InflateRect(LPRECT rect, int dx, int dy);
BOOL EqualRect(LPCRECT a, LPCRECT b);
void CopyRect(LPRECT dest, LPCRECT src);

// --- system metrics and colours --------------------------------------------------------
int GetSystemMetrics(int index);
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_CXFRAME 32
#define SM_CYFRAME 33
// The result is laid out as a COLORREF, red in the lowest byte: pure red is 0x0000FF. The test
// hook client_pixel uses 0xRRGGBB, so the two cannot be compared directly.
DWORD GetSysColor(int index);
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20

// --- system commands -----------------------------------------------------------------
#define SC_SIZE 0xF000
// In WM_SYSCOMMAND the low four bits of wParam are for internal use; mask with 0xFFF0 before
// comparing, as 0xF012 & 0xFFF0 gives SC_MOVE.
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120
#define SC_TASKLIST 0xF130

// --- menus ---------------------------------------------------------------------------
#define MF_INSERT 0x0000
// Some MF_ values overlap and take their meaning from the call: 0x0080 is both MF_CHANGE and
// MF_HILITE, 0x0100 both MF_APPEND and MF_OWNERDRAW. Those equal to 0 cannot be tested with &;
// check that the opposite flag is absent.
#define MF_CHANGE 0x0080
#define MF_APPEND 0x0100
#define MF_DELETE 0x0200
#define MF_REMOVE 0x1000
#define MF_BYCOMMAND 0x0000
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_UNCHECKED 0x0000
#define MF_CHECKED 0x0008
#define MF_STRING 0x0000
#define MF_BITMAP 0x0004
#define MF_OWNERDRAW 0x0100
#define MF_POPUP 0x0010
#define MF_MENUBARBREAK 0x0020
#define MF_MENUBREAK 0x0040
#define MF_HILITE 0x0080
#define MF_UNHILITE 0x0000
#define MF_HELP 0x4000
#define MF_SYSMENU 0x2000
#define MF_MOUSESELECT 0x8000

HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
HMENU CreateMenu(void);
HMENU CreatePopupMenu(void);
BOOL DestroyMenu(HMENU menu);
HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
UINT GetMenuState(HMENU menu, UINT id, UINT flags);
int GetMenuString(HMENU menu, UINT id, LPSTR buffer, int size, UINT flags);
// With MF_POPUP the id argument carries the submenu's handle instead of a command number, which
// works because both are 16 bits wide.
BOOL AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR text);
BOOL EnableMenuItem(HMENU menu, UINT id, UINT enable);  // previous state, or -1
BOOL CheckMenuItem(HMENU menu, UINT id, UINT check);    // previous state, or -1
void DrawMenuBar(HWND hwnd);
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND hwnd, LPCRECT rect);

// --- accelerators --------------------------------------------------------------------
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10
HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name);
// Non-zero means the key was turned into a command. The loop must then skip TranslateMessage and
// DispatchMessage, or the same key is handled a second time.
int TranslateAccelerator(HWND hwnd, HACCEL accel, LPMSG msg);

// --- message boxes -------------------------------------------------------------------
#define MB_OK 0x0000
// The flags form separate fields, and the button set is a number, not bits: 3 is MB_YESNOCANCEL,
// not two sets combined. Extract a field with its mask: 0x0124 holds MB_YESNO (4), MB_ICONQUESTION
// (0x20) and MB_DEFBUTTON2 (0x100).
#define MB_OKCANCEL 0x0001
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_YESNOCANCEL 0x0003
#define MB_YESNO 0x0004
#define MB_RETRYCANCEL 0x0005
#define MB_TYPEMASK 0x000F
#define MB_ICONHAND 0x0010
#define MB_ICONSTOP 0x0010
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040
#define MB_ICONINFORMATION 0x0040
#define MB_ICONMASK 0x00F0
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_DEFMASK 0x0F00
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_TASKMODAL 0x2000
#define MB_NOFOCUS 0x8000
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT flags);
void MessageBeep(UINT type);

// --- cursors and icons ---------------------------------------------------------------
#define IDC_ARROW MAKEINTRESOURCE(32512)
// Cursor and icon numbers overlap (32513 is IDC_IBEAM and IDI_HAND), so the loading function
// decides which is meant. The values are numbers in pointer form and must not be read as strings.
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
// Returns the previous cursor so that it can be put back, as after a wait cursor. The choice lasts
// until the next WM_SETCURSOR is handled, usually at the next mouse movement.
HCURSOR SetCursor(HCURSOR cursor);
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL DestroyIcon(HICON icon);
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);

// --- dialog items --------------------------------------------------------------------
void SetDlgItemText(HWND dialog, int id, LPCSTR text);
int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);

// --- the three-dimensional controls kit ------------------------------------------------
// The layer always draws dialogs and controls in the grey three-dimensional look; the
// kit's calls record the program's registration and pass colour changes on.
BOOL Ctl3dRegister(HINSTANCE instance);
BOOL Ctl3dAutoSubclass(HINSTANCE instance);
BOOL Ctl3dUnregister(HINSTANCE instance);
// Belongs in the program's handling of WM_SYSCOLORCHANGE.
BOOL Ctl3dColorChange(void);
