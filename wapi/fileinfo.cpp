// The File Information box: name, folder, size, access and last change of the open file.
// It only reads; nothing in the file or the editor changes.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "wapi/wapi.h"

// The handle for the dialog's initialisation; the creation parameter carries the path.
static HFILE InfoHandle;

// "Read / Write" needs this user's leave to read and write and a write permission bit
// on the file: a file with none (mode 0444) is write protected even for root, whom
// access() lets write anything, as the read-only attribute protects a file from anyone.
static const char* AccessText(const char* path) {
  struct stat st;
  if (access(path, R_OK | W_OK) == 0 && stat(path, &st) == 0 && (st.st_mode & 0222) != 0)
    return "Read / Write";
  if (access(path, R_OK) == 0) return "Read Only";
  return "Write Only";
}

static BOOL ShowFileInfo(HWND dialog, const char* path) {
  HFONT font = GetStockObject(ANSI_VAR_FONT);
  struct stat st;
  if (Win16FileStatus(InfoHandle, &st) != 0) {
    int error_number = errno;
    WarnBoxID(dialog, STR_FILEINFO_TITLE, STR_FILEINFO_ERROR, path, error_number);
    // The box stays, empty, until the user closes it; the focus is put on OK here.
    SetFocus(GetDlgItem(dialog, IDOK));
    return 0;
  }
  char text[256];
  if (!FileNameOf(path, text)) {
    strncpy(text, path, 255);
    text[255] = 0;
  }
  AnsiUpper(text);
  SetItemFont(dialog, IDC_INFO_NAME, font);
  SetItemFmt(dialog, IDC_INFO_NAME, "%s", text);

  if (!FileDirOf(path, text)) strcpy(text, "Unknown");
  AnsiUpper(text);
  SetItemFont(dialog, IDC_INFO_PATH, font);
  SetItemFmt(dialog, IDC_INFO_PATH, "%s", text);

  // Sizes are 32-bit; a file grown past that behind the program's back shows the most.
  uint32_t size = st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
  SizeText(size, text);
  SetItemFont(dialog, IDC_INFO_SIZE, font);
  SetItemFmt(dialog, IDC_INFO_SIZE, "%s Bytes (%lu)", text, size);

  strcpy(text, AccessText(path));
  SetItemFont(dialog, IDC_INFO_MODE, font);
  SetItemFmt(dialog, IDC_INFO_MODE, "%s Access", text);

  time_t written = st.st_mtime;
  SetItemFont(dialog, IDC_INFO_MODIFIED, font);
  SetItemFmt(dialog, IDC_INFO_MODIFIED, "%s", DateTimeText(&written, nullptr));

  SetItemFont(dialog, IDOK, font);
  return 1;
}

static BOOL CALLBACK FileInfoDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      return ShowFileInfo(dialog, reinterpret_cast<const char*>(lp));
    case WM_COMMAND:
      if (wp == IDOK || wp == IDCANCEL) {
        EndDialog(dialog, 1);
        return 1;
      }
      return 0;
  }
  return 0;
}

int16_t FileInfoBox(HWND owner, HFILE file, const char* path) {
  InfoHandle = file;
  DialogBoxParam(WapiState.Instance, MAKEINTRESOURCE(DLG_FILEINFO), owner, FileInfoDlgProc,
                 reinterpret_cast<LPARAM>(path ? path : ""));
  return 1;
}
