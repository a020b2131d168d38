// The forward search through the open file.
//
// The file is read in windows of 256 bytes, one seek and one read each, into a buffer on
// the stack; RecordBuffer and the record on screen stay as they are until a match is
// found. A window starting at W holds the positions W to W + 255 - L of a pattern of L
// bytes, and the next window starts right after them, so two windows share L bytes and
// every position from the start to FileSize - L is compared exactly once, never with a
// byte beyond the end of the file. Before each window the queue is asked once whether the
// user pressed Escape.
//
// Inside a window the first byte of the pattern is looked for with memchr (for Ignore
// Case, a letter in both its cases), and only where it stands is the rest compared: the
// same first match as comparing position by position, at a fraction of the cost.
//
// Two things the plain loop would do wrong are not done. A window whose read failed does
// not hold the file's bytes, so its positions are not compared: what is left in the
// buffer must never match. And a read that comes back short means that the file is now
// shorter than when it was opened: the bytes it did return are still the file's and are
// compared (never the ones it did not return); a match among them is shown as any match,
// since it comes before every byte that is missing. Otherwise every later window would
// fail too, each with its own box that Escape cannot stop, so the search ends after the
// first box.
#include <cstring>

#include "search/search.h"
#include "view/main_window.h"
#include "view/view.h"
#include "wapi/wapi.h"

#define SEARCH_WINDOW 256

// Ignore Case maps only the ASCII capitals to their small letters.
static BYTE FoldByte(BYTE b) { return b >= 'A' && b <= 'Z' ? static_cast<BYTE>(b + 0x20) : b; }

static int16_t SameFolded(const BYTE* a, const BYTE* b, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i)
    if (FoldByte(a[i]) != FoldByte(b[i])) return 0;
  return 1;
}

// The first position from `from` below `positions` that holds the byte, or `positions`.
static int32_t NextByte(const BYTE* window, int32_t from, int32_t positions, BYTE b) {
  if (from >= positions) return positions;
  const void* hit = memchr(window + from, b, static_cast<size_t>(positions - from));
  return hit ? static_cast<int32_t>(static_cast<const BYTE*>(hit) - window) : positions;
}

// The first position below `positions` in the window where the pattern starts, or -1.
static int32_t FindExact(const BYTE* window, int32_t positions, const BYTE* pattern, uint16_t length) {
  int32_t at = 0;
  while (at < positions) {
    const void* hit = memchr(window + at, pattern[0], static_cast<size_t>(positions - at));
    if (!hit) return -1;
    at = static_cast<int32_t>(static_cast<const BYTE*>(hit) - window);
    // The second byte first: most first-byte hits end there, without a call.
    if (length == 1 || (window[at + 1] == pattern[1] && memcmp(window + at + 2, pattern + 2, length - 2u) == 0))
      return at;
    ++at;
  }
  return -1;
}

// The same without regard to the case of ASCII letters. A first byte that is a letter is
// looked for in both its cases, each with memchr; the nearer hit is tried first.
static int32_t FindFolded(const BYTE* window, int32_t positions, const BYTE* pattern, uint16_t length) {
  BYTE small = FoldByte(pattern[0]);
  BYTE capital = small >= 'a' && small <= 'z' ? static_cast<BYTE>(small - 0x20) : small;
  int32_t next_small = NextByte(window, 0, positions, small);
  int32_t next_capital = capital == small ? positions : NextByte(window, 0, positions, capital);
  for (;;) {
    int32_t at = next_small < next_capital ? next_small : next_capital;
    if (at >= positions) return -1;
    if (SameFolded(window + at + 1, pattern + 1, static_cast<uint16_t>(length - 1))) return at;
    if (at == next_small) next_small = NextByte(window, at + 1, positions, small);
    else next_capital = NextByte(window, at + 1, positions, capital);
  }
}

