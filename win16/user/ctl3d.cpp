// The three-dimensional controls kit. The layer's controls and dialogs always have the
// grey three-dimensional look, so the kit only keeps the program's registration, which
// the tests can read, and repaints the task's windows when the system colours change.
#include "user/user_internal.h"
#include "user/user_state.h"

namespace {
HINSTANCE g_registered = 0;
bool g_auto_subclass = false;
}  // namespace

BOOL Ctl3dRegister(HINSTANCE instance) {
  g_registered = instance;
  return TRUE;
}

BOOL Ctl3dAutoSubclass(HINSTANCE instance) {
  g_auto_subclass = g_registered && g_registered == instance;
  return g_auto_subclass;
}

BOOL Ctl3dUnregister(HINSTANCE instance) {
  if (instance != g_registered) return FALSE;
  g_registered = 0;
  g_auto_subclass = false;
  return TRUE;
}

BOOL Ctl3dColorChange(void) {
  InvalidateRect(0, nullptr, TRUE);
  return TRUE;
}

namespace win16::testing {
bool ctl3d_registered() { return g_registered != 0 && g_auto_subclass; }
}  // namespace win16::testing

void SetDlgItemText(HWND dialog, int id, LPCSTR text) { SetWindowText(GetDlgItem(dialog, id), text); }

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) {
    if (buffer && size > 0) buffer[0] = 0;
    return 0;
  }
  return GetWindowText(item, buffer, size);
}
