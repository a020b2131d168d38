// The list box and combo box controls: their registration, and the private messages
// through which a combo box drives the list box of its drop-down.
//
// The drop-down list of a combo box is a "LISTBOX" window of its own: a top-level pop-up
// (so that it can reach past the dialog's edges) that is shown without being activated,
// while the keyboard focus stays on the combo box. Attached to its combo box, the list
// sends nothing to its owner; it tells the combo box what the mouse did instead.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include "win16.h"

namespace win16::user {

// The height of a font's characters in a window's device context, at least 1: the line
// pitch of the list controls.
inline int font_height(HWND hwnd, HFONT font) {
  HDC dc = GetDC(hwnd);
  TEXTMETRIC tm{};
  if (dc) {
    HGDIOBJ old = SelectObject(dc, font);
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
  }
  return tm.tmHeight > 1 ? tm.tmHeight : 1;
}

// Register the "LISTBOX" and "COMBOBOX" classes for every task; safe to call again.
// register_combobox_class() registers the list box class as well, since a combo box is
// built on one.
void register_listbox_class();
void register_combobox_class();

// --- between a combo box and its drop-down list (layer-private message numbers) ---
// To the list: wParam = the combo box; the list becomes its drop-down.
constexpr UINT kLbAttachCombo = WM_USER + 0x1C0;
// To the list: the drop-down has just been shown; it takes the mouse capture, so that a
// press that opened it can be dragged into the list and released on an item there.
constexpr UINT kLbDropped = WM_USER + 0x1C1;
// To the list: the drop-down is being hidden; it gives the capture back.
constexpr UINT kLbClosing = WM_USER + 0x1C2;
// To the list: the number of whole items the list shows at its present height.
constexpr UINT kLbVisibleCount = WM_USER + 0x1C3;
// To the combo box, from its list: the user chose the item under the mouse (wParam =
// TRUE) or clicked outside the list (wParam = FALSE); the drop-down should close.
constexpr UINT kCbListDone = WM_USER + 0x1C8;

}  // namespace win16::user
