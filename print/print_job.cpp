// The print job: the Print dialog, the printer fonts, the cancel box and the pages of
// every copy, then a clean-up that leaves no font, device context, device memory or
// cancel box behind, whatever happened.
//
// The file is read record by record straight from its handle, so the record on screen,
// the cursor and the record buffer are left as they are. While the job runs the main
// window is disabled; the abort procedure lets the program's messages through, so the
// windows stay painted and the cancel box answers.
//
// Two choices of our own: when "Courier New" has a single face, the header is printed
// in the body font; when it has none, the job is refused with "Can't create fonts for
// printing!". A page whose records could not all be read is ended before the next copy
// begins, so that the next copy starts on a page of its own. The header and the rows are
// drawn with DT_NOPREFIX: an '&' of a path or of the file's bytes is printed as it is,
// not taken for the mark of an underlined letter.
#include <cstring>

#include "print/print.h"
#include "wapi/wapi.h"

int16_t PrintCancelled = 0;
HWND CancelBox = 0;
HFONT HeaderFont = 0;
HFONT BodyFont = 0;
int16_t LineHeight = 0;

static const char kCaption[] = "Bytana";

// Column rectangles of a row, in device units. The numbers are where the columns begin
// at the least; a column is pushed right until the column before it has room for its
// text and a blank in the body font. At 300 dots per inch a character of 10-point
// "Courier New" is 25 units wide, and "000320:" (7 characters) or a row's 17 characters
// would otherwise be cut off by the next column.
#define OFFSET_LEFT 150
#define CHARS_LEFT 300
#define HEX_LEFT 650
#define HEX_RIGHT 2000
#define RECORD_TOP 40
#define RECORD_GAP 40

static int16_t CharsLeft = CHARS_LEFT;
static int16_t HexLeft = HEX_LEFT;
static int16_t HexRight = HEX_RIGHT;

static int16_t AtLeast(int16_t value, int minimum) {
  return static_cast<int16_t>(value > minimum ? value : minimum);
}

static int CALLBACK PrintFontProc(const LOGFONT* logfont, const TEXTMETRIC*, int, LPARAM data) {
  int16_t* count = reinterpret_cast<int16_t*>(data);
  ++*count;
  if (*count > 2) return 1;
  LOGFONT lf = *logfont;
  lf.lfHeight = static_cast<int16_t>(-LineHeight);
  lf.lfWidth = 0;
  HFONT font = CreateFontIndirect(&lf);
  if (!font) return 0;
  if (*count == 1) {
    BodyFont = font;
    return 1;
  }
  HeaderFont = font;
  return 1;
}

int16_t MakePrintFonts(HWND hwnd, HDC dc) {
  LineHeight = static_cast<int16_t>(PointsToPixels(dc, 10));
  int16_t count = 0;
  int answer = EnumFontFamilies(dc, "Courier New", PrintFontProc, reinterpret_cast<LPARAM>(&count));
  // No face at all is refused like a font that could not be made.
  if (answer == 0 || !BodyFont) return WarnBox(hwnd, kCaption, "Can't create fonts for printing!");
  TEXTMETRIC tm;
  HGDIOBJ old = SelectObject(dc, BodyFont);
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  LineHeight = static_cast<int16_t>(tm.tmHeight + tm.tmExternalLeading);
  int width = tm.tmAveCharWidth;
  CharsLeft = AtLeast(CHARS_LEFT, OFFSET_LEFT + 8 * width);
  HexLeft = AtLeast(HEX_LEFT, CharsLeft + 18 * width);
  HexRight = AtLeast(HEX_RIGHT, HexLeft + 51 * width);
  return 1;
}

int16_t ReadPrintRecord(HWND hwnd, FileState* doc, uint16_t record, BYTE* buffer) {
  memset(buffer, 0, RECORD_SIZE);
  LONG offset = static_cast<LONG>(static_cast<uint32_t>(record) * RECORD_SIZE);
  const char* format = nullptr;
  if (_llseek(doc->FileHandle, offset, 0) == -1) {
    format = "Error detected seeking 0x%06lX\r\rError Code: %d";
  } else {
    LONG got = _hread(doc->FileHandle, buffer, RECORD_SIZE);
    if (got == 0 || got == -1)
      format = "Error detected reading from location 0x%06lX\r\rError Code: %d";
  }
  if (!format) return 1;
  OpenFile(doc->Path, &doc->OpenInfo, OF_PARSE);
  return WarnBox(hwnd, kCaption, format, static_cast<uint32_t>(offset),
                 static_cast<int>(doc->OpenInfo.nErrCode));
}

