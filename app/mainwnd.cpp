// The main window procedure, the command router and the enabled state of every command.
#include "app/app.h"
#include "view/view.h"
#include "wapi/wapi.h"

EditorState* Editor = nullptr;

static void ResetEditing(void) {
  EditMode = EDIT_NONE;
  LowNibble = 0;
}

LRESULT CALLBACK MainWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      if (!OnCreate(hwnd, reinterpret_cast<CREATESTRUCT*>(lp))) CloseApplication(hwnd);
      return 0;
    case WM_DESTROY:
      CloseApplication(hwnd);
      return 0;
    case WM_PAINT:
      OnPaint(hwnd, &Editor->Doc);
      return 0;
    case WM_CLOSE:
      // A changed record is offered for saving while the window still stands: when the
      // user chose to save and the save failed, the window stays, so nothing is lost.
      if (Editor && !SaveIfChanged(hwnd, &Editor->Doc)) return 0;
      if (Editor) Editor->Doc.Modified = 0;  // answered: the record is not asked for again
      DestroyWindow(hwnd);
      return 0;
    case WM_QUERYENDSESSION:
      return CloseApplication(hwnd);
    case WM_SYSCOLORCHANGE:
      Ctl3dColorChange();
      return 0;
    case WM_CTLCOLOR:
      return CtlColor(hwnd, static_cast<HDC>(wp), HIWORD(lp));
    case WM_DRAWITEM:
      return DrawToolButton(wp, reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
    case WM_MEASUREITEM:
      return MeasureToolButton(wp, reinterpret_cast<MEASUREITEMSTRUCT*>(lp));
    case WM_KEYDOWN:
      OnCursorKey(hwnd, wp, &Editor->Doc);
      return 0;
    case WM_CHAR:
      OnEditChar(hwnd, static_cast<BYTE>(wp), &Editor->Doc);
      return 0;
    case WM_COMMAND:
      OnCommand(hwnd, msg, wp, lp, Editor ? &Editor->Doc : nullptr);
      return 0;
    case WM_VSCROLL:
      OnScroll(hwnd, wp, static_cast<int16_t>(LOWORD(lp)), &Editor->Doc);
      return 0;
    case WM_LBUTTONDOWN:
      OnGridClick(hwnd, static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp)), &Editor->Doc);
      return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

