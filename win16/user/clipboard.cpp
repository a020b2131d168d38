// The clipboard: text only, kept by the desktop through the host.
//
// The Windows rules of use stay: one window at a time opens the clipboard, emptying it
// needs it open, and it holds text (CF_TEXT, which CF_OEMTEXT reads the same here, since
// the layer knows one character set). The text itself lives on the desktop's clipboard,
// so that what is copied in the program can be pasted in any other and back. The desktop
// speaks UTF-8 with lines ended by LF; the layer's text is cp1252 or UTF-8 by its one
// rule (kernel/cp1252.h) with lines ended by CR LF. Both ways are converted here, so that
// the host only carries the desktop's text.
#include "user/controls/controls.h"
#include "user/user_state.h"

namespace win16::user {
namespace {

std::string to_desktop_lines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

std::string to_windows_lines(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

std::string desktop_form(const std::string& text, text::Reading reading) {
  return to_desktop_lines(text::to_utf8(text, reading));
}

}  // namespace

void clipboard_set_text(const std::string& text, text::Reading reading) {
  host::current().set_clipboard_text(desktop_form(text, reading));
}

std::string clipboard_text() {
  return to_windows_lines(text::from_desktop(host::current().clipboard_text()));
}

void primary_set_text(const std::string& text, text::Reading reading) {
  host::current().set_primary_selection_text(desktop_form(text, reading));
}

std::string primary_text() {
  return to_windows_lines(text::from_desktop(host::current().primary_selection_text()));
}

}  // namespace win16::user

using namespace win16::user;

BOOL OpenClipboard(HWND hwnd) {
  TaskState& t = task();
  if (t.clipboard_open) return FALSE;
  t.clipboard_open = true;
  t.clipboard_opener = hwnd;
  return TRUE;
}

BOOL CloseClipboard(void) {
  TaskState& t = task();
  if (!t.clipboard_open) return FALSE;
  t.clipboard_open = false;
  t.clipboard_opener = 0;
  return TRUE;
}

BOOL EmptyClipboard(void) {
  if (!task().clipboard_open) return FALSE;
  clipboard_set_text(std::string(), win16::text::Reading::Ascii);
  return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  if (format != CF_TEXT && format != CF_OEMTEXT) return FALSE;
  return !clipboard_text().empty();
}
