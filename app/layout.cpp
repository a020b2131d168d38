// The main window's layout: built when the window is created.
#include "app/app.h"
#include "wapi/wapi.h"

int16_t OnCreate(HWND hwnd, CREATESTRUCT* create) {
  Editor = static_cast<EditorState*>(create->lpCreateParams);
  EditMode = EDIT_NONE;
  LowNibble = 0;
  GetClientRect(hwnd, &ViewRect);
  ViewRect.top = 28;
  UpdateCommands(hwnd, 0);
  return 1;
}

void EnableItem(HWND hwnd, int16_t id, int16_t flag) {
  HWND item = GetDlgItem(hwnd, id);
  if (item) EnableWindow(item, flag != 0);
}
