// The message-box family and the string table's loader. Every box builds its text
// printf-style, closes the splash box, sounds the warning when asked for, and shows a
// task-modal message box. Error and warning boxes return 0, so that reporting a failure
// and returning it are one statement.
#include <cstring>

#include "wapi/wapi.h"

// Formats with the Windows formatter (an "l" argument is 32 bits wide, as the callers'
// texts expect) and cuts the result at 255 characters.
void FormatText(char* out, const char* format, va_list args) {
  char wide[1100];
  size_t n = static_cast<size_t>(wvsprintf(wide, format, args));
  if (n > 255) n = 255;
  memcpy(out, wide, n);
  out[n] = 0;
}

// Puts the name and failed call of a report on a line of their own: the first "): "
// becomes ")" and a paragraph break.
static void BreakAtCall(char* text) {
  char* at = strstr(text, "): ");
  if (at) {
    at[1] = '\r';
    at[2] = '\r';
  }
}

static int ShowBox(HWND owner, const char* text, const char* caption, UINT flags) {
  CloseSplash();
  if (WapiState.Warnings) WarnBeep();
  return MessageBox(owner, text, caption, flags);
}

int16_t WarnBeep(void) {
  MessageBeep(MB_ICONASTERISK);
  return 0;
}

int16_t GetString(char* buffer, uint16_t id) {
  if (LoadString(WapiState.Instance, id, buffer, 255) >= 1) return 1;
  return ErrorBox("GetString(LoadString): Cannot load string resource (ID:%u)", id);
}

int16_t ErrorBox(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  FormatText(text, format, args);
  va_end(args);
  BreakAtCall(text);
  ShowBox(WapiState.MainWindow, text, "Error", MB_TASKMODAL | MB_ICONSTOP);
  return 0;
}

int16_t ErrorBoxID(uint16_t id, ...) {
  char format[256], text[256];
  if (!GetString(format, id)) return 0;
  va_list args;
  va_start(args, id);
  FormatText(text, format, args);
  va_end(args);
  BreakAtCall(text);
  ShowBox(WapiState.MainWindow, text, "Error", MB_TASKMODAL | MB_ICONSTOP);
  return 0;
}

int16_t WarnBox(HWND owner, const char* caption, const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  FormatText(text, format, args);
  va_end(args);
  ShowBox(owner, text, caption, MB_TASKMODAL | MB_ICONEXCLAMATION);
  return 0;
}

int16_t WarnBoxID(HWND owner, uint16_t caption_id, uint16_t format_id, ...) {
  char caption[256], format[256], text[256];
  if (!GetString(caption, caption_id)) return 0;
  if (!GetString(format, format_id)) return 0;
  va_list args;
  va_start(args, format_id);
  FormatText(text, format, args);
  va_end(args);
  ShowBox(owner, text, caption, MB_TASKMODAL | MB_ICONEXCLAMATION);
  return 0;
}

int16_t AskBox(HWND owner, int16_t yes_default, const char* caption, const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  FormatText(text, format, args);
  va_end(args);
  UINT flags = MB_TASKMODAL | MB_ICONQUESTION | MB_YESNO | (yes_default ? 0 : MB_DEFBUTTON2);
  return ShowBox(owner, text, caption, flags) == IDYES ? 1 : 0;
}

int16_t AskRevert(HWND owner, const char* file_name) {
  char name[256], text[512];
  strncpy(name, file_name ? file_name : "", 255);
  name[255] = 0;
  AnsiUpper(name);
  wsprintf(text, "The file %s has been edited.\r\rWould you like to discard the changes?", name);
  UINT flags = MB_TASKMODAL | MB_DEFBUTTON2 | MB_ICONQUESTION | MB_OKCANCEL;
  return ShowBox(owner, text, "Revert to Saved", flags) == IDOK ? 1 : 0;
}

void SetTitleID(HWND hwnd, uint16_t id, ...) {
  char format[256], text[256];
  if (!GetString(format, id)) return;
  va_list args;
  va_start(args, id);
  FormatText(text, format, args);
  va_end(args);
  SetWindowText(hwnd, text);
}
