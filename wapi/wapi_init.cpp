// Library start and end, and the small helpers every part of the program shares.
#include <cstring>

#include "wapi/wapi.h"

WAPISTATE WapiState;
char ModulePath[256];
char SettingsPath[256];
char HelpPath[256];
BYTE PrintSetup[52];

// The settings and help files sit beside the program file, named after it. On Linux the
// program file has no extension, so the stem is the whole path then. Paths keep their
// case: the file system tells upper from lower case.
static void DerivePath(char* out, const char* extension) {
  char stem[256];
  if (!FileStemOf(ModulePath, stem)) strcpy(stem, ModulePath);
  size_t room = 255 - strlen(extension);
  stem[room < strlen(stem) ? room : strlen(stem)] = 0;
  strcpy(out, stem);
  strcat(out, extension);
}

int16_t InitWAPI(HINSTANCE instance) {
  WapiState.Instance = instance;
  GetModuleFileName(instance, ModulePath, sizeof ModulePath);
  DerivePath(SettingsPath, ".ini");
  DerivePath(HelpPath, ".hlp");
  if (!FileExists(HelpPath)) HelpPath[0] = 0;
  WapiState.TextColor = RGB(0, 0, 0);
  WapiState.BackColor = RGB(0xC0, 0xC0, 0xC0);
  WapiState.GreyBrush = CreateSolidBrush(RGB(0xC0, 0xC0, 0xC0));
  GetClientRect(GetDesktopWindow(), &WapiState.DesktopRect);
  memset(PrintSetup, 0, sizeof PrintSetup);
  Ctl3dRegister(instance);
  Ctl3dAutoSubclass(instance);
  return 1;
}

int16_t ExitWAPI(void) {
  Ctl3dUnregister(WapiState.Instance);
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

// Waits by the tick count, without handling messages. The elapsed time is compared, not
// the end time, so a tick count that wraps during the wait does not cut it short.
void Delay(uint32_t seconds) {
  DWORD start = GetTickCount();
  DWORD wait = seconds * 1000u;
  while (static_cast<DWORD>(GetTickCount() - start) < wait) {
  }
}

uint16_t PointsToPixels(HDC dc, uint16_t points) {
  long ppi = GetDeviceCaps(dc, LOGPIXELSY);
  return static_cast<uint16_t>((ppi * points) / 72);
}
