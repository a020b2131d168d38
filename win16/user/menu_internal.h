// Menu records shared by the menu objects (menu.cpp), the menu bar painter and the
// tracking of the bar and its pop-ups (menu_track.cpp, menu_popup.cpp).
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <string>
#include <vector>

#include "user/user_internal.h"

namespace win16::user {

struct MenuItemRec {
  UINT flags = 0;    // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR, MF_HELP ...
  UINT id = 0;       // the command id; for a pop-up item the sub-menu's handle
  HMENU popup = 0;   // the sub-menu of a pop-up item
  std::string text;  // with "&" mnemonics, "\t" or "\a" before the accelerator text
  RECT rect{};       // bar items: bar coordinates, set when the bar is laid out
};

struct MenuRec {
  std::vector<MenuItemRec> items;
  bool is_popup = false;  // made by CreatePopupMenu, or a sub-menu of a loaded menu
};

// The menu of a handle, or nullptr.
MenuRec* menu_of(HMENU menu);

// Where a command id lives: the menu that holds the item and its position there. Searches
// sub-menus depth first, as MF_BYCOMMAND does. `popup_of_bar` is the position in `root`
// of the pop-up that holds the item (-1 when the item is on `root` itself).
struct ItemPlace {
  HMENU menu = 0;
  int index = -1;
  int popup_of_bar = -1;
};
bool find_command(HMENU root, UINT id, ItemPlace& place);

// The mnemonic of an item text: the character after a single "&" in the part before any
// "\t" or "\a", lower-cased; 0 for none.
uint8_t item_mnemonic(const std::string& text);

// Lower-cases a cp1252 character as AnsiLower does, for mnemonic matching.
uint8_t lower_char(uint8_t c);

// The font the menu bar and the pop-ups draw with (the system font, as in Windows 3.1).
HFONT menu_font();

// Lays out the bar of a top-level window: sets the rect of each item in bar coordinates.
void layout_menu_bar(Window* w, HDC dc);
// The bar item at a point in bar coordinates (0,0 = the top left of the bar), or -1.
int menu_bar_item_at(Window* w, int x, int y);
// The screen rectangle of the bar of a top-level window (the line under it excluded).
RECT menu_bar_screen_rect(Window* w);

// The item the tracking shows highlighted on the bar of `w`, or -1.
int tracked_bar_item(Window* w);

// An open pop-up menu: its menu, its window, the highlighted item and its layout in the
// pop-up's client coordinates (menu_popup.cpp).
struct PopupView {
  HMENU menu = 0;
  HWND window = 0;
  int selected = -1;
  std::vector<RECT> rects;  // one per item
  int text_x = 0;           // left of the first column
  int accel_x = 0;          // left of the second column
  int accel_right = 0;      // right edge of a right-aligned ("\a") second column
  int width = 0, height = 0;
};

// Measures the items and sets the layout; `dc` is any window DC of the owner.
void layout_popup(PopupView& view, HDC dc);
// Creates the pop-up window for a laid-out view at a screen position (moved to stay on
// the screen) and shows it without activating it. Returns 0 on failure.
HWND open_popup_window(PopupView& view, HWND owner, int x, int y);
// Destroys the window of a view.
void close_popup_window(PopupView& view);
// Repaints the pop-up at once (after the highlight moved).
void redraw_popup(PopupView& view);
// The item under a point in the pop-up's client coordinates; -1 for none (the border,
// a separator or outside).
int popup_item_at(const PopupView& view, POINT client);

// The class name of the pop-up windows.
extern const char kMenuPopupClass[];

}  // namespace win16::user
