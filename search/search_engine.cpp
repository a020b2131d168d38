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
// Inside a window the pattern's first two bytes are looked for together, thirty-two
// positions at a time (for Ignore Case, each letter in both its cases at once), and only
// where both stand is the rest compared: the same first match as comparing position by
// position, at a fraction of the cost. A pattern of one byte is looked for with memchr.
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
static BYTE FoldByte(BYTE b) {
  return b >= 'A' && b <= 'Z' ? static_cast<BYTE>(b + 0x20) : b;
}

static int16_t SameFolded(const BYTE* a, const BYTE* b, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i)
    if (FoldByte(a[i]) != FoldByte(b[i])) return 0;
  return 1;
}

// How a byte of the file is tested against one byte of the pattern: (byte | Bits) ==
// Value. Exact, or without case for a byte that is not a letter, Bits is 0. A small
// letter without case has Bits 0x20: only that letter and its capital give it.
struct ByteTest {
  BYTE Bits;
  BYTE Value;
};

static ByteTest TestFor(BYTE b, int16_t folded) {
  BYTE small = folded ? FoldByte(b) : b;
  return ByteTest{static_cast<BYTE>(folded && small >= 'a' && small <= 'z' ? 0x20 : 0), small};
}

[[maybe_unused]] static bool Passes(BYTE b, ByteTest t) {
  return static_cast<BYTE>(b | t.Bits) == t.Value;
}

#if defined(__GNUC__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// Thirty-two bytes at a time in the compiler's own vectors (GCC and Clang), which it
// turns into the processor's vector instructions.
typedef BYTE Lanes __attribute__((vector_size(32)));
typedef uint64_t Words __attribute__((vector_size(32)));

// The first lane from `from` below `to` whose byte is not zero, or -1.
static inline int32_t FirstLane(const Words& w, int32_t from, int32_t to) {
  for (int32_t i = from / 8; i < 4 && i * 8 < to; ++i) {
    uint64_t word = w[i];
    if (from > i * 8) word &= ~0ull << (8 * (from - i * 8));
    if (to < i * 8 + 8) word &= (1ull << (8 * (to - i * 8))) - 1;
    if (word) return i * 8 + __builtin_ctzll(word) / 8;
  }
  return -1;
}

// The work of NextCandidate, made once for each kind of processor below.
__attribute__((always_inline)) static inline int32_t ScanLanes(const BYTE* window, int32_t at,
                                                               int32_t positions, ByteTest first,
                                                               ByteTest second) {
  Lanes bits0 = Lanes{} + first.Bits, value0 = Lanes{} + first.Value;
  Lanes bits1 = Lanes{} + second.Bits, value1 = Lanes{} + second.Value;
  while (at < positions) {
    Lanes a, b;
    int32_t base = at;
    if (at + 33 <= SEARCH_WINDOW) {
      memcpy(&a, window + at, sizeof a);
      memcpy(&b, window + at + 1, sizeof b);
    } else {
      // The window's last 32 bytes, with a zero after them for the last one's next byte:
      // the last position of a window never starts a pattern of two bytes or more.
      BYTE tail[33];
      base = SEARCH_WINDOW - 32;
      memcpy(tail, window + base, 32);
      tail[32] = 0;
      memcpy(&a, tail, sizeof a);
      memcpy(&b, tail + 1, sizeof b);
    }
    Lanes hits = reinterpret_cast<Lanes>(((a | bits0) == value0) & ((b | bits1) == value1));
    Words w = reinterpret_cast<Words>(hits);
    if ((w[0] | w[1] | w[2] | w[3]) != 0) {  // most windows: no candidate at all
      int32_t to = positions - base < 32 ? positions - base : 32;
      int32_t lane = FirstLane(w, at - base, to);
      if (lane >= 0) return base + lane;
    }
    at = base + 32;
  }
  return positions;
}

#if defined(__x86_64__)
// With AVX2 the lanes that hold a candidate are found in one step (the compiler's own
// built-in for it, VPMOVMSKB), which most windows, holding none, end with.
typedef char Chars __attribute__((vector_size(32)));

