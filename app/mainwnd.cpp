// The main window procedure, the command router and the enabled state of every command.
#include "app/app.h"
#include "print/print.h"
#include "search/search.h"
#include "view/view.h"
#include "wapi/wapi.h"

EditorState* Editor = nullptr;

static void ResetEditing(void) {
  EditMode = EDIT_NONE;
  LowNibble = 0;
}

// Find Hex, Find String and Find Next: a changed record is offered for saving first (a
// failed save ends the command), editing ends, and the search runs after a confirmed
// dialog or, for Find Next, at once with the stored pattern.
static void FindCommand(HWND hwnd, uint16_t id, FileState* doc) {
  if (doc->FileHandle == 0 || !SaveIfChanged(hwnd, doc)) return;
  int16_t was_editing = EditMode != EDIT_NONE;
  ResetEditing();
  if (was_editing) {
    // The red outline and the Stop command go now, also when the dialog is cancelled.
    UpdateCommands(hwnd, 1);
    MoveCursor(hwnd, doc->Cursor);
  }
  if (id == CMD_FINDNEXT) {
    if (doc->SearchKind != SEARCH_NONE) SearchFile(hwnd, doc, 0);
  } else if (id == CMD_FINDHEX ? FindHexDialog(hwnd, doc) : FindStringDialog(hwnd, doc)) {
    SearchFile(hwnd, doc, 1);
  }
}

// A toolbar button takes the focus when clicked; after a dialog that changed nothing the
// focus goes back to the main window, so that the keys move the cursor again.
static void FocusMainWindow(HWND hwnd) {
  if (GetActiveWindow() == hwnd) SetFocus(hwnd);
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
      // A print job under way is cancelled first, as its Cancel button cancels it: the
      // old output stays and nothing half-printed is left.
      CancelPrinting();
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
    case WM_DROPFILES:
      if (Editor && OpenDroppedFile(hwnd, static_cast<HDROP>(wp), &Editor->Doc))
        UpdateCommands(hwnd, 1);
      return 0;
    case WM_LBUTTONDOWN:
      OnGridClick(hwnd, static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp)),
                  &Editor->Doc);
      return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

