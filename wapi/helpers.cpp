// Text, number and drawing helpers. None keeps state between calls; each creates and
// deletes its own drawing objects and restores what it changed in a device context.
#include <cstdio>
#include <cstring>

#include "wapi/wapi.h"

// The drawing position carries over between the pens: the first colour runs from the top right
// corner along the top and down the left side, the second along the bottom and back up the right.
// The old pen is selected again before the deletes, since a pen must not be deleted while
// selected.
static void FramePath(HDC dc, const RECT* r, COLORREF first, COLORREF second) {
  HPEN pen1 = CreatePen(PS_SOLID, 0, first);
  HPEN old = static_cast<HPEN>(SelectObject(dc, pen1));
  MoveTo(dc, r->right, r->top);
  LineTo(dc, r->left, r->top);
  LineTo(dc, r->left, r->bottom);
  HPEN pen2 = CreatePen(PS_SOLID, 0, second);
  SelectObject(dc, pen2);
  LineTo(dc, r->right, r->bottom);
  LineTo(dc, r->right, r->top);
  SelectObject(dc, old);
  DeleteObject(pen1);
  DeleteObject(pen2);
}

// Grey at the top and left with white at the bottom and right looks pressed in; FrameRaised swaps
// the two.
void FrameSunken(HDC dc, const RECT* rect) {
  FramePath(dc, rect, RGB(128, 128, 128), RGB(255, 255, 255));
}

void FrameRaised(HDC dc, const RECT* rect) {
  FramePath(dc, rect, RGB(255, 255, 255), RGB(128, 128, 128));
}

void DrawToolbarEdge(HDC dc, HWND hwnd) {
  RECT r;
  HPEN old = static_cast<HPEN>(SelectObject(dc, GetStockObject(WHITE_PEN)));
  GetClientRect(hwnd, &r);
  MoveTo(dc, r.left, r.top);
  LineTo(dc, r.right, r.top);
  HPEN grey = CreatePen(PS_SOLID, 0, RGB(128, 128, 128));
  SelectObject(dc, grey);
  MoveTo(dc, r.left, 28);
  LineTo(dc, r.right, 28);
  SelectObject(dc, old);
  DeleteObject(grey);
}

// Gives the brush for a control's background, or 0 for a type not handled here. A message box gets
// the brush but keeps its text colours. The brush is shared through WapiState, so the caller must
// not delete it.
HBRUSH CtlColor(HWND hwnd, HDC dc, uint16_t type) {
  switch (type) {
    case CTLCOLOR_MSGBOX:
      break;
    case CTLCOLOR_EDIT:
    case CTLCOLOR_LISTBOX:
    case CTLCOLOR_BTN:
    case CTLCOLOR_STATIC:
      SetTextColor(dc, WapiState.TextColor);
      SetBkColor(dc, WapiState.BackColor);
      break;
    default:
      return 0;
  }
  // The pattern is aligned to the window's place on the screen; the brush is unrealized first so
  // that the new origin takes effect when it is next selected.
  POINT origin = {0, 0};
  UnrealizeObject(WapiState.GreyBrush);
  ClientToScreen(hwnd, &origin);
  SetBrushOrg(dc, origin.x, origin.y);
  return WapiState.GreyBrush;
}

// One decimal is kept unless it is 0: 1536 gives "1.5 K", 2048 gives "2 K". Rounding does not move
// a size to the next unit: 1048575 gives "1024 K". `out` must have room for 256 bytes.
char* SizeText(uint32_t bytes, char* out) {
  float count = static_cast<float>(bytes);
  if (bytes < 1024u)
    snprintf(out, 256, "%lu", static_cast<unsigned long>(bytes));
  else if (bytes < 1048576u)
    snprintf(out, 256, "%.1f K", count * 0x1p-10f);
  else if (bytes < 1073741824u)
    snprintf(out, 256, "%.1f M", count * 0x1p-20f);
  else
    snprintf(out, 256, "%.1f G", count * 0x1p-30f);
  char* zero = strstr(out, ".0");
  if (zero) memmove(zero, zero + 2, strlen(zero + 2) + 1);
  return out;
}

// The file-name part is shown in lower case; it is never used to reach the file.
char* FileNameOf(const char* path, char* out) {
  // Without a slash the result is null and `out` stays untouched, so the caller needs a fallback.
  const char* slash = path ? strrchr(path, '/') : nullptr;
  if (!path || !out || !slash) return nullptr;
  strcpy(out, slash + 1);
  AnsiLower(out);
  return out;
}

