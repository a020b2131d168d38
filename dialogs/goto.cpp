// The Goto Record dialog: the user types a record number in hexadecimal or in decimal.
// The dialog works on a copy of the FileState and hands back only its CurrentRecord.
#include <cstring>

#include "dialogs/dialogs.h"
#include "dialogs/record_number.h"
#include "wapi/wapi.h"

// The chosen base lasts for the run (1 hexadecimal, 0 decimal); a click on either button
// is kept even when the dialog is then cancelled.
int16_t GotoInHex = 0;

static FileState Working;

// A number beyond any record that the last base switch carried across; Found is 0 while
// the working copy's CurrentRecord is the number in force. A refusal shows this number
// again, as the switch showed it, so that an entry the user abandoned before the switch
// never comes back (and a second Enter never goes there).
static RecordEntry Carried;

static const char* NumberFormat(void) {
  return GotoInHex ? "%X" : "%d";
}

static void ShowWorkingRecord(HWND dialog) {
  char number[RECORD_NUMBER_TEXT];
  if (Carried.Found)
    SetDlgItemText(dialog, IDC_GOTO_NUMBER, RecordEntryText(&Carried, GotoInHex, number));
  else
    SetItemFmt(dialog, IDC_GOTO_NUMBER, NumberFormat(), static_cast<int>(Working.CurrentRecord));
}

static void ReadField(HWND dialog, RecordEntry* entry, char* text) {
  GetDlgItemText(dialog, IDC_GOTO_NUMBER, text, RECORD_FIELD_MAX + 1);
  ReadRecordEntry(text, GotoInHex, entry);
}

// A click on Hex or Decimal reads the field in the base it was written in and writes the
// same number in the new one. A record number becomes the working copy's; any other
// number is kept whole and written across exactly, so that a base switch never changes
// what the field says (keeping only its low bits would turn 4294967322 into 1A). A field
// with no number shows the number in force again.
static void SwitchBase(HWND dialog, int16_t hex) {
  char text[RECORD_FIELD_MAX + 1];
  RecordEntry entry;
  ReadField(dialog, &entry, text);
  if (entry.Fits) {
    Working.CurrentRecord = entry.Value;
    Carried.Found = 0;
  } else if (entry.Found) {
    Carried = entry;
  }
  GotoInHex = hex;
  CheckRadioButton(dialog, IDC_GOTO_HEX, IDC_GOTO_DECIMAL, hex ? IDC_GOTO_HEX : IDC_GOTO_DECIMAL);
  ShowWorkingRecord(dialog);
}

// OK takes a record number of the file; anything else is refused with the range named,
// and the field shows the number in force again (the working record, or what the last
// base switch showed). An entry with no number is refused the
// same way, the box naming what was typed.
static BOOL Confirm(HWND dialog) {
  char text[RECORD_FIELD_MAX + 1], number[RECORD_NUMBER_TEXT];
  RecordEntry entry;
  GotoInHex = IsDlgButtonChecked(dialog, IDC_GOTO_HEX) ? 1 : 0;
  ReadField(dialog, &entry, text);
  int32_t last = static_cast<int32_t>(Working.RecordCount) - 1;
  if (entry.Fits && entry.Value <= last) {
    Working.CurrentRecord = entry.Value;
    EndDialog(dialog, 1);
    return 1;
  }
  if (entry.Found) {
    RecordEntryText(&entry, GotoInHex, number);
  } else {
    // What was typed, without the blanks around it.
    const char* from = text;
    while (*from == ' ' || (*from >= '\t' && *from <= '\r')) ++from;
    size_t n = strlen(from);
    while (n > 0 && (from[n - 1] == ' ' || (from[n - 1] >= '\t' && from[n - 1] <= '\r'))) --n;
    memcpy(number, from, n);
    number[n] = 0;
  }
  ShowWorkingRecord(dialog);
  if (GotoInHex)
    WarnBox(dialog, "Bad Record Number",
            "Invalid record number (%s)\r\rEnter a record number\rbetween 0 and 0x%X hexadecimal",
            number, static_cast<int>(last));
  else
    WarnBox(dialog, "Bad Record Number",
            "Invalid record number (%s)\r\rEnter a record number\rbetween 0 and %d decimal", number,
            static_cast<int>(last));
  return 1;
}

static BOOL CALLBACK GotoDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: {
      HFONT font = GetStockObject(ANSI_VAR_FONT);
      CheckDlgButton(dialog, IDC_GOTO_HEX, GotoInHex == 1);
      CheckDlgButton(dialog, IDC_GOTO_DECIMAL, GotoInHex == 0);
      SetItemFont(dialog, IDC_GOTO_NUMBER, font);
      // Typing stops where a number still converts to the other base within what is read,
      // so nothing in the field is ever silently left out.
      SendDlgItemMessage(dialog, IDC_GOTO_NUMBER, EM_LIMITTEXT, RECORD_TEXT_MAX, 0);
      ShowWorkingRecord(dialog);
      SetItemFont(dialog, IDOK, font);
      SetItemFont(dialog, IDCANCEL, font);
      return 1;
    }
    case WM_COMMAND:
      switch (wp) {
        case IDC_GOTO_HEX:
        case IDC_GOTO_DECIMAL:
          SwitchBase(dialog, wp == IDC_GOTO_HEX ? 1 : 0);
          return 0;
        case IDOK:
          return Confirm(dialog);
        case IDCANCEL:
          EndDialog(dialog, 0);
          return 1;
      }
      return 0;
  }
  return 0;
}

int16_t GotoDialog(HINSTANCE instance, HWND owner, FileState* doc) {
  Working = *doc;
  Carried.Found = 0;
  if (DialogBoxParam(instance, MAKEINTRESOURCE(DLG_GOTO), owner, GotoDlgProc,
                     reinterpret_cast<LPARAM>(doc)) <= 0)
    return 0;
  *doc = Working;
  return 1;
}
