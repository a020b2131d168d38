// The settings file: window position and options, read once at start-up and written at
// the end of a normal run and whenever the Options dialog is confirmed.
#include <cstdio>

#include "app/app.h"
#include "wapi/wapi.h"

// Settings travel between an EditorState and a profile file, with the position under DeskTop and
// the switches under Options. ReadSettings and WriteSettings spell the same section and key names
// separately, so a key must be renamed in both. Passing three nulls to the profile call flushes
// Windows' cached copy of the file, which is why both functions do it before and after their work.
int16_t FlushSettings(const char* path) {
  WritePrivateProfileString(nullptr, nullptr, nullptr, path);
  return 1;
}

// Any nonzero number reads as 1, so a hand-edited 5 still gives a clean flag; a missing key yields
// def, reduced to 0 or 1 as well.
int16_t ReadFlag(const char* section, const char* key, int16_t def, const char* path) {
  return GetPrivateProfileInt(section, key, def, path) != 0 ? 1 : 0;
}

void WriteFlag(const char* section, const char* key, int16_t flag, const char* path) {
  char text[8];
  snprintf(text, sizeof text, "%d", flag ? 1 : 0);
  WritePrivateProfileString(section, key, text, path);
}

void WriteNumber(const char* section, const char* key, uint16_t value, const char* path) {
  // The largest value, 65535, takes five digits and the terminator, so 8 bytes are enough.
  char text[8];
  snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
  WritePrivateProfileString(section, key, text, path);
}

void StampVersion(const char* key, const char* value) {
  // This call takes no path: the entry goes to the system-wide profile, not to the settings file.
  WriteProfileString("Quietwater Tools", key, value);
}

// A 16-bit number as WriteNumber writes it. A number beyond 16 bits was never written by
// the program (someone edited the file): it is read as the default, since the low bits
// the profile functions keep of it are a number nobody chose (a Top of 99999 would put
// the window 31,000 pixels above the screen, and be written back so).
static uint16_t ReadNumber(const char* section, const char* key, uint16_t def, const char* path) {
  char text[32];
  GetPrivateProfileString(section, key, "", text, sizeof text, path);
  uint32_t value = 0;
  for (const char* p = text[0] == '+' ? text + 1 : text; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + static_cast<uint32_t>(*p - '0');
    if (value > 0xFFFF) return def;
  }
  return static_cast<uint16_t>(GetPrivateProfileInt(section, key, def, path));
}

int16_t ReadSettings(const char* path, EditorState* editor) {
  if (!path || !editor) return 0;
  FlushSettings(path);
  editor->Top = static_cast<int16_t>(ReadNumber("DeskTop", "Top", 20, path));
  editor->Left = static_cast<int16_t>(ReadNumber("DeskTop", "Left", 10, path));
  editor->Show = ReadNumber("DeskTop", "Show", 1, path);
  editor->FullName = ReadFlag("Options", "FullName", 1, path);
  editor->ReadOnly = ReadFlag("Options", "ReadOnly", 0, path);
  editor->TopMost = ReadFlag("Options", "TopMost", 0, path);
  editor->Warnings = ReadFlag("Options", "Warnings", 1, path);
  FlushSettings(path);
  WapiState.Warnings = editor->Warnings;
  return 1;
}

int16_t WriteSettings(const char* path, EditorState* editor) {
  if (!path || !editor) return 0;
  StampVersion("Bytana for Windows", "v1.5");
  FlushSettings(path);
  // ReadSettings does not read the Application section back.
  WritePrivateProfileString("Application", "Program", "Bytana for Windows", path);
  WritePrivateProfileString("Application", "Version", "v1.5", path);
  WritePrivateProfileString("Application", "Author", "The Bytana developers", path);
  WritePrivateProfileString("Application", "Address", "Quietwater Tools, 12 Harbour Lane", path);
  WritePrivateProfileString("Application", "Post Office", "Box 1024, Port Ellen", path);
  WritePrivateProfileString("Application", "Telephone", "+44 1496 000 256", path);
  WritePrivateProfileString("Application", "CompuServe", "76543,210", path);
  WritePrivateProfileString("Application", "AOL", "BytanaHex", path);
  WriteNumber("DeskTop", "Top", static_cast<uint16_t>(editor->Top), path);
  WriteNumber("DeskTop", "Left", static_cast<uint16_t>(editor->Left), path);
  WriteNumber("DeskTop", "Show", editor->Show, path);
  WriteFlag("Options", "FullName", editor->FullName, path);
  WriteFlag("Options", "ReadOnly", editor->ReadOnly, path);
  WriteFlag("Options", "TopMost", editor->TopMost, path);
  WriteFlag("Options", "Warnings", editor->Warnings, path);
  FlushSettings(path);
  return 1;
}
