// The Options dialog: default to read-only, full file paths and warning sounds. It works
// on a copy of the whole EditorState and writes the settings file at once on OK.
#include "dialogs/dialogs.h"
#include "view/main_window.h"
#include "wapi/wapi.h"

// OptionsDialog fills this before the box opens. Clicks on the check boxes don't reach it; it
// changes only on Default or OK.
static EditorState Working;

// Runs at opening and again after Default, so the boxes are set from Working both times.
static void ShowOptions(HWND dialog) {
  CheckDlgButton(dialog, IDC_OPT_FULLNAME, Working.FullName != 0);
  CheckDlgButton(dialog, IDC_OPT_READONLY, Working.ReadOnly != 0);
  CheckDlgButton(dialog, IDC_OPT_WARNINGS, Working.Warnings != 0);
  // 1 and 2 are the values of IDOK and IDCANCEL.
  SetItemFont(dialog, 1, GetStockObject(ANSI_VAR_FONT));
  SetItemFont(dialog, 2, GetStockObject(ANSI_VAR_FONT));
  SetItemFont(dialog, IDC_OPT_DEFAULT, GetStockObject(ANSI_VAR_FONT));
}

static BOOL CALLBACK OptionsDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      ShowOptions(dialog);
      return 1;
    case WM_COMMAND:
      switch (wp) {
        case IDOK:
          // The boxes are read before EndDialog, while the controls still exist.
          Working.FullName = IsDlgButtonChecked(dialog, IDC_OPT_FULLNAME) ? 1 : 0;
          Working.ReadOnly = IsDlgButtonChecked(dialog, IDC_OPT_READONLY) ? 1 : 0;
          Working.Warnings = IsDlgButtonChecked(dialog, IDC_OPT_WARNINGS) ? 1 : 0;
          EndDialog(dialog, 1);
          return 1;
        case IDCANCEL:
          EndDialog(dialog, 0);
          return 1;
        case IDC_OPT_DEFAULT:
          // Only the working copy and the boxes change here, so Cancel still drops the defaults.
          Working.FullName = 1;
          Working.ReadOnly = 0;
          Working.Warnings = 1;
          ShowOptions(dialog);
          return 1;
      }
      return 0;
  }
  return 0;
}

int16_t OptionsDialog(HWND hwnd, EditorState* editor, const char* settings_path) {
  Working = *editor;
  // Cancel gives 0 and a box that can't be created gives -1; both leave the caller's state
  // untouched.
  if (DialogBoxParam(WapiState.Instance, MAKEINTRESOURCE(DLG_OPTIONS), hwnd, OptionsDlgProc,
                     reinterpret_cast<LPARAM>(&Working)) <= 0)
    return 0;
  *editor = Working;
  InvalidateRect(hwnd, nullptr, FALSE);
  // WapiState holds its own Warnings flag, which would otherwise keep the old choice.
  WapiState.Warnings = editor->Warnings;
  WriteSettings(settings_path, editor);
  return 1;
}
