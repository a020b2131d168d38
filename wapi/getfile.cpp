// The Open dialog for one existing file, and the help commands.
#include <cstring>

#include "wapi/wapi.h"

// The filter entry the Open dialog shows first: the user's last confirmed choice.
static DWORD FilterIndex = 1;

int16_t GetFile(HWND owner, char* path, uint16_t filter_id, uint16_t title_id, int16_t* read_only) {
  char title[256], filter[256], folder[256], file[256];
  OPENFILENAME ofn;
  CloseSplash();
  if (title_id && !GetString(title, title_id)) title_id = 0;
  if (LoadString(WapiState.Instance, filter_id, filter, 256) <= 0)
    return ErrorBoxID(ERR_FILTERSTRING, "GetFile", filter_id);
  char separator = filter[strlen(filter) - 1];
  for (char* p = filter; *p; ++p)
    if (*p == separator) *p = 0;
  memset(folder, 0, sizeof folder);
  if (FileDirOf(path, folder) && strlen(folder) > 1) folder[strlen(folder) - 1] = 0;
  memset(file, 0, sizeof file);
  memset(&ofn, 0, sizeof ofn);
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter;
  ofn.nFilterIndex = FilterIndex;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.nMaxFileTitle = 256;
  ofn.lpstrInitialDir = folder[0] ? folder : nullptr;
  ofn.lpstrTitle = title_id ? title : nullptr;
  ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  if (!read_only) ofn.Flags |= OFN_HIDEREADONLY;
  else if (*read_only) ofn.Flags |= OFN_READONLY;
  if (!GetOpenFileName(&ofn)) return 0;
  // The chosen path keeps its case: the file system tells upper from lower case.
  strcpy(path, file);
  FilterIndex = ofn.nFilterIndex;
  if (read_only) *read_only = (ofn.Flags & OFN_READONLY) ? 1 : 0;
  return 1;
}

void usr_help(HWND hwnd, int16_t item, const char* keyword) {
  switch (item) {
    case 901:
      WinHelp(hwnd, HelpPath, HELP_CONTENTS, 0);
      break;
    case 902:
      WinHelp(hwnd, HelpPath, HELP_PARTIALKEY, reinterpret_cast<LPARAM>(keyword ? keyword : ""));
      break;
    case 903:
      WinHelp(hwnd, HelpPath, HELP_HELPONHELP, 0);
      break;
    default:
      ErrorBoxID(ERR_HELPITEM, "usr_help", item);
      break;
  }
}
