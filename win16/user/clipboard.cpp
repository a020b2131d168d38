// The clipboard: text only, kept by the desktop through the host.
//
// The Windows rules of use stay: one window at a time opens the clipboard, emptying it
// needs it open, and it holds text (CF_TEXT, which CF_OEMTEXT reads the same here, since
// the layer knows one character set). The text itself lives on the desktop's clipboard,
// so that what is copied in the program can be pasted in any other and back.
#include "user/controls/controls.h"
#include "user/user_state.h"

namespace win16::user {
namespace {

}  // namespace

void clipboard_set_text(const std::string& text) { host::current().set_clipboard_text(text); }

std::string clipboard_text() { return host::current().clipboard_text(); }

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
  clipboard_set_text(std::string());
  return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  if (format != CF_TEXT && format != CF_OEMTEXT) return FALSE;
  return !clipboard_text().empty();
}