// The folder part keeps its case, since the Open dialog starts in it.
char* FileDirOf(const char* path, char* out) {
  const char* slash = path ? strrchr(path, '/') : nullptr;
  if (!path || !out || !slash) return nullptr;
  // The count includes the slash: "/data/log.txt" gives "/data/".
  size_t n = static_cast<size_t>(slash - path) + 1;
  memcpy(out, path, n);
  out[n] = 0;
  return out;
}

// Digits are found least significant first, splitting off the lowest bit first so that
// only signed 16-bit division is needed; then the text is reversed.
char* NumberText(uint16_t value, char* out, int16_t radix) {
  // The radix must be even and at least 2. For 37 in radix 10, low is 1 and half is 18, so the
  // digit is 2 * (18 % 5) + 1 = 7, and 18 / 5 = 3 remains.
  int16_t half_radix = static_cast<int16_t>(radix / 2);
  int n = 0;
  do {
    int16_t low = static_cast<int16_t>(value & 1);
    int16_t half = static_cast<int16_t>(value >> 1);
    int16_t digit = static_cast<int16_t>(2 * (half % half_radix) + low);
    out[n++] = static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
    value = static_cast<uint16_t>(half / half_radix);
  } while (value);
  out[n] = 0;
  return ReverseText(out);
}

char* ReverseText(char* text) {
  // `j` stands one past the last character still to swap, so an empty text ends the loop at once.
  for (size_t i = 0, j = strlen(text); i + 1 < j; ++i, --j) {
    char c = text[i];
    text[i] = text[j - 1];
    text[j - 1] = c;
  }
  return text;
}

int16_t RectHeight(const RECT* rect) {
  return (!rect || IsRectEmpty(rect)) ? 0 : static_cast<int16_t>(rect->bottom - rect->top);
}

int16_t RectWidth(const RECT* rect) {
  return (!rect || IsRectEmpty(rect)) ? 0 : static_cast<int16_t>(rect->right - rect->left);
}

int16_t SaveWindowPos(HWND hwnd, int16_t* position) {
  WINDOWPLACEMENT wp;
  wp.length = 22;
  GetWindowPlacement(hwnd, &wp);
  // The caller's four elements receive top, left, height and width of the restored window, even
  // while it is minimised or maximised.
  position[0] = wp.rcNormalPosition.top;
  position[1] = wp.rcNormalPosition.left;
  position[2] = RectHeight(&wp.rcNormalPosition);
  position[3] = RectWidth(&wp.rcNormalPosition);
  return 1;
}

LRESULT SetWndFont(HWND hwnd, HFONT font) {
  return SendMessage(hwnd, WM_SETFONT, font, 1);
}

LRESULT SetItemFont(HWND dialog, int16_t id, HFONT font) {
  return SendMessage(GetDlgItem(dialog, id), WM_SETFONT, font, 1);
}

void SetItemFmt(HWND dialog, int16_t id, const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  FormatText(text, format, args);
  va_end(args);
  SetDlgItemText(dialog, id, text);
}

void SetTitleFmt(HWND hwnd, const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  FormatText(text, format, args);
  va_end(args);
  SetWindowText(hwnd, text);
}

// Align 2 centres and 3 sets the text to the right; other values mean left. `x` is the point the
// alignment refers to: a rectangle from 10 to 110 is centred on 60.
void DrawBoxText(HDC dc, const RECT* rect, int16_t align, const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  FormatText(text, format, args);
  va_end(args);
  int x = rect->left;
  UINT how = TA_LEFT | TA_TOP;
  if (align == 2) {
    x = rect->left + static_cast<uint16_t>(RectWidth(rect)) / 2;
    how = TA_CENTER | TA_TOP;
  } else if (align == 3) {
    x = rect->right;
    how = TA_RIGHT | TA_TOP;
  }
  int old_mode = SetBkMode(dc, OPAQUE);
  UINT old_align = SetTextAlign(dc, how);
  ExtTextOut(dc, x, rect->top, ETO_CLIPPED, rect, text, static_cast<UINT>(strlen(text)), nullptr);
  SetTextAlign(dc, old_align);
  SetBkMode(dc, old_mode);
}

void SetTopMost(HWND hwnd, int16_t flag) {
  if (!hwnd) return;
  // The zeros for place and size are ignored because of the two flags.
  SetWindowPos(hwnd, flag ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}
