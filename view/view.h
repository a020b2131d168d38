// The record view: file access by record, the display, navigation and editing.
#pragma once

#include "res/ids.h"
#include "view/editor_state.h"

// File access.
int16_t OpenCommand(HWND hwnd, FileState* doc);
// Opens the first of the files dropped on the window, as Open opens a file; frees the drop.
int16_t OpenDroppedFile(HWND hwnd, HDROP drop, FileState* doc);
int16_t OpenSession(HWND hwnd, FileState* doc);
int16_t ReadBlock(HWND hwnd, FileState* doc);
int16_t WriteBlock(HWND hwnd, FileState* doc);
int16_t CloseSession(HWND hwnd, FileState* doc);

// Display.
void OnPaint(HWND hwnd, FileState* doc);
void DrawRecordView(HDC dc, HWND hwnd, FileState* doc);
void DrawRecordRows(HDC dc, FileState* doc);
void DrawCharRow(HDC dc, const BYTE* row, int16_t number);
void DrawHexRow(HDC dc, const BYTE* row, int16_t number);
void MoveCursor(HWND hwnd, int16_t index);
char* BinaryText(char* out, BYTE value);
void DrawPlainText(HDC dc, const RECT* rect, const char* text);

// Navigation.
void OnCursorKey(HWND hwnd, WPARAM key, FileState* doc);
void OnGridClick(HWND hwnd, int16_t x, int16_t y, FileState* doc);
void OnScroll(HWND hwnd, WPARAM code, int16_t position, FileState* doc);
void ShowTopRecord(HWND hwnd, FileState* doc);
void ShowPreviousRecord(HWND hwnd, FileState* doc);
void ShowNextRecord(HWND hwnd, FileState* doc);
void ShowLastRecord(HWND hwnd, FileState* doc);

// Editing.
void OnEditChar(HWND hwnd, BYTE ch, FileState* doc);
void EditHexDigit(HWND hwnd, BYTE ch, FileState* doc);
void EditCharacter(HWND hwnd, BYTE ch, FileState* doc);
int16_t SaveIfChanged(HWND hwnd, FileState* doc);

extern const RECT CharPanel;
extern const RECT HexPanel;
extern const RECT RecordInfoPanel;
extern const RECT FileInfoPanel;

// The geometry of one grid of the record view (record_grid.cpp): where its row texts,
// cursor frames and clickable cells stand, measured from its panel.
typedef struct tagRecordGrid {
  const RECT* Panel;
  int16_t CellWidth;  // the pitch of one byte
  int16_t ColumnGap;  // the extra width before column 8
  int16_t
      TextInset;  // the panel's left edge to the row text; the text ends 2 less inside the right
  int16_t FrameWidth;  // the cursor frame's width
  int16_t HitInset;    // the clickable area is the panel shrunk by this left and right
} RecordGrid;

extern const RecordGrid CharGrid;
extern const RecordGrid HexGrid;
void GridRowRect(const RecordGrid* grid, int16_t row, RECT* r);
void GridFrameRect(const RecordGrid* grid, int16_t index, RECT* r);
int16_t GridHit(const RecordGrid* grid, int16_t x, int16_t y);  // the byte index, or -1