__attribute__((target("avx2"))) static int32_t ScanAvx2(const BYTE* window, int32_t at,
                                                        int32_t positions, ByteTest first,
                                                        ByteTest second) {
  Lanes bits0 = Lanes{} + first.Bits, value0 = Lanes{} + first.Value;
  Lanes bits1 = Lanes{} + second.Bits, value1 = Lanes{} + second.Value;
  for (; at < positions && at + 33 <= SEARCH_WINDOW; at += 32) {
    Lanes a, b;
    memcpy(&a, window + at, sizeof a);
    memcpy(&b, window + at + 1, sizeof b);
    Chars hits = reinterpret_cast<Chars>(((a | bits0) == value0) & ((b | bits1) == value1));
    uint32_t lanes = static_cast<uint32_t>(__builtin_ia32_pmovmskb256(hits));
    if (positions - at < 32) lanes &= (1u << (positions - at)) - 1;
    if (lanes) return at + __builtin_ctz(lanes);
  }
  return ScanLanes(window, at, positions, first, second);
}
#endif

// The first position from `at` below `positions` whose byte and the byte after it pass
// the pattern's first two tests, or `positions`.
static int32_t NextCandidate(const BYTE* window, int32_t at, int32_t positions, ByteTest first,
                             ByteTest second) {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return ScanAvx2(window, at, positions, first, second);
#endif
  return ScanLanes(window, at, positions, first, second);
}
#else
static int32_t NextCandidate(const BYTE* window, int32_t at, int32_t positions, ByteTest first,
                             ByteTest second) {
  for (; at < positions; ++at)
    if (Passes(window[at], first) && Passes(window[at + 1], second)) return at;
  return positions;
}
#endif

// The first position below `positions` in the window where the pattern starts, or -1;
// without regard to the case of ASCII letters when `folded` is set. A pattern of one
// byte is looked for with memchr (both cases of a letter, the nearer first); a longer
// one by its first two bytes together, and only where both match is the rest compared.
static int32_t FindInWindow(const BYTE* window, int32_t positions, const BYTE* pattern,
                            uint16_t length, int16_t folded) {
  ByteTest first = TestFor(pattern[0], folded);
  if (length == 1) {
    const void* hit = memchr(window, first.Value, static_cast<size_t>(positions));
    if (first.Bits) {
      // The capital counts only before the small letter, so it is looked for only there.
      size_t before = hit ? static_cast<size_t>(static_cast<const BYTE*>(hit) - window)
                          : static_cast<size_t>(positions);
      const void* capital = memchr(window, first.Value - 0x20, before);
      if (capital && (!hit || capital < hit)) hit = capital;
    }
    return hit ? static_cast<int32_t>(static_cast<const BYTE*>(hit) - window) : -1;
  }
  ByteTest second = TestFor(pattern[1], folded);
  for (int32_t at = NextCandidate(window, 0, positions, first, second); at < positions;
       at = NextCandidate(window, at + 1, positions, first, second)) {
    if (folded ? SameFolded(window + at + 2, pattern + 2, static_cast<uint16_t>(length - 2))
               : memcmp(window + at + 2, pattern + 2, length - 2u) == 0)
      return at;
  }
  return -1;
}

int16_t StopRequested(HWND hwnd) {
  MSG msg;
  if (!PeekMessage(&msg, hwnd, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) return 0;
  return msg.wParam == VK_ESCAPE || msg.wParam == 3;
}

// SearchBlock's read: the format of its failure, or null. `got` is the number of bytes
// the read returned, -1 when the seek or the read failed; fewer than `count` means that
// the file ended before the bytes it had when it was opened.
static const char* ReadSearchWindow(FileState* doc, uint32_t offset, uint32_t count, BYTE* buffer,
                                    LONG* got) {
  *got = -1;
  if (_llseek(doc->FileHandle, static_cast<LONG>(offset), 0) == -1)
    return "Error detected seeking 0x%06lX\r\rError Code: %d";
  *got = _hread(doc->FileHandle, buffer, static_cast<LONG>(count));
  if (*got < static_cast<LONG>(count))
    return "Error detected reading from location 0x%06lX\r\rError Code: %d";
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
    const char* failure =
        ReadSearchWindow(doc, static_cast<uint32_t>(w), static_cast<uint32_t>(count), window, &got);
    int32_t final_position =
        w + SEARCH_WINDOW - 1 - length < last ? w + SEARCH_WINDOW - 1 - length : last;
    // A failed read leaves none of the window's bytes known; a short one, those it returned.
    if (failure && final_position > w + got - length) final_position = w + got - length;
    int32_t positions = final_position - w + 1;
    int32_t at = positions <= 0 ? -1 : FindInWindow(window, positions, pattern, length, folded);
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
