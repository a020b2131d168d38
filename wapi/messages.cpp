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

// The one body of the formatted boxes: the text from the format and the caller's
// arguments, a report's failed call on a line of its own when asked for, then the box.
static int ShowFormatted(HWND owner, const char* caption, UINT flags, int break_at_call,
                         const char* format, va_list args) {
  char text[256];
  FormatText(text, format, args);
  if (break_at_call) BreakAtCall(text);
  return ShowBox(owner, text, caption, flags);
}

int16_t ErrorBox(const char* format, ...) {
  va_list args;
  va_start(args, format);
  ShowFormatted(WapiState.MainWindow, "Error", MB_TASKMODAL | MB_ICONSTOP, 1, format, args);
  va_end(args);
  return 0;
}

// The string ids come as unsigned int, the promoted type, so that va_start may follow them.
int16_t ErrorBoxID(unsigned id, ...) {
  char format[256];
  if (!GetString(format, static_cast<uint16_t>(id))) return 0;
  va_list args;
  va_start(args, id);
  ShowFormatted(WapiState.MainWindow, "Error", MB_TASKMODAL | MB_ICONSTOP, 1, format, args);
  va_end(args);
  return 0;
}

int16_t WarnBox(HWND owner, const char* caption, const char* format, ...) {
  va_list args;
  va_start(args, format);
  ShowFormatted(owner, caption, MB_TASKMODAL | MB_ICONEXCLAMATION, 0, format, args);
  va_end(args);
  return 0;
}

int16_t WarnBoxID(HWND owner, unsigned caption_id, unsigned format_id, ...) {
  char caption[256], format[256];
  if (!GetString(caption, static_cast<uint16_t>(caption_id))) return 0;
  if (!GetString(format, static_cast<uint16_t>(format_id))) return 0;
  va_list args;
  va_start(args, format_id);
  ShowFormatted(owner, caption, MB_TASKMODAL | MB_ICONEXCLAMATION, 0, format, args);
  va_end(args);
  return 0;
}

int16_t AskBox(HWND owner, int16_t yes_default, const char* caption, const char* format, ...) {
  UINT flags = MB_TASKMODAL | MB_ICONQUESTION | MB_YESNO | (yes_default ? 0 : MB_DEFBUTTON2);
  va_list args;
  va_start(args, format);
  int answer = ShowFormatted(owner, caption, flags, 0, format, args);
  va_end(args);
  return answer == IDYES ? 1 : 0;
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

void SetTitleID(HWND hwnd, unsigned id, ...) {
  char format[256], text[256];
  if (!GetString(format, static_cast<uint16_t>(id))) return;
  va_list args;
  va_start(args, id);
  FormatText(text, format, args);
  va_end(args);
  SetWindowText(hwnd, text);
}