static void MoveDown(RECT* rect, int16_t by) {
  rect->top = static_cast<int16_t>(rect->top + by);
  rect->bottom = static_cast<int16_t>(rect->bottom + by);
}

int16_t PrintRecord(HDC dc, HWND hwnd, FileState* doc, uint16_t record, int16_t y) {
  RECT offset = {OFFSET_LEFT, y, CharsLeft, static_cast<int16_t>(y + LineHeight)};
  RECT chars = {CharsLeft, y, HexLeft, static_cast<int16_t>(y + LineHeight)};
  RECT hex = {HexLeft, y, HexRight, static_cast<int16_t>(y + LineHeight)};
  BYTE buffer[RECORD_SIZE];
  if (!ReadPrintRecord(hwnd, doc, record, buffer)) return 0;
  HGDIOBJ old = SelectObject(dc, BodyFont);
  char text[64];
  for (int row = 0; row < PRINT_ROWS; ++row) {
    const BYTE* bytes = buffer + row * 16;
    OffsetLineText(static_cast<uint32_t>(record) * RECORD_SIZE + row * 16, text);
    DrawText(dc, text, -1, &offset, DT_SINGLELINE | DT_NOPREFIX);
    MoveDown(&offset, LineHeight);
    CharLineText(bytes, text);
    DrawText(dc, text, -1, &chars, DT_SINGLELINE | DT_NOPREFIX);
    MoveDown(&chars, LineHeight);
    HexLineText(bytes, text);
    DrawText(dc, text, -1, &hex, DT_SINGLELINE | DT_NOPREFIX);
    MoveDown(&hex, LineHeight);
    if (row == 7) {
      MoveDown(&offset, LineHeight / 2);
      MoveDown(&chars, LineHeight / 2);
      MoveDown(&hex, LineHeight / 2);
    }
  }
  SelectObject(dc, old);
  return 1;
}

int16_t PrintPage(HDC dc, HWND hwnd, FileState* doc, uint16_t page) {
  int16_t width = static_cast<int16_t>(GetDeviceCaps(dc, HORZRES));
  int16_t height = static_cast<int16_t>(GetDeviceCaps(dc, VERTRES));
  if (StartPage(dc) <= 0) return WarnBox(hwnd, kCaption, "Can't open page %d for printing!", page);
  char text[300];
  wsprintf(text, "%s - %s", kCaption, doc->Path);
  // With a single face of the family the header is printed in the body font.
  HGDIOBJ old = SelectObject(dc, HeaderFont ? HeaderFont : BodyFont);
  RECT header = {0, 0, width, LineHeight};
  DrawText(dc, text, -1, &header, DT_SINGLELINE | DT_CENTER | DT_NOPREFIX);
  SelectObject(dc, old);

  uint32_t first = static_cast<uint32_t>(page - 1) * PRINT_RECORDS_PER_PAGE;
  uint32_t last = first + PRINT_RECORDS_PER_PAGE;
  if (last > doc->RecordCount) last = doc->RecordCount;
  int16_t y = RECORD_TOP;
  // A cancelled job prints nothing: the rest of the page is not read (the session may
  // have ended and the file been closed meanwhile).
  for (uint32_t record = first; record < last && !PrintCancelled; ++record) {
    if (!PrintRecord(dc, hwnd, doc, static_cast<uint16_t>(record), y)) {
      // The page is ended as it stands, so that the next copy begins on a page of its own.
      EndPage(dc);
      return 0;
    }
    y = static_cast<int16_t>(y + PRINT_ROWS * LineHeight + RECORD_GAP);
  }

  old = SelectObject(dc, BodyFont);
  wsprintf(text, "- Page %d -", page);
  RECT footer = {0, static_cast<int16_t>(height - 2 * LineHeight), width, height};
  DrawText(dc, text, -1, &footer, DT_SINGLELINE | DT_CENTER);
  SelectObject(dc, old);
  if (EndPage(dc) < 0 && !PrintCancelled)
    return WarnBox(hwnd, kCaption, "Can't close page %d after printing!", page);
  return 1;
}

