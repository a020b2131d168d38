// Printing: the open file as a hexadecimal dump, four records to a page.
#pragma once

#include "res/ids.h"
#include "view/editor_state.h"
#include "win16.h"

// Records per page, and the rows of a record.
#define PRINT_RECORDS_PER_PAGE 4
#define PRINT_ROWS 16

extern int16_t PrintCancelled;
extern HWND CancelBox;
extern HFONT HeaderFont;
extern HFONT BodyFont;
extern int16_t LineHeight;

int16_t PrintFile(HWND hwnd, FileState* doc);
int16_t MakePrintFonts(HWND hwnd, HDC dc);
int16_t PrintPage(HDC dc, HWND hwnd, FileState* doc, uint16_t page);
int16_t PrintRecord(HDC dc, HWND hwnd, FileState* doc, uint16_t record, int16_t y);
int16_t ReadPrintRecord(HWND hwnd, FileState* doc, uint16_t record, BYTE* buffer);
// The texts of one row of 16 bytes: its file offset (six upper-case hexadecimal digits
// and a colon), 17 characters, and 50 characters (the last a blank).
void OffsetLineText(uint32_t offset, char* text);
void CharLineText(const BYTE* bytes, char* text);
void HexLineText(const BYTE* bytes, char* text);
BOOL CALLBACK PrintAbortProc(HDC dc, int error);
// Cancels the job under way as its Cancel button does; nothing when none runs.
void CancelPrinting(void);
BOOL CALLBACK CancelBoxProc(HWND box, UINT msg, WPARAM wp, LPARAM lp);