int16_t StopRequested(HWND hwnd) {
  MSG msg;
  if (!PeekMessage(&msg, hwnd, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) return 0;
  return msg.wParam == VK_ESCAPE || msg.wParam == 3;
}

// SearchBlock's read: the format of its failure, or null. `got` is the number of bytes
// the read returned, -1 when the seek or the read failed; fewer than `count` means that
// the file ended before the bytes it had when it was opened.
static const char* ReadSearchWindow(FileState* doc, uint32_t offset, uint32_t count, BYTE* buffer, LONG* got) {
  *got = -1;
  if (_llseek(doc->FileHandle, static_cast<LONG>(offset), 0) == -1) return "Error detected seeking 0x%06lX\r\rError Code: %d";
  *got = _hread(doc->FileHandle, buffer, static_cast<LONG>(count));
  if (*got < static_cast<LONG>(count)) return "Error detected reading from location 0x%06lX\r\rError Code: %d";
  return nullptr;
}

// The "Search Block" box of a failed window, with the code of the call that failed.
static int16_t ReportSearchBlock(HWND hwnd, FileState* doc, const char* format, uint32_t offset) {
  OpenFile(doc->Path, &doc->OpenInfo, OF_PARSE);
  return WarnBox(hwnd, "Search Block", format, static_cast<unsigned long>(offset),
                 static_cast<int>(doc->OpenInfo.nErrCode));
}

int16_t SearchBlock(HWND hwnd, FileState* doc, uint32_t offset, uint32_t count, BYTE* buffer) {
  LONG got;
  const char* format = ReadSearchWindow(doc, offset, count, buffer, &got);
  return format ? ReportSearchBlock(hwnd, doc, format, offset) : 1;
}

// Shows the record that holds the match at `position` with the cursor on its first byte.
static void ShowMatch(HWND hwnd, FileState* doc, uint32_t position) {
  doc->CurrentRecord = static_cast<int16_t>(position / RECORD_SIZE);
  doc->Cursor = static_cast<int16_t>(position % RECORD_SIZE);
  ReadBlock(hwnd, doc);
  SetScrollPos(RecordScroll, SB_CTL, doc->CurrentRecord, TRUE);
  InvalidateRect(hwnd, &CharPanel, TRUE);
  InvalidateRect(hwnd, &HexPanel, TRUE);
  // The record commands follow the record now on screen (Next Record is grayed at the
  // last one, and so on).
  UpdateCommands(hwnd, 1);
}

int16_t SearchFile(HWND hwnd, FileState* doc, int16_t from_dialog) {
  BYTE window[SEARCH_WINDOW];
  int16_t hex = doc->SearchKind == SEARCH_HEX;
  const BYTE* pattern = hex ? doc->SearchHex : reinterpret_cast<const BYTE*>(doc->SearchText);
  uint16_t length = hex ? doc->SearchHexLen : doc->SearchTextLen;
  int16_t folded = !hex && doc->IgnoreCase;
  // The dialogs never store an empty pattern or one that fills a whole window; a window
  // must move on by at least one position.
  if (length == 0 || length >= SEARCH_WINDOW) return 0;

  HCURSOR previous = SetCursor(LoadCursor(0, IDC_WAIT));
  UpdateCommands(hwnd, 1);

  uint16_t record = static_cast<uint16_t>(doc->CurrentRecord);
  int32_t start = static_cast<int32_t>(record) * RECORD_SIZE + doc->Cursor + 1;
  if (from_dialog) {
    // The search handles no messages, so the area that the dialog covered is drawn now.
    HDC dc = GetDC(hwnd);
    DrawRecordView(dc, hwnd, doc);
    ReleaseDC(hwnd, dc);
    if (doc->FromBeginning) start = 0;
  }

  int32_t size = static_cast<int32_t>(doc->FileSize);
  int32_t last = size - length;  // the last position a match can start at
  for (int32_t w = start; w <= last; w += SEARCH_WINDOW - length) {
    if (StopRequested(hwnd)) {
      SetCursor(previous);
      return WarnBox(hwnd, "Search", "%s search canceled!", hex ? "Hexadecimal" : "String");
    }
    int32_t count = size - w < SEARCH_WINDOW ? size - w : SEARCH_WINDOW;
    LONG got;
    const char* failure = ReadSearchWindow(doc, static_cast<uint32_t>(w), static_cast<uint32_t>(count), window, &got);
    int32_t final_position = w + SEARCH_WINDOW - 1 - length < last ? w + SEARCH_WINDOW - 1 - length : last;
    // A failed read leaves none of the window's bytes known; a short one, those it returned.
    if (failure && final_position > w + got - length) final_position = w + got - length;
    int32_t positions = final_position - w + 1;
    int32_t at = positions <= 0 ? -1
                 : folded       ? FindFolded(window, positions, pattern, length)
                                : FindExact(window, positions, pattern, length);
    if (at >= 0) {
      ShowMatch(hwnd, doc, static_cast<uint32_t>(w + at));
      SetCursor(previous);
      return 1;
    }
    if (failure) {
      ReportSearchBlock(hwnd, doc, failure, static_cast<uint32_t>(w));
      if (got >= 0) {
        SetCursor(previous);
        return 0;
      }
    }
  }
  SetCursor(previous);
  return WarnBox(hwnd, "Search", "%s string not found!", hex ? "Hexadecimal" : "ASCII");
}