BOOL CALLBACK PrintAbortProc(HDC dc, int) {
  if (!dc || PrintCancelled) return 0;
  MSG msg;
  while (!PrintCancelled && PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    // The quit message (the program is ending) ends the job as Cancel does, and is posted
    // again for the message loop: dispatched, it would be lost, and the program would
    // never end.
    if (msg.message == WM_QUIT) {
      CancelPrinting();
      PrintCancelled = 1;
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (CancelBox && IsDialogMessage(CancelBox, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return PrintCancelled ? 0 : 1;
}

void CancelPrinting(void) {
  if (CancelBox) {
    SendMessage(CancelBox, WM_COMMAND, IDCANCEL, 0);
  } else if (PrintSetup.hDC && !PrintCancelled) {
    // A job whose cancel box could not be made is cancelled all the same.
    PrintCancelled = 1;
    EnableWindow(PrintSetup.hwndOwner, TRUE);
  }
}

BOOL CALLBACK CancelBoxProc(HWND box, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      const FileState* doc = reinterpret_cast<const FileState*>(lp);
      SetWindowText(box, kCaption);
      SetItemFont(box, IDC_PRINTING_PATH, GetStockObject(ANSI_VAR_FONT));
      SetDlgItemText(box, IDC_PRINTING_PATH, doc->Path);
      SetItemFont(box, IDCANCEL, GetStockObject(ANSI_VAR_FONT));
      return 1;
    }
    case WM_COMMAND:
      if (wp != IDCANCEL) return 0;
      PrintCancelled = 1;
      EnableWindow(GetWindow(box, GW_OWNER), TRUE);
      DestroyWindow(box);
      // The handle is forgotten with the window, so that it is never taken for another.
      CancelBox = 0;
      return 1;
  }
  return 0;
}

int16_t PrintFile(HWND hwnd, FileState* doc) {
  int16_t result = 0;
  PrintCancelled = 0;
  uint16_t pages = static_cast<uint16_t>((static_cast<uint32_t>(doc->RecordCount) + 3) / 4);
  memset(&PrintSetup, 0, sizeof PrintSetup);
  PrintSetup.lStructSize = sizeof PrintSetup;
  PrintSetup.hwndOwner = hwnd;
  PrintSetup.Flags = PD_RETURNDC | PD_NOSELECTION;
  PrintSetup.nFromPage = 1;
  PrintSetup.nToPage = pages;
  PrintSetup.nMinPage = 1;
  PrintSetup.nMaxPage = pages;
  PrintSetup.nCopies = 1;
  HDC dc = 0;
  if (PrintDlg(&PrintSetup)) {
    dc = PrintSetup.hDC;
    if (MakePrintFonts(hwnd, dc)) {
      char name[256], document[300];
      if (!FileNameOf(doc->Path, name)) strcpy(name, doc->Path);
      wsprintf(document, "%s - %s", name, kCaption);
      DOCINFO info = {10, document, nullptr};
      CancelBox = CreateDialogParam(WapiState.Instance, MAKEINTRESOURCE(DLG_PRINTING), hwnd,
                                    CancelBoxProc, reinterpret_cast<LPARAM>(doc));
      EnableWindow(hwnd, FALSE);
      SetAbortProc(dc, PrintAbortProc);
      // A job the user called off before it began (the Print To File box cancelled) ends
      // as quietly as a cancelled Print dialog; any other refusal is a failure.
      int job = StartDoc(dc, &info);
      if (job == SP_USERABORT) {
        result = 0;
      } else if (job <= 0) {
        result = WarnBox(hwnd, kCaption, "Can't start the printer job!");
      } else {
        result = 1;
        for (uint16_t copy = 0; copy < PrintSetup.nCopies && !PrintCancelled; ++copy) {
          for (uint16_t page = PrintSetup.nFromPage; page <= PrintSetup.nToPage && !PrintCancelled;
               ++page) {
            if (!PrintPage(dc, hwnd, doc, page)) {
              result = 0;
              break;
            }
          }
        }
        if (EndDoc(dc) < 0) result = WarnBox(hwnd, kCaption, "Can't close the printer job!");
      }
    }
  }
  if (!PrintCancelled) {
    EnableWindow(hwnd, TRUE);
    if (CancelBox) DestroyWindow(CancelBox);
    CancelBox = 0;
  }
  if (HeaderFont) DeleteObject(HeaderFont);
  if (BodyFont) DeleteObject(BodyFont);
  HeaderFont = BodyFont = 0;
  if (dc) DeleteDC(dc);
  PrintSetup.hDC = 0;
  if (PrintSetup.hDevMode) GlobalFree(PrintSetup.hDevMode);
  if (PrintSetup.hDevNames) GlobalFree(PrintSetup.hDevNames);
  PrintSetup.hDevMode = PrintSetup.hDevNames = 0;
  return result;
}
