// The Find String and Find Hexadecimal dialogs. Each works on its own copy of the whole
// FileState and copies it back only on OK, so Cancel leaves the pattern, its kind and the
// options as they were. The two patterns are kept side by side: each dialog shows its own
// previous entry, and both share Search from Beginning of File.
#include <cstring>

#include "search/search.h"
#include "wapi/wapi.h"

static FileState StringCopy;  // the working copy of Find String
static FileState HexCopy;     // the working copy of Find Hexadecimal

void FormatHexPattern(const FileState* doc, char* text) {
  static const char Digits[] = "0123456789ABCDEF";
  uint16_t count = doc->SearchHexLen;
  if (count > 127) count = 127;  // two digits a byte and the terminator fill 256 bytes
  for (uint16_t i = 0; i < count; ++i) {
    text[2 * i] = Digits[doc->SearchHex[i] >> 4];
    text[2 * i + 1] = Digits[doc->SearchHex[i] & 15];
  }
  text[2 * count] = 0;
}

// The value of an upper-case hexadecimal digit, or -1. The field turns letters into
// capitals as they are typed or pasted, so lower-case letters never reach here from it.
static int16_t HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<int16_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<int16_t>(c - 'A' + 10);
  return -1;
}

int16_t ParseHexPattern(HWND dialog, FileState* doc, const char* text) {
  BYTE bytes[128];
  size_t length = strlen(text);
  if (length % 2 != 0)
    return WarnBox(dialog, "Invalid String Length", "Please enter hexadecimal digits in pairs!");
  // Only the field's limit keeps an entry short; a longer text is refused, not cut.
  if (length / 2 > sizeof bytes)
    return WarnBox(dialog, "Invalid String Length", "Please enter hexadecimal digits in pairs!");
  for (size_t i = 0; i < length; i += 2) {
    int16_t high = HexDigit(text[i]);
    if (high < 0)
      return WarnBox(dialog, "Invalid Character", "The character '%c' is not a hexadecimal digit!",
                     text[i]);
    int16_t low = HexDigit(text[i + 1]);
    if (low < 0)
      return WarnBox(dialog, "Invalid Character", "The character '%c' is not a hexadecimal digit!",
                     text[i + 1]);
    bytes[i / 2] = static_cast<BYTE>(high << 4 | low);
  }
  memcpy(doc->SearchHex, bytes, length / 2);
  doc->SearchHexLen = static_cast<uint16_t>(length / 2);
  return 1;
}

// The field and the buttons take the variable-pitch system font; the labels and check
// boxes keep the dialog's own.
static void SetFindFonts(HWND dialog) {
  HFONT font = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
  SetItemFont(dialog, IDC_FIND_TEXT, font);
  SetItemFont(dialog, IDOK, font);
  SetItemFont(dialog, IDCANCEL, font);
}

static int16_t CheckFindString(HWND dialog) {
  char text[256];
  GetDlgItemText(dialog, IDC_FIND_TEXT, text, SEARCH_TEXT_LIMIT);
  if (text[0] == 0) {
    SetDlgItemText(dialog, IDC_FIND_TEXT, StringCopy.SearchText);
    return WarnBox(dialog, "Empty Search String", "You must enter a search string!");
  }
  strcpy(StringCopy.SearchText, text);
  StringCopy.FromBeginning = IsDlgButtonChecked(dialog, IDC_FIND_FROMSTART) ? 1 : 0;
  StringCopy.IgnoreCase = IsDlgButtonChecked(dialog, IDC_FIND_IGNORECASE) ? 1 : 0;
  StringCopy.SearchTextLen = static_cast<uint16_t>(strlen(text));
  StringCopy.SearchKind = SEARCH_STRING;
  return 1;
}

static int16_t CheckFindHex(HWND dialog) {
  char text[256], previous[256];
  GetDlgItemText(dialog, IDC_FIND_TEXT, text, SEARCH_HEX_LIMIT);
  FormatHexPattern(&HexCopy, previous);
  if (text[0] == 0) {
    SetDlgItemText(dialog, IDC_FIND_TEXT, previous);
    return WarnBox(dialog, "Empty Search String", "Please enter a hexadecimal search string!");
  }
  if (!ParseHexPattern(dialog, &HexCopy, text)) {
    // Refilled after the box: the user sees what was wrong while the box is up.
    SetDlgItemText(dialog, IDC_FIND_TEXT, previous);
    return 0;
  }
  HexCopy.FromBeginning = IsDlgButtonChecked(dialog, IDC_FIND_FROMSTART) ? 1 : 0;
  HexCopy.SearchKind = SEARCH_HEX;
  return 1;
}

static BOOL CALLBACK FindStringDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      SetFindFonts(dialog);
      SetDlgItemText(dialog, IDC_FIND_TEXT, StringCopy.SearchText);
      CheckDlgButton(dialog, IDC_FIND_FROMSTART, StringCopy.FromBeginning != 0);
      CheckDlgButton(dialog, IDC_FIND_IGNORECASE, StringCopy.IgnoreCase != 0);
      return 1;
    case WM_COMMAND:
      if (wp == IDOK) {
        if (CheckFindString(dialog)) EndDialog(dialog, 1);
        return 1;
      }
      if (wp == IDCANCEL) {
        EndDialog(dialog, 0);
        return 1;
      }
      return 0;
  }
  return 0;
}

static BOOL CALLBACK FindHexDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM) {
  char text[256];
  switch (msg) {
    case WM_INITDIALOG:
      SetFindFonts(dialog);
      FormatHexPattern(&HexCopy, text);
      SetDlgItemText(dialog, IDC_FIND_TEXT, text);
      CheckDlgButton(dialog, IDC_FIND_FROMSTART, HexCopy.FromBeginning != 0);
      return 1;
    case WM_COMMAND:
      if (wp == IDOK) {
        if (CheckFindHex(dialog)) EndDialog(dialog, 1);
        return 1;
      }
      if (wp == IDCANCEL) {
        EndDialog(dialog, 0);
        return 1;
      }
      return 0;
  }
  return 0;
}

// Runs one Find dialog on its working copy; on OK the copy replaces the FileState and the
// main window is repainted where the dialog stood.
static int16_t RunFindDialog(HWND hwnd, FileState* doc, FileState* copy, uint16_t dialog_id,
                             DLGPROC proc) {
  *copy = *doc;
  if (DialogBoxParam(WapiState.Instance, MAKEINTRESOURCE(dialog_id), hwnd, proc,
                     reinterpret_cast<LPARAM>(copy)) <= 0)
    return 0;
  *doc = *copy;
  InvalidateRect(hwnd, nullptr, FALSE);
  return 1;
}

int16_t FindStringDialog(HWND hwnd, FileState* doc) {
  return RunFindDialog(hwnd, doc, &StringCopy, DLG_FINDSTRING, FindStringDlgProc);
}

int16_t FindHexDialog(HWND hwnd, FileState* doc) {
  return RunFindDialog(hwnd, doc, &HexCopy, DLG_FINDHEX, FindHexDlgProc);
}
