// The clipboard: text only, kept by the desktop through the host.
//
// The Windows rules of use stay: one window at a time opens the clipboard, emptying it
// needs it open, and it holds text (CF_TEXT, which CF_OEMTEXT reads the same here, since
// the layer knows one character set). The text itself lives on the desktop's clipboard,
// so that what is copied in the program can be pasted in any other and back.
#include "user/controls/controls.h"

namespace win16::user {
namespace {

struct Clipboard {
  bool open = false;
  HWND opener = 0;
};

Clipboard& board() {
  static Clipboard b;
  return b;
}

}  // namespace

void clipboard_set_text(const std::string& text) { host::current().set_clipboard_text(text); }

std::string clipboard_text() { return host::current().clipboard_text(); }

}  // namespace win16::user

using namespace win16::user;

BOOL OpenClipboard(HWND hwnd) {
  Clipboard& b = board();
  if (b.open) return FALSE;
  b.open = true;
  b.opener = hwnd;
  return TRUE;
}

BOOL CloseClipboard(void) {
  Clipboard& b = board();
  if (!b.open) return FALSE;
  b = Clipboard{};
  return TRUE;
}

BOOL EmptyClipboard(void) {
  if (!board().open) return FALSE;
  clipboard_set_text(std::string());
  return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  if (format != CF_TEXT && format != CF_OEMTEXT) return FALSE;
  return !clipboard_text().empty();
}
