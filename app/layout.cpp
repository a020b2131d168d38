// The main window's layout: the toolbar of owner-drawn picture buttons, the record
// scroll bar and the info fields, built when the window is created.
#include "app/app.h"
#include "view/view.h"
#include "wapi/wapi.h"

// Builds the main window's controls while WM_CREATE is handled, then draws the toolbar buttons on
// request. OnCreate first stores the shared Editor pointer, then makes the buttons and the info
// fields from two constant tables, with the scroll bar between them, and last opens the file named
// at start-up. A zero return from it makes MainWndProc call CloseApplication. Later WM_DRAWITEM
// and WM_MEASUREITEM reach the two button methods, and UpdateCommands enables or greys buttons
// through EnableItem.
typedef struct tagToolbarEntry {
  uint16_t Id;
  uint16_t Spacing;  // 0 follows directly, 1 a gap of 12, 2 a gap of 5, else the x itself
} ToolbarEntry;

// The row with Id 0 ends the table; CreateToolbar has no other stop.
static const ToolbarEntry Toolbar[] = {
    {TOOL_OPEN, 0},
    {TOOL_CLOSE, 0},
    {TOOL_SAVE, 0},
    {TOOL_PRINT, 1},
    {TOOL_INFO, 0},
    {TOOL_EDITHEX, 1},
    {TOOL_EDITSTRING, 0},
    {TOOL_STOP, 0},
    {TOOL_GOTO, 1},
    {TOOL_TOP, 1},
    {TOOL_PREVIOUS, 0},
    {TOOL_NEXT, 0},
    {TOOL_END, 0},
    {TOOL_FINDHEX, 1},
    {TOOL_FINDSTRING, 0},
    {TOOL_FINDNEXT, 0},
    {TOOL_OPTIONS, 1},
    {TOOL_ABOUT, 0},
    {0, 0},
};

typedef struct tagInfoField {
  int16_t Id;
  const char* Text;
  int16_t X, Y, Width, Height;
  DWORD Align;
} InfoField;

// Each right-aligned label ends 5 pixels before its value: "Record:" covers 11 to 56 and its value
// starts at 61.
static const InfoField InfoFields[] = {
    {ID_RECORD_LABEL, "Record:", 11, 293, 45, 14, SS_RIGHT},
    {ID_RECORD, "", 61, 293, 80, 14, SS_LEFT},
    {ID_OFFSET_LABEL, "Offset:", 11, 308, 45, 14, SS_RIGHT},
    {ID_OFFSET, "", 61, 308, 80, 14, SS_LEFT},
    {ID_BINARY_LABEL, "Binary:", 11, 323, 45, 14, SS_RIGHT},
    {ID_BINARY, "", 61, 323, 80, 14, SS_LEFT},
    {ID_FILE_LABEL, "File:", 170, 293, 40, 14, SS_RIGHT},
    {ID_FILE, "", 215, 293, 360, 14, SS_LEFT},
    {ID_SIZE_LABEL, "Size:", 170, 308, 40, 14, SS_RIGHT},
    {ID_SIZE, "", 215, 308, 360, 14, SS_LEFT},
    {ID_MODE_LABEL, "Mode:", 170, 323, 40, 14, SS_RIGHT},
    {ID_MODE, "", 215, 323, 360, 14, SS_LEFT},
};

// Places buttons from left to right, x being the next free position. The first three stand at 10,
// 34 and 58; that leaves x at 82, and the gap of 12 puts Print at 94.
static int16_t CreateToolbar(HWND hwnd, const ToolbarEntry* table) {
  int16_t x = 10;
  for (const ToolbarEntry* e = table; e->Id != 0; ++e) {
    if (e->Spacing == 1)
      x += 12;
    else if (e->Spacing == 2)
      x += 5;
    else if (e->Spacing != 0)
      x = static_cast<int16_t>(e->Spacing);
    HWND button = CreateWindow("Button", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, x, 3, 24, 22,
                               hwnd, e->Id, WapiState.Instance, nullptr);
    if (!button) return ErrorBoxID(ERR_TOOLBUTTON, static_cast<int>(e->Id));
    x += 24;
  }
  return 1;
}

