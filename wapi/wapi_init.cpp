// Library start and end, and the small helpers every part of the program shares.
#include <cstring>

#include "wapi/wapi.h"

WAPISTATE WapiState;
char ModulePath[256];
char SettingsPath[256];
char HelpPath[256];
PRINTDLG PrintSetup;

// The settings and help files sit beside the program file, named after it. On Linux the
// program file has no extension, so the stem is the whole path then. Paths keep their
// case: the file system tells upper from lower case. A path that does not fit in 255
// bytes is never cut (a cut path names another file, in another folder): out is left
// empty and 0 returned.
static int16_t DerivePath(char* out, const char* module, const char* extension) {
  char stem[4096];
  out[0] = 0;
  if (strlen(module) >= sizeof stem) return 0;
  if (!FileStemOf(module, stem)) strcpy(stem, module);
  if (stem[0] == 0 || strlen(stem) + strlen(extension) > 255) return 0;
  strcpy(out, stem);
  strcat(out, extension);
  return 1;
}

int16_t InitWAPI(HINSTANCE instance) {
  char module[4096];
  WapiState.Instance = instance;
  int length = GetModuleFileName(instance, module, sizeof module);
  if (length <= 0 || length >= static_cast<int>(sizeof module) - 1) module[0] = 0;
  ModulePath[0] = 0;
  if (strlen(module) < sizeof ModulePath) strcpy(ModulePath, module);
  // Settings whose path beside the program does not fit live in the per-user store: a
  // bare file name is kept in the system folder. Help then has no file of its own.
  if (!DerivePath(SettingsPath, module, ".ini")) strcpy(SettingsPath, "bytana.ini");
  DerivePath(HelpPath, module, ".hlp");
  // The help file beside the program, or where the system keeps the program's files once
  // it is installed: the search names the file it found.
  OFSTRUCT found;
  if (HelpPath[0] != 0 && OpenFile(HelpPath, &found, OF_READ | OF_EXIST | OF_SEARCH) == HFILE_ERROR)
    HelpPath[0] = 0;
  // A name of 127 bytes may have been cut to fit the record: the file then stood at the
  // path given, which stays.
  else if (HelpPath[0] != 0 && strlen(found.szPathName) < sizeof found.szPathName - 1)
    strcpy(HelpPath, found.szPathName);
  WapiState.TextColor = RGB(0, 0, 0);
  WapiState.BackColor = RGB(0xC0, 0xC0, 0xC0);
  WapiState.GreyBrush = CreateSolidBrush(RGB(0xC0, 0xC0, 0xC0));
  GetClientRect(GetDesktopWindow(), &WapiState.DesktopRect);
  memset(&PrintSetup, 0, sizeof PrintSetup);
  Ctl3dRegister(instance);
  Ctl3dAutoSubclass(instance);
  return 1;
}

int16_t ExitWAPI(void) {
  Ctl3dUnregister(WapiState.Instance);
  if (WapiState.GreyBrush) DeleteObject(WapiState.GreyBrush);
  WapiState.GreyBrush = 0;
  return 1;
}

int16_t FileExists(const char* path) {
  OFSTRUCT info;
  HFILE file = OpenFile(path, &info, OF_READ);
  if (file == HFILE_ERROR) return 0;
  _lclose(file);
  return 1;
}

// The stem is the path without the extension of its file name. A dot in a folder name
// is not an extension: /home/me/.local/bin/bytana has none.
char* FileStemOf(const char* path, char* out) {
  if (!path || !out) return nullptr;
  const char* dot = strrchr(path, '.');
  const char* slash = strrchr(path, '/');
  if (!dot || (slash && dot < slash) || dot == (slash ? slash + 1 : path)) return nullptr;
  size_t n = static_cast<size_t>(dot - path);
  memcpy(out, path, n);
  out[n] = 0;
  return out;
}

// Waits by the tick count, without handling messages, giving the processor away between
// reads. The elapsed time is compared, not the end time, so a tick count that wraps
// during the wait does not cut it short.
void Delay(uint32_t seconds) {
  DWORD start = GetTickCount();
  DWORD wait = seconds * 1000u;
  while (static_cast<DWORD>(GetTickCount() - start) < wait) Yield();
}

uint16_t PointsToPixels(HDC dc, uint16_t points) {
  long ppi = GetDeviceCaps(dc, LOGPIXELSY);
  return static_cast<uint16_t>((ppi * points) / 72);
}
