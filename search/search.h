// Searching: the Find String and Find Hexadecimal dialogs, in which the user states what
// to look for, and the forward search through the open file.
#pragma once

#include "res/ids.h"
#include "view/editor_state.h"
#include "win16.h"

// The longest patterns: a string of 254 characters (the field is read with a limit of 255
// bytes, terminator included) and 34 bytes typed as 68 hexadecimal digits (the field is
// read with a limit of 70 bytes, so one more pair always shows as an odd length).
#define SEARCH_TEXT_LIMIT 255
#define SEARCH_HEX_LIMIT 70

// The dialogs (find_dialogs.cpp). Each returns 1 when the user confirmed a valid entry,
// which is then stored in the FileState, and 0 on Cancel, with the FileState unchanged.
int16_t FindStringDialog(HWND hwnd, FileState* doc);
int16_t FindHexDialog(HWND hwnd, FileState* doc);
// The stored byte pattern as pairs of upper-case hexadecimal digits, into 256 bytes.
void FormatHexPattern(const FileState* doc, char* text);
// Stores typed pairs of hexadecimal digits as the byte pattern: 1 when stored, 0 after a
// warning box owned by the dialog (the stored pattern is then unchanged).
int16_t ParseHexPattern(HWND dialog, FileState* doc, const char* text);

// The search (search_engine.cpp). SearchFile returns 1 when a match was found and shown,
// 0 when the pattern was not found or the search was cancelled (after the warning box).
int16_t SearchFile(HWND hwnd, FileState* doc, int16_t from_dialog);
// Reads count bytes at offset for the search: 1 when read, 0 after a "Search Block" box.
int16_t SearchBlock(HWND hwnd, FileState* doc, uint32_t offset, uint32_t count, BYTE* buffer);
// 1 when the user pressed Escape (or Ctrl+C, Ctrl+Break) for the window.
int16_t StopRequested(HWND hwnd);
