// The Open dialog for one existing file, and the help commands.
#include <cstring>

#include "wapi/wapi.h"

// The filter entry the Open dialog shows first: the user's last confirmed choice.
static DWORD FilterIndex = 1;

// Where a long path is shown in a box: its start and its end, each cut between whole
// UTF-8 characters, so that the user knows which path was meant.
static const char* ShortenPath(const char* path, char* out) {
  size_t n = strlen(path);
  if (n <= 100) return path;
  size_t head = 48, tail = n - 48;
  while (head > 0 && (static_cast<unsigned char>(path[head]) & 0xC0) == 0x80) --head;
  while (tail < n && (static_cast<unsigned char>(path[tail]) & 0xC0) == 0x80) ++tail;
  memcpy(out, path, head);
  strcpy(out + head, "...");
  strcpy(out + head + 3, path + tail);
  return out;
}

// A path longer than a file record holds is refused whole: a path cut short would name
// another file, or none, and that file would be opened and written in its place.
int16_t WarnPathTooLong(HWND owner, const char* path, size_t length) {
  char shown[128];
  return WarnBox(owner, "Open File",
                 "The path of the file is too long to open:\r'%s'\r\r"
                 "It is %u bytes long; a path may have at most %u.",
                 path ? ShortenPath(path, shown) : "", static_cast<unsigned>(length),
                 static_cast<unsigned>(MAX_PATH_LENGTH));
}

int16_t GetFile(HWND owner, char* path, uint16_t filter_id, uint16_t title_id, int16_t* read_only) {
  // The dialog may hand back a path longer than the caller's 256 bytes: it is taken into
  // a buffer that holds any path the system allows, and refused here if it does not fit.
  char title[256], filter[256], folder[256], file[4096];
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
  if (!read_only)
    ofn.Flags |= OFN_HIDEREADONLY;
  else if (*read_only)
    ofn.Flags |= OFN_READONLY;
  if (!GetOpenFileName(&ofn)) {
    if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) {
      uint16_t need;
      memcpy(&need, file, sizeof need);
      return WarnPathTooLong(owner, nullptr, need ? need - 1u : sizeof file);
    }
    return 0;
  }
  size_t length = strlen(file);
  if (length > MAX_PATH_LENGTH) return WarnPathTooLong(owner, file, length);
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
