// The three-dimensional controls kit. The layer's controls and dialogs always have the
// grey three-dimensional look, so the kit only keeps the program's registration, which
// the tests can read, and repaints the task's windows when the system colours change.
#include "user/user_internal.h"
#include "user/user_state.h"

using win16::user::task;
using win16::user::TaskState;

BOOL Ctl3dRegister(HINSTANCE instance) {
  task().ctl3d_registered = instance;
  return TRUE;
}

BOOL Ctl3dAutoSubclass(HINSTANCE instance) {
  TaskState& t = task();
  t.ctl3d_auto_subclass = t.ctl3d_registered && t.ctl3d_registered == instance;
  return t.ctl3d_auto_subclass;
}

BOOL Ctl3dUnregister(HINSTANCE instance) {
  TaskState& t = task();
  if (instance != t.ctl3d_registered) return FALSE;
  t.ctl3d_registered = 0;
  t.ctl3d_auto_subclass = false;
  return TRUE;
}

BOOL Ctl3dColorChange(void) {
  InvalidateRect(0, nullptr, TRUE);
  return TRUE;
}

void SetDlgItemText(HWND dialog, int id, LPCSTR text) {
  SetWindowText(GetDlgItem(dialog, id), text);
}

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) {
    if (buffer && size > 0) buffer[0] = 0;
    return 0;
  }
  return GetWindowText(item, buffer, size);
}
