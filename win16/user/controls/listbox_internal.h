// The list box's record and the parts of its view, shared by listbox.cpp (items,
// messages, keyboard and mouse) and listbox_view.cpp (layout, painting, the scroll bar).
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <string>
#include <vector>

#include "win16.h"

namespace win16::user::lb {

struct Item {
  std::string text;
  DWORD data = 0;
};

enum class Part { None, Up, Down, PageUp, PageDown, Thumb, Items };

struct ListBox {
  std::vector<Item> items;
  int sel = -1;               // the selected item, -1 for none
  int caret = 0;              // the item with the focus rectangle (the selection when there is one)
  int top = 0;                // the first item shown
  int item_h = 0;             // 0: from the font when next needed
  bool item_h_fixed = false;  // set by WM_MEASUREITEM or LB_SETITEMHEIGHT
  bool focused = false;
  bool redraw = true;
  HFONT font = 0;
  int asked_h = 0;         // the window height the creator asked for (integral height)
  bool adjusting = false;  // inside our own integral-height resize
  // The mouse: what the left button holds, and where it went down.
  Part held = Part::None;
  int sel_at_press = -1;
  int thumb_grab = 0;  // mouse y minus the thumb's top when the thumb was taken
  POINT last_mouse{0, 0};
  // As a combo box's drop-down.
  HWND combo = 0;
  bool pressed_in_list = false;  // the button went down on an item since the drop
  bool moved_in = false;         // the mouse came over the items since the drop
};

struct Layout {
  RECT items{};  // where items are drawn
  RECT bar{};    // the scroll bar, empty when there is none
  bool bar_enabled = false;
  int page = 1;  // whole items that fit
};

struct BarParts {
  RECT up{}, down{}, shaft{}, thumb{};
  bool has_thumb = false;
  int thumb_min = 0, thumb_max = 0;  // the range of the thumb's top
};

inline ListBox* lb_of(HWND hwnd) {
  return reinterpret_cast<ListBox*>(GetWindowPtr(hwnd, 0));
}
inline DWORD style_of(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}

inline bool owner_drawn(HWND hwnd) {
  return (style_of(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}
inline bool has_strings(HWND hwnd) {
  return !owner_drawn(hwnd) || (style_of(hwnd) & LBS_HASSTRINGS);
}

inline HFONT font_of(ListBox* lb) {
  return lb->font ? lb->font : GetStockObject(SYSTEM_FONT);
}

inline int count_of(ListBox* lb) {
  return static_cast<int>(lb->items.size());
}

// The height of one item: fixed by the owner or LB_SETITEMHEIGHT, else the font's.
int item_height(HWND hwnd, ListBox* lb);
// The frame inside the client area: 1 for the sunken field and for a drop-down, else 0.
int border_of(HWND hwnd, ListBox* lb);
Layout layout_of(HWND hwnd, ListBox* lb);
int max_top(ListBox* lb, const Layout& L);
BarParts bar_parts(ListBox* lb, const Layout& L);
// The part of the scroll bar under a client point; Part::None outside the bar.
Part bar_part_at(ListBox* lb, const Layout& L, POINT p);
// WM_PAINT: the frame, the items (or the owner's WM_DRAWITEM), the focus and the bar.
void paint(HWND hwnd, ListBox* lb);

}  // namespace win16::user::lb
