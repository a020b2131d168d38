// In-place editing: typed hexadecimal digits or characters overwrite the byte under the
// cursor in RecordBuffer; the file changes only when the user saves.
#include "view/main_window.h"
#include "view/view.h"
#include "wapi/wapi.h"

// Turns a typed byte into a change of RecordBuffer and repaints the one row it touched. OnEditChar
// picks the handler by EditMode; the handler stores the byte, then ShowChange draws it, moves the
// cursor and sets Modified. SaveIfChanged later tests that mark before a record is left. LowNibble
// carries the half-typed state of a byte from one digit to the next.
static int16_t IsHexDigit(BYTE ch) {
  return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f');
}

void OnEditChar(HWND hwnd, BYTE ch, FileState* doc) {
  if (doc->FileHandle == 0 || !doc->Writable || doc->NotRead) return;
  if (EditMode == EDIT_HEX && IsHexDigit(ch)) {
    EditHexDigit(hwnd, ch, doc);
  } else if (EditMode == EDIT_STRING && ch >= 0x20) {
    EditCharacter(hwnd, ch, doc);
  } else if (Editor->Warnings) {
    WarnBeep();
  }
}

// Shows a changed byte: its row in both grids, the cursor at `next`, and Save and Revert
// enabled.
static void ShowChange(HWND hwnd, FileState* doc, int16_t changed, int16_t next) {
  HMENU menu = GetMenu(hwnd);
  HDC dc = GetDC(hwnd);
  HFONT old = static_cast<HFONT>(SelectObject(dc, GetStockObject(ANSI_FIXED_FONT)));
  SetBkColor(dc, WapiState.BackColor);
  SetTextColor(dc, WapiState.TextColor);
  int16_t row = changed / 16;
  DrawCharRow(dc, doc->RecordBuffer + row * 16, row);
  DrawHexRow(dc, doc->RecordBuffer + row * 16, row);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  // Comes after the rows, whose opaque text would cover the sides of the frame, and after the
  // store, since MoveCursor reads the byte for the Binary field.
  MoveCursor(hwnd, next);
  doc->Modified = 1;
  if (GetMenuState(menu, CMD_SAVE, MF_BYCOMMAND) & MF_GRAYED) {
    EnableMenuItem(menu, CMD_SAVE, MF_ENABLED);
    EnableMenuItem(menu, CMD_REVERT, MF_ENABLED);
    EnableItem(hwnd, TOOL_SAVE, 1);
  }
}

void EditHexDigit(HWND hwnd, BYTE ch, FileState* doc) {
  int16_t i = doc->Cursor;
  if (ch >= 'a' && ch <= 'f') ch = static_cast<BYTE>(ch - 32);
  // 55 is 'A' - 10, so 'C' (67) gives 12.
  BYTE value = static_cast<BYTE>(ch <= '9' ? ch - '0' : ch - 55);
  BYTE& b = doc->RecordBuffer[i];
  // The first digit replaces the high half, the second the low one: 0x3F becomes 0xAF after A and
  // 0xA5 after 5.
  b = LowNibble == 0 ? static_cast<BYTE>((b & 0x0F) + value * 16)
                     : static_cast<BYTE>((b & 0xF0) + value);
  LowNibble = !LowNibble;
  // The cursor stays on the byte until its second digit; after byte 255 it wraps to 0 of the same
  // record.
  int16_t next = LowNibble == 0 ? static_cast<int16_t>(i == 255 ? 0 : i + 1) : i;
  ShowChange(hwnd, doc, i, next);
}

void EditCharacter(HWND hwnd, BYTE ch, FileState* doc) {
  int16_t i = doc->Cursor;
  doc->RecordBuffer[i] = ch;
  ShowChange(hwnd, doc, i, static_cast<int16_t>(i == 255 ? 0 : i + 1));
}

int16_t SaveIfChanged(HWND hwnd, FileState* doc) {
  // 1 tells the caller to go on, also when the user declines to save; 0 comes only from
  // WriteBlock.
  if (doc->FileHandle == 0 || !doc->Modified || doc->NotRead) return 1;
  if (!AskBox(hwnd, 1, "File Block Changed",
              "The current record has been edited.\r\rWould you like to save the changes?"))
    return 1;
  return WriteBlock(hwnd, doc);
}
