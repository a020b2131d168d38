// Moving the cursor within the record (keys and clicks) and from record to record (the
// scroll bar and the four record commands).
#include "view/main_window.h"
#include "view/view.h"
#include "wapi/wapi.h"

// Moves the cursor inside the record and swaps one record for another. Cursor moves go through
// MoveCursor and then clear LowNibble, so that a half-typed byte is not continued at another
// place. Record changes meet in ChangeRecord, which offers the save, reads and asks for a repaint.
// The record commands count from the scroll bar's position, so it has to stay equal to
// CurrentRecord.
static void StopEditing(HWND hwnd, FileState* doc) {
  EditMode = EDIT_NONE;
  LowNibble = 0;
  UpdateCommands(hwnd, 1);
  MoveCursor(hwnd, doc->Cursor);
}

void OnCursorKey(HWND hwnd, WPARAM key, FileState* doc) {
  if (doc->FileHandle == 0) return;
  // With no bytes to stand on, only the keys that end editing still work.
  if (doc->NotRead && key != VK_CANCEL && key != VK_ESCAPE) return;
  int16_t c = doc->Cursor, n;
  switch (key) {
    case VK_CANCEL:
    case VK_ESCAPE:
      StopEditing(hwnd, doc);
      return;
    case VK_END:
      if (c == 255) return;
      n = 255;
      break;
    case VK_HOME:
      if (c == 0) return;
      n = 0;
      break;
    case VK_LEFT:
      n = c == 0 ? 255 : c - 1;
      break;
    case VK_UP:
      // Up from the top row lands in the bottom row one column to the left: 5 (row 0, column 5)
      // goes to 244 (row 15, column 4), and 0 goes to 255.
      n = c >= 16 ? c - 16 : c == 0 ? 255 : c + 239;
      break;
    case VK_RIGHT:
      n = c == 255 ? 0 : c + 1;
      break;
    case VK_DOWN:
      // The reverse of Up: 244 goes to 5, and 255 to 0.
      n = c < 240 ? c + 16 : c == 255 ? 0 : c - 239;
      break;
    default:
      return;
  }
  MoveCursor(hwnd, n);
  LowNibble = 0;
}

void OnGridClick(HWND hwnd, int16_t x, int16_t y, FileState* doc) {
  if (doc->FileHandle == 0 || doc->NotRead) return;
  int16_t index = GridHit(&CharGrid, x, y);
  if (index < 0) index = GridHit(&HexGrid, x, y);
  if (index < 0) return;
  // A click on the cell that already has the cursor leaves a half-typed hex byte as it is.
  if (index != doc->Cursor) {
    MoveCursor(hwnd, index);
    LowNibble = 0;
  }
}

// Shows record n: the changed record is offered for saving first, and a failed save keeps
// the record on screen.
static void ChangeRecord(HWND hwnd, FileState* doc, int32_t n) {
  // Must run before CurrentRecord changes, because WriteBlock takes the place to write from it.
  // Returning here also leaves the scroll bar at the old record.
  if (!SaveIfChanged(hwnd, doc)) return;
  doc->CurrentRecord = static_cast<int16_t>(n);
  SetScrollPos(RecordScroll, SB_CTL, static_cast<int>(n), TRUE);
  // The result is not needed: a failed read sets NotRead, and the repaint then shows empty grids.
  ReadBlock(hwnd, doc);
  InvalidateRect(hwnd, &ViewRect, FALSE);
  LowNibble = 0;
  EditMode = EDIT_NONE;
  UpdateCommands(hwnd, 1);
}

// The present record number, from the scroll bar; record numbers reach 32,767, so the
// position is taken without sign.
static int32_t ScrollRecord(void) {
  return static_cast<uint16_t>(GetScrollPos(RecordScroll, SB_CTL));
}

void OnScroll(HWND hwnd, WPARAM code, int16_t position, FileState* doc) {
  if (doc->FileHandle == 0) return;
  int32_t p = ScrollRecord(), n = p, count = doc->RecordCount;
  switch (code) {
    case SB_LINEUP:
      if (p - 1 < 0) return;
      n = p - 1;
      break;
    case SB_LINEDOWN:
      if (p + 1 >= count) return;
      n = p + 1;
      break;
    case SB_PAGEUP:
      n = p - 4 < 0 ? 0 : p - 4;
      break;
    case SB_PAGEDOWN:
      // Stops at the last record: with 10 records, a page down from 7 gives 9, not 11.
      n = p + 4 > count - 1 ? count - 1 : p + 4;
      break;
    case SB_THUMBPOSITION:
      n = static_cast<uint16_t>(position);
      break;
  }
  // Scroll codes not handled above leave n at p and end here, as does a thumb dropped where it
  // started, so neither asks to save or reads again.
  if (n == static_cast<uint16_t>(doc->CurrentRecord)) return;
  ChangeRecord(hwnd, doc, n);
}

void ShowTopRecord(HWND hwnd, FileState* doc) {
  if (doc->FileHandle == 0 || ScrollRecord() - 1 < 0) return;
  ChangeRecord(hwnd, doc, 0);
}

void ShowPreviousRecord(HWND hwnd, FileState* doc) {
  if (doc->FileHandle == 0 || ScrollRecord() - 1 < 0) return;
  ChangeRecord(hwnd, doc, ScrollRecord() - 1);
}

void ShowNextRecord(HWND hwnd, FileState* doc) {
  if (doc->FileHandle == 0 || ScrollRecord() + 1 >= doc->RecordCount) return;
  ChangeRecord(hwnd, doc, ScrollRecord() + 1);
}

void ShowLastRecord(HWND hwnd, FileState* doc) {
  if (doc->FileHandle == 0 || ScrollRecord() + 1 >= doc->RecordCount) return;
  ChangeRecord(hwnd, doc, doc->RecordCount - 1);
}