int16_t OnCreate(HWND hwnd, CREATESTRUCT* create) {
  // Must come first: UpdateCommands below, and CloseApplication after a failure, read through
  // Editor.
  Editor = static_cast<EditorState*>(create->lpCreateParams);
  EditMode = EDIT_NONE;
  LowNibble = 0;
  GetClientRect(hwnd, &ViewRect);
  // The buttons end at y 25 (3 + 22), so the view starts 3 pixels below them.
  ViewRect.top = 28;
  if (!CreateToolbar(hwnd, Toolbar)) return 0;
  RecordScroll = CreateWindow("ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_VERT | SBS_LEFTALIGN,
                              585, 42, 16, 238, hwnd, ID_RECORDSCROLL, WapiState.Instance, nullptr);
  if (!RecordScroll) {
    UpdateCommands(hwnd, 0);
    return ErrorBox("Can't create %s child window (ID:%d)", "Bytana", ID_RECORDSCROLL);
  }
  SetScrollRange(RecordScroll, SB_CTL, 0, 0, TRUE);
  SetScrollPos(RecordScroll, SB_CTL, 0, TRUE);
  for (const InfoField& f : InfoFields) {
    HWND field = CreateWindow("Static", f.Text, WS_CHILD | WS_VISIBLE | f.Align, f.X, f.Y, f.Width,
                              f.Height, hwnd, f.Id, WapiState.Instance, nullptr);
    if (!field) {
      UpdateCommands(hwnd, 0);
      return ErrorBox("Can't create %s child window (ID:%d)", "Bytana", f.Id);
    }
    SetWndFont(field, GetStockObject(ANSI_VAR_FONT));
  }
  // Files dropped on the window from the desktop's file manager are opened (WM_DROPFILES).
  DragAcceptFiles(hwnd, TRUE);
  // InitSession has already filled Path, or left it empty when no file was given. A zero result
  // from OpenSession leaves the file commands disabled.
  if (Editor->Doc.Path[0])
    UpdateCommands(hwnd, OpenSession(hwnd, &Editor->Doc));
  else
    UpdateCommands(hwnd, 0);
  return 1;
}

int16_t DrawToolButton(uint16_t id, const DRAWITEMSTRUCT* draw) {
  RECT at = draw->rcItem;
  switch (draw->itemAction) {
    case ODA_DRAWENTIRE:
      draw_picture(draw->hDC, IsWindowEnabled(draw->hwndItem) ? id : id + PIC_DISABLED, &at);
      break;
    case ODA_SELECT:
    case ODA_FOCUS:
      // The states can overlap, and the last picture drawn stays on top: pressed covers disabled,
      // which covers normal.
      if (draw->itemState & ODS_FOCUS) draw_picture(draw->hDC, id, &at);
      if (draw->itemState & ODS_DISABLED) draw_picture(draw->hDC, id + PIC_DISABLED, &at);
      if (draw->itemState & ODS_SELECTED) draw_picture(draw->hDC, id + PIC_PRESSED, &at);
      break;
  }
  return 1;
}

// The buttons get their 24 by 22 size in CreateToolbar, so none is given here.
int16_t MeasureToolButton(uint16_t id, MEASUREITEMSTRUCT* measure) {
  measure->CtlType = ODT_BUTTON;
  measure->CtlID = id;
  measure->itemID = 0;
  measure->itemWidth = 0;
  measure->itemHeight = 0;
  measure->itemData = 0;
  return 1;
}

// An id without a control is passed over silently.
void EnableItem(HWND hwnd, int16_t id, int16_t flag) {
  HWND item = GetDlgItem(hwnd, id);
  if (item) EnableWindow(item, flag != 0);
}