void OnCommand(HWND hwnd, UINT msg, WPARAM id, LPARAM lp, FileState* doc) {
  // A toolbar button sends its command's id + TOOL_BASE: it is the same command.
  if (id > TOOL_BASE + CMD_FIRST - 1 && id <= TOOL_BASE + CMD_LAST) id -= TOOL_BASE;
  switch (id) {
    case CMD_OPEN:
      if (OpenCommand(hwnd, doc)) UpdateCommands(hwnd, 1);
      return;
    case CMD_CLOSE:
      if (CloseSession(hwnd, doc)) UpdateCommands(hwnd, 0);
      return;
    case CMD_SAVE:
      WriteBlock(hwnd, doc);
      return;
    case CMD_REVERT:
      // A record that could not be read has no changes to discard: Revert simply reads it
      // again.
      if (doc->NotRead || AskRevert(hwnd, doc->Path)) {
        ResetEditing();
        ReadBlock(hwnd, doc);
        UpdateCommands(hwnd, 1);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return;
    case CMD_OPTIONS:
      OptionsDialog(hwnd, Editor, SettingsPath);
      return;
    case CMD_EXIT:
      SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      return;
    case CMD_EDITHEX:
    case CMD_EDITSTRING: {
      uint16_t mode = (id == CMD_EDITHEX) ? EDIT_HEX : EDIT_STRING;
      if (doc->FileHandle != 0 && !doc->NotRead && EditMode != mode) {
        EditMode = mode;
        LowNibble = 0;
        UpdateCommands(hwnd, 1);
      }
      MoveCursor(hwnd, doc->Cursor);
      return;
    }
    case CMD_STOP:
      ResetEditing();
      UpdateCommands(hwnd, 1);
      MoveCursor(hwnd, doc->Cursor);
      return;
    case CMD_TOP:
      ShowTopRecord(hwnd, doc);
      return;
    case CMD_PREVIOUS:
      ShowPreviousRecord(hwnd, doc);
      return;
    case CMD_NEXT:
      ShowNextRecord(hwnd, doc);
      return;
    case CMD_END:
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
      ShowSplash();
      return;
    case CMD_PRINT:
      // The record is offered for saving and editing ends before the file is printed.
      if (doc->FileHandle != 0 && SaveIfChanged(hwnd, doc)) {
        ResetEditing();
        UpdateCommands(hwnd, 1);
        MoveCursor(hwnd, doc->Cursor);
        PrintFile(hwnd, doc);
      }
      return;
    case CMD_GOTO:
      // The cursor keeps its byte index in the new record; a cancelled dialog leaves the
      // edit mode as it was.
      if (doc->FileHandle == 0 || !SaveIfChanged(hwnd, doc)) return;
      if (!GotoDialog(WapiState.Instance, hwnd, doc)) {
        FocusMainWindow(hwnd);
        return;
      }
      SetScrollPos(RecordScroll, SB_CTL, doc->CurrentRecord, TRUE);
      ReadBlock(hwnd, doc);
      InvalidateRect(hwnd, nullptr, FALSE);
      LowNibble = 0;
      EditMode = EDIT_NONE;
      UpdateCommands(hwnd, 1);
      return;
    case CMD_FINDHEX:
    case CMD_FINDSTRING:
    case CMD_FINDNEXT:
      FindCommand(hwnd, static_cast<uint16_t>(id), doc);
      return;
    case CMD_INFO:
      if (doc->FileHandle != 0) FileInfoBox(hwnd, doc->FileHandle, doc->Path);
      FocusMainWindow(hwnd);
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
  // A record that could not be read cannot be edited; Revert then reads it again.
  int16_t not_read = open && doc.NotRead;
  int16_t writable = open && doc.Writable && !not_read;
  int16_t changed = writable && doc.Modified;
  int16_t not_first = open && doc.CurrentRecord != 0;
  int16_t not_last = open && static_cast<int32_t>(static_cast<uint16_t>(doc.CurrentRecord)) <
                                 static_cast<int32_t>(doc.RecordCount) - 1;
  int16_t have_help = HelpPath[0] != 0;
  const CommandRule rules[] = {
      {CMD_OPEN, TOOL_OPEN, 1},
      {CMD_CLOSE, TOOL_CLOSE, open},
      {CMD_INFO, TOOL_INFO, open},
      {CMD_SAVE, TOOL_SAVE, changed},
      {CMD_REVERT, 0, static_cast<int16_t>(changed || not_read)},
      {CMD_PRINT, TOOL_PRINT, open},
      {CMD_OPTIONS, TOOL_OPTIONS, 1},
      {CMD_EXIT, 0, 1},
      {CMD_GOTO, TOOL_GOTO, open},
      {CMD_TOP, TOOL_TOP, not_first},
      {CMD_PREVIOUS, TOOL_PREVIOUS, not_first},
      {CMD_NEXT, TOOL_NEXT, not_last},
      {CMD_END, TOOL_END, not_last},
      {CMD_FINDHEX, TOOL_FINDHEX, open},
      {CMD_FINDSTRING, TOOL_FINDSTRING, open},
      {CMD_FINDNEXT, TOOL_FINDNEXT, static_cast<int16_t>(open && doc.SearchKind != SEARCH_NONE)},
      {CMD_ABOUT, TOOL_ABOUT, 1},
      {CMD_TOPMOST, 0, 1},
      {CMD_EDITHEX, TOOL_EDITHEX, writable},
      {CMD_EDITSTRING, TOOL_EDITSTRING, writable},
      {CMD_STOP, TOOL_STOP, static_cast<int16_t>(writable && EditMode != EDIT_NONE)},
      // Contents and Search need the help file; without one only How to Use Help works.
      {CMD_CONTENTS, 0, have_help},
      {CMD_SEARCHHELP, 0, have_help},
      {CMD_HELPONHELP, 0, 1},
  };
  for (const CommandRule& rule : rules) {
    EnableMenuItem(menu, rule.MenuId, rule.Enabled ? MF_ENABLED : MF_GRAYED);
    if (rule.MenuId == CMD_TOPMOST)
      CheckMenuItem(menu, CMD_TOPMOST, Editor->TopMost ? MF_CHECKED : MF_UNCHECKED);
    if (rule.MenuId == CMD_EDITHEX)
      CheckMenuItem(menu, CMD_EDITHEX,
                    writable && EditMode == EDIT_HEX ? MF_CHECKED : MF_UNCHECKED);
    if (rule.MenuId == CMD_EDITSTRING)
      CheckMenuItem(menu, CMD_EDITSTRING,
                    writable && EditMode == EDIT_STRING ? MF_CHECKED : MF_UNCHECKED);
    if (rule.ButtonId) EnableItem(hwnd, static_cast<int16_t>(rule.ButtonId), rule.Enabled);
  }
  if (GetActiveWindow() == hwnd) SetFocus(hwnd);
}
