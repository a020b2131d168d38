// The layer's static, edit and scroll-bar controls: their class registration, and the
// little that they share (the parent's colour answer, the control's font, the clipboard).
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <string>

#include "kernel/cp1252.h"
#include "user/user_internal.h"

namespace win16::user {

// Register the classes "STATIC", "EDIT" and "SCROLLBAR" for every task; each is safe to
// call again.
void register_static_class();
void register_edit_class();
void register_scrollbar_class();

// The clipboard's text, lines ended by CR LF. The desktop keeps it in UTF-8: what is set
// is the layer's text read as `reading` says (the reading of the whole text it was cut
// from), and what is read back is the layer's form of the desktop's text
// (text::from_desktop), which an edit control fits to its own text as it inserts it
// (EditText::fit). The caller opens and closes the
// clipboard around clipboard_set_text, as a program does around SetClipboardData;
// clipboard_text reads it at any time.
void clipboard_set_text(const std::string& text, text::Reading reading);
std::string clipboard_text();
// The desktop's primary selection, the same way: what the user last selected in any
// program, pasted with the middle mouse button. It needs no opening.
void primary_set_text(const std::string& text, text::Reading reading);
std::string primary_text();

// Asks the parent of a control for the colours of its device context (WM_CTLCOLOR with
// the control type in the high word of lParam) and returns the brush to fill the
// background with. A parent that answers 0 is taken to have set nothing: the defaults of
// DefWindowProc are used instead, so that a control is never painted without a brush.
inline HBRUSH control_colour(HWND control, HDC dc, UINT type) {
  HWND parent = GetParent(control);
  HBRUSH brush = 0;
  if (parent)
    brush = static_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLOR, dc, MAKELPARAM(control, type)));
  if (!brush)
    brush = static_cast<HBRUSH>(DefWindowProc(control, WM_CTLCOLOR, dc, MAKELPARAM(control, type)));
  return brush;
}

// The font a control draws with: the one given by WM_SETFONT, else the system font.
inline HFONT control_font(HWND control) {
  Window* w = window_of(control);
  return (w && w->font) ? w->font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

}  // namespace win16::user
