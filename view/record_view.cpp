// The record on screen: 16 rows of 16 bytes as characters on the left and as hexadecimal
// on the right, the cursor outlined in both grids, and the Record, Offset and Binary
// fields. Every position comes from the grids' geometry in record_grid.cpp.
#include <cstring>

#include "view/main_window.h"
#include "view/view.h"
#include "wapi/wapi.h"

// Paints the record as rows of text and lays the cursor over them as a frame in each grid. A paint
// runs from OnPaint through DrawRecordView to the rows and ends in MoveCursor, which also fills
// Offset and Binary. Keys, clicks and edits call MoveCursor without a full paint, so it fetches
// its own DC. The row functions rely on the caller to have selected the fixed font and the colours
// into the DC.
static void FrameWith(HDC dc, const RECT* r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FrameRect(dc, r, brush);
  DeleteObject(brush);
}

void OnPaint(HWND hwnd, FileState* doc) {
  PAINTSTRUCT ps;
  BeginPaint(hwnd, &ps);
  DrawRecordView(ps.hdc, hwnd, doc);
  EndPaint(hwnd, &ps);
}

void DrawRecordView(HDC dc, HWND hwnd, FileState* doc) {
  HFONT old = static_cast<HFONT>(SelectObject(dc, GetStockObject(ANSI_FIXED_FONT)));
  SetBkColor(dc, WapiState.BackColor);
  SetTextColor(dc, WapiState.TextColor);
  DrawToolbarEdge(dc, hwnd);
  FrameSunken(dc, &CharPanel);
  FrameSunken(dc, &HexPanel);
  FrameSunken(dc, &RecordInfoPanel);
  FrameSunken(dc, &FileInfoPanel);
  if (doc->FileHandle != 0) {
    DrawRecordRows(dc, doc);
    SetItemFmt(hwnd, ID_RECORD, "0x%04X (%d)", static_cast<uint16_t>(doc->CurrentRecord),
               static_cast<uint16_t>(doc->CurrentRecord));
    // Drawn after the rows, because their opaque text would wipe out the sides of the frame.
    MoveCursor(hwnd, doc->Cursor);
  }
  SelectObject(dc, old);
}

// A record that could not be read is shown as empty grids: its buffer holds none of its
// bytes, and zeros would look like the file's own.
void DrawRecordRows(HDC dc, FileState* doc) {
  if (doc->NotRead) {
    // Blanks have to be drawn, since the view is invalidated without erasing and the previous
    // record's text would stay. The string is meant for the wider hex row; clipping cuts it for
    // the character row.
    static const char Blank[] = "                                                  ";
    for (int16_t row = 0; row < 16; ++row) {
      RECT r;
      GridRowRect(&CharGrid, row, &r);
      DrawPlainText(dc, &r, Blank);
      GridRowRect(&HexGrid, row, &r);
      DrawPlainText(dc, &r, Blank);
    }
    return;
  }
  for (int16_t row = 0; row < 16; ++row) {
    DrawCharRow(dc, doc->RecordBuffer + row * 16, row);
    DrawHexRow(dc, doc->RecordBuffer + row * 16, row);
  }
}

void DrawCharRow(HDC dc, const BYTE* row, int16_t number) {
  // 16 characters, the blank between the halves and the terminator.
  char text[18];
  int n = 0;
  for (int i = 0; i < 16; ++i) {
    // As a signed value, a byte from 0x80 up is negative and so falls below 0x20 too: 0xE9 is -23
    // and shows as a dot, like the control codes.
    int8_t b = static_cast<int8_t>(row[i]);
    text[n++] = b < 0x20 ? '.' : static_cast<char>(b);
    if (i == 7) text[n++] = ' ';
  }
  text[n] = 0;
  RECT r;
  GridRowRect(&CharGrid, number, &r);
  DrawPlainText(dc, &r, text);
}

void DrawHexRow(HDC dc, const BYTE* row, int16_t number) {
  static const char Digits[] = "0123456789ABCDEF";
  // 16 times 3 characters, 2 more blanks after the eighth byte and the terminator make 51.
  char text[51];
  int n = 0;
  for (int i = 0; i < 16; ++i) {
    text[n++] = Digits[row[i] >> 4];
    text[n++] = Digits[row[i] & 15];
    text[n++] = ' ';
    if (i == 7) {
      text[n++] = ' ';
      text[n++] = ' ';
    }
  }
  text[n] = 0;
  RECT r;
  GridRowRect(&HexGrid, number, &r);
  DrawBoxText(dc, &r, 1, text);
}

// The opaque background replaces the old characters as the new ones are drawn, so a row needs no
// erasing first. Alignment and background mode are put back for the caller.
void DrawPlainText(HDC dc, const RECT* rect, const char* text) {
  int old_mode = SetBkMode(dc, OPAQUE);
  UINT old_align = SetTextAlign(dc, TA_LEFT | TA_TOP);
  ExtTextOut(dc, rect->left, rect->top, ETO_CLIPPED, rect, text, static_cast<UINT>(strlen(text)),
             nullptr);
  SetTextAlign(dc, old_align);
  SetBkMode(dc, old_mode);
}

// Takes the frame away by drawing it in the background colour at doc->Cursor, so that field must
// still hold the old index here; callers pass the new index and do not set the field themselves.
// Passing the present index is useful too: it redraws the frame in the colour that fits EditMode.
void MoveCursor(HWND hwnd, int16_t index) {
  FileState* doc = &Editor->Doc;
  RECT r;
  char bits[16];
  HDC dc = GetDC(hwnd);
  GridFrameRect(&HexGrid, doc->Cursor, &r);
  FrameWith(dc, &r, WapiState.BackColor);
  GridFrameRect(&CharGrid, doc->Cursor, &r);
  FrameWith(dc, &r, WapiState.BackColor);
  if (doc->NotRead) {
    // No bytes, so no cursor and no byte fields.
    ReleaseDC(hwnd, dc);
    // The index is kept even without a frame, so the next record that is read shows its cursor
    // there.
    doc->Cursor = index;
    SetDlgItemText(hwnd, ID_OFFSET, "");
    SetDlgItemText(hwnd, ID_BINARY, "");
    if (GetActiveWindow() == hwnd) SetFocus(hwnd);
    return;
  }
  GridFrameRect(&HexGrid, index, &r);
  FrameWith(dc, &r, EditMode == EDIT_HEX ? RGB(255, 0, 0) : WapiState.TextColor);
  GridFrameRect(&CharGrid, index, &r);
  FrameWith(dc, &r, EditMode == EDIT_STRING ? RGB(255, 0, 0) : WapiState.TextColor);
  ReleaseDC(hwnd, dc);
  doc->Cursor = index;
  SetItemFmt(hwnd, ID_OFFSET, "0x%02X (%d)", index, index);
  BYTE value = doc->RecordBuffer[index];
  SetItemFmt(hwnd, ID_BINARY, "%s (%u)", BinaryText(bits, value), value);
  // Takes the keyboard back from a child window, but only while this window is active, so that a
  // repaint in the background does not pull the focus over.
  if (GetActiveWindow() == hwnd) SetFocus(hwnd);
}

// Pads to eight digits: for 5 the digits are 101, so five zeros go in front and out holds
// 00000101. The buffer needs room for nine characters; returning it lets the call stand inside an
// argument list.
char* BinaryText(char* out, BYTE value) {
  char digits[17];
  NumberText(value, digits, 2);
  size_t n = strlen(digits);
  memset(out, '0', 8 - n);
  strcpy(out + 8 - n, digits);
  return out;
}