void OnCommand(HWND hwnd, UINT msg, WPARAM id, LPARAM lp, FileState* doc) {
  switch (id) {
    case CMD_OPEN:
    case 1000 + CMD_OPEN:
      if (OpenCommand(hwnd, doc)) UpdateCommands(hwnd, 1);
      return;
    case CMD_CLOSE:
    case 1000 + CMD_CLOSE:
      if (CloseSession(hwnd, doc)) UpdateCommands(hwnd, 0);
      return;
    case CMD_SAVE:
    case 1000 + CMD_SAVE:
      WriteBlock(hwnd, doc);
      return;
    case CMD_REVERT:
      if (AskRevert(hwnd, doc->Path)) {
        ResetEditing();
        ReadBlock(hwnd, doc);
        UpdateCommands(hwnd, 1);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return;
    case CMD_OPTIONS:
    case 1000 + CMD_OPTIONS:
      OptionsDialog(hwnd, Editor, SettingsPath);
      return;
    case CMD_EXIT:
      SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      return;
    case CMD_EDITHEX:
    case CMD_EDITSTRING:
    case 1000 + CMD_EDITHEX:
    case 1000 + CMD_EDITSTRING: {
      uint16_t mode = (id % 1000 == CMD_EDITHEX) ? EDIT_HEX : EDIT_STRING;
      if (doc->FileHandle != 0 && EditMode != mode) {
        EditMode = mode;
        LowNibble = 0;
        UpdateCommands(hwnd, 1);
      }
      MoveCursor(hwnd, doc->Cursor);
      return;
    }
    case CMD_STOP:
    case 1000 + CMD_STOP:
      ResetEditing();
      UpdateCommands(hwnd, 1);
      MoveCursor(hwnd, doc->Cursor);
      return;
    case CMD_TOP:
    case 1000 + CMD_TOP:
      ShowTopRecord(hwnd, doc);
      return;
    case CMD_PREVIOUS:
    case 1000 + CMD_PREVIOUS:
      ShowPreviousRecord(hwnd, doc);
      return;
    case CMD_NEXT:
    case 1000 + CMD_NEXT:
      ShowNextRecord(hwnd, doc);
      return;
    case CMD_END:
    case 1000 + CMD_END:
      ShowLastRecord(hwnd, doc);
      return;
    case CMD_TOPMOST:
      Editor->TopMost = !Editor->TopMost;
      SetTopMost(hwnd, Editor->TopMost);
      CheckMenuItem(GetMenu(hwnd), CMD_TOPMOST, Editor->TopMost ? MF_CHECKED : MF_UNCHECKED);
      return;
    case CMD_CONTENTS:
    case CMD_SEARCHHELP:
    case CMD_HELPONHELP:
      usr_help(hwnd, static_cast<int16_t>(id), nullptr);
      return;
    case CMD_ABOUT:
    case 1000 + CMD_ABOUT:
      ShowSplash();
      return;
    case CMD_PRINT:
    case 1000 + CMD_PRINT:
    case CMD_GOTO:
    case 1000 + CMD_GOTO:
    case CMD_FINDHEX:
    case 1000 + CMD_FINDHEX:
    case CMD_FINDSTRING:
    case 1000 + CMD_FINDSTRING:
    case CMD_FINDNEXT:
    case 1000 + CMD_FINDNEXT:
      // The record is offered for saving and editing ends; printing, going to a record and
      // searching come with their dialogs.
      if (doc->FileHandle != 0 && SaveIfChanged(hwnd, doc)) {
        ResetEditing();
        UpdateCommands(hwnd, 1);
        MoveCursor(hwnd, doc->Cursor);
      }
      return;
    case CMD_INFO:
    case 1000 + CMD_INFO:
      return;
  }
  DefWindowProc(hwnd, msg, id, lp);
}

// One row of the command table: the menu item, its toolbar button (0 for none), and the
// rule that enables both.
typedef struct tagCommandRule {
  uint16_t MenuId;
  uint16_t ButtonId;
  int16_t Enabled;
} CommandRule;

void UpdateCommands(HWND hwnd, int16_t file_open) {
  HMENU menu = GetMenu(hwnd);
  const FileState& doc = Editor->Doc;
  int16_t open = file_open != 0;
  int16_t writable = open && doc.Writable;
  int16_t changed = writable && doc.Modified;
  int16_t not_first = open && doc.CurrentRecord != 0;
  int16_t not_last = open && static_cast<int32_t>(static_cast<uint16_t>(doc.CurrentRecord)) <
                                 static_cast<int32_t>(doc.RecordCount) - 1;
  const CommandRule rules[] = {
      {CMD_OPEN, 1102, 1},
      {CMD_CLOSE, 1104, open},
      {CMD_INFO, 1103, open},
      {CMD_SAVE, 1110, changed},
      {CMD_REVERT, 0, changed},
      {CMD_PRINT, 1121, open},
      {CMD_OPTIONS, 1133, 1},
      {CMD_EXIT, 0, 1},
      {CMD_GOTO, 1310, open},
      {CMD_TOP, 1311, not_first},
      {CMD_PREVIOUS, 1312, not_first},
      {CMD_NEXT, 1313, not_last},
      {CMD_END, 1314, not_last},
      {CMD_FINDHEX, 1402, open},
      {CMD_FINDSTRING, 1403, open},
      {CMD_FINDNEXT, 1405, static_cast<int16_t>(open && doc.SearchKind != SEARCH_NONE)},
      {CMD_ABOUT, 1999, 1},
      {CMD_TOPMOST, 0, 1},
      {CMD_EDITHEX, 1230, writable},
      {CMD_EDITSTRING, 1231, writable},
      {CMD_STOP, 1240, static_cast<int16_t>(writable && EditMode != EDIT_NONE)},
      {CMD_CONTENTS, 0, 0},
      {CMD_SEARCHHELP, 0, 0},
      {CMD_HELPONHELP, 0, 1},
  };
  for (const CommandRule& rule : rules) {
    EnableMenuItem(menu, rule.MenuId, rule.Enabled ? MF_ENABLED : MF_GRAYED);
    if (rule.MenuId == CMD_TOPMOST)
      CheckMenuItem(menu, CMD_TOPMOST, Editor->TopMost ? MF_CHECKED : MF_UNCHECKED);
    if (rule.MenuId == CMD_EDITHEX)
      CheckMenuItem(menu, CMD_EDITHEX, writable && EditMode == EDIT_HEX ? MF_CHECKED : MF_UNCHECKED);
    if (rule.MenuId == CMD_EDITSTRING)
      CheckMenuItem(menu, CMD_EDITSTRING, writable && EditMode == EDIT_STRING ? MF_CHECKED : MF_UNCHECKED);
    if (rule.ButtonId) EnableItem(hwnd, static_cast<int16_t>(rule.ButtonId), rule.Enabled);
  }
  if (GetActiveWindow() == hwnd) SetFocus(hwnd);
}
