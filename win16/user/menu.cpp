// Menu objects (loading, building, states) and the menu bar painter.
//
// A menu is a list of items in the handle table; a pop-up item holds the handle of its
// sub-menu, which belongs to it and goes with it when the menu is destroyed. The bar of a
// top-level window is drawn by the layer into the window's surface, above the client area.
#include <algorithm>
#include <cstring>
#include <memory>

#include "gdi/gdi_internal.h"
#include "kernel/handles.h"
#include "kernel/resources.h"
#include "user/draw3d.h"
#include "user/menu_internal.h"
#include "user/user_state.h"

namespace win16::user {

namespace {

// Flags an item keeps; the rest of what AppendMenu is given says how, not what.
constexpr UINT kItemFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR |
                            MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP;

HMENU new_menu(bool popup) {
  auto* m = new MenuRec;
  m->is_popup = popup;
  HMENU h = handle_alloc(HandleKind::Menu, m);
  if (!h) delete m;
  return h;
}

// Builds the items of one level of a compiled menu, up to and including its end marker.
bool load_level(const res::Menu& src, size_t& pos, HMENU into) {
  MenuRec* m = menu_of(into);
  while (pos < src.count) {
    const res::MenuItem& it = src.items[pos++];
    if (it.end_popup) return true;
    MenuItemRec item;
    item.flags = it.flags & kItemFlags;
    item.text = it.text ? it.text : "";
    if (it.flags & MF_POPUP) {
      HMENU sub = new_menu(true);
      if (!sub) return false;
      item.popup = sub;
      item.id = sub;
      m->items.push_back(item);
      if (!load_level(src, pos, sub)) return false;
      m = menu_of(into);
    } else {
      item.id = (it.flags & MF_SEPARATOR) ? 0 : it.id;
      m->items.push_back(item);
    }
  }
  return true;
}

bool find_in(HMENU menu, UINT id, ItemPlace& place, int depth) {
  MenuRec* m = menu_of(menu);
  if (!m || depth > 16) return false;
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItemRec& it = m->items[i];
    if (it.popup) {
      if (find_in(it.popup, id, place, depth + 1)) return true;
    } else if (!(it.flags & MF_SEPARATOR) && it.id == id) {
      place.menu = menu;
      place.index = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

// The item that (id, flags) names, by position or by command.
MenuItemRec* item_of(HMENU menu, UINT id, UINT flags, HMENU* holder = nullptr) {
  if (flags & MF_BYPOSITION) {
    MenuRec* m = menu_of(menu);
    if (!m || id >= m->items.size()) return nullptr;
    if (holder) *holder = menu;
    return &m->items[id];
  }
  ItemPlace place;
  if (!find_command(menu, id, place)) return nullptr;
  if (holder) *holder = place.menu;
  return &menu_of(place.menu)->items[place.index];
}

// The visible part of an item text: before the tab (or "\a") that starts its second column.
std::string first_column(const std::string& text) {
  size_t cut = text.find_first_of("\t\a");
  return cut == std::string::npos ? text : text.substr(0, cut);
}

// The text a bar item shows: a leading "\a" (which puts the item at the right end, as
// MF_HELP does) and any second column left out.
std::string bar_text(const MenuItemRec& it) {
  std::string t = it.text;
  if (!t.empty() && t[0] == '\a') t.erase(0, 1);
  return first_column(t);
}

bool right_aligned(const MenuItemRec& it) {
  return (it.flags & MF_HELP) || (!it.text.empty() && it.text[0] == '\a');
}

// Geometry of the bar in Windows 3.1: each item is its text with an average character
// of space on either side; the first item starts at the left edge.
int bar_padding(HDC dc) {
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  return std::max<int>(4, tm.tmAveCharWidth);
}

}  // namespace

MenuRec* menu_of(HMENU menu) {
  return handle_as<MenuRec>(menu, HandleKind::Menu);
}

bool find_command(HMENU root, UINT id, ItemPlace& place) {
  place = ItemPlace{};
  MenuRec* m = menu_of(root);
  if (!m) return false;
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItemRec& it = m->items[i];
    if (it.popup) {
      if (find_in(it.popup, id, place, 1)) {
        place.popup_of_bar = static_cast<int>(i);
        return true;
      }
    } else if (!(it.flags & MF_SEPARATOR) && it.id == id) {
      place.menu = root;
      place.index = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

uint8_t lower_char(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c + 32);
  // The accented capitals of cp1252 (and the three in 0x8A..0x9F).
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<uint8_t>(c + 32);
  if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<uint8_t>(c + 16);
  if (c == 0x9F) return 0xFF;
  return c;
}

uint8_t item_mnemonic(const std::string& text) {
  std::string first = first_column(!text.empty() && text[0] == '\a' ? text.substr(1) : text);
  for (size_t i = 0; i + 1 < first.size(); ++i) {
    if (first[i] != '&') continue;
    if (first[i + 1] == '&') {
      ++i;
      continue;
    }
    return lower_char(static_cast<uint8_t>(first[i + 1]));
  }
  return 0;
}

HFONT menu_font() {
  return GetStockObject(SYSTEM_FONT);
}

void layout_menu_bar(Window* w, HDC dc) {
  MenuRec* m = menu_of(w->menu);
  if (!m) return;
  HGDIOBJ old = SelectObject(dc, menu_font());
  int pad = bar_padding(dc);
  int width = w->client.right - w->client.left;
  int x = 0;
  size_t help = m->items.size();
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuItemRec& it = m->items[i];
    if (right_aligned(it) && help == m->items.size()) help = i;
    std::string text = bar_text(it);
    int text_w = draw3d::mnemonic_text_extent(dc, text.data(), static_cast<int>(text.size())).cx;
    int item_w = (it.flags & MF_SEPARATOR) ? pad : text_w + 2 * pad;
    it.rect = RECT{static_cast<int16_t>(x), 0, static_cast<int16_t>(x + item_w),
                   static_cast<int16_t>(kMenuHeight)};
    x += item_w;
  }
  // The help item and those after it stand at the right end of the bar.
  if (help < m->items.size()) {
    int shift = width - m->items.back().rect.right;
    if (shift > 0)
      for (size_t i = help; i < m->items.size(); ++i) OffsetRect(&m->items[i].rect, shift, 0);
  }
  SelectObject(dc, old);
}

int menu_bar_item_at(Window* w, int x, int y) {
  MenuRec* m = menu_of(w ? w->menu : 0);
  if (!m || y < 0 || y >= kMenuHeight) return -1;
  POINT p{static_cast<int16_t>(x), static_cast<int16_t>(y)};
  for (size_t i = 0; i < m->items.size(); ++i)
    if (!(m->items[i].flags & MF_SEPARATOR) && PtInRect(&m->items[i].rect, p))
      return static_cast<int>(i);
  return -1;
}

RECT menu_bar_screen_rect(Window* w) {
  int top = w->client.top - menu_bar_height(w);
  return RECT{w->client.left, static_cast<int16_t>(top), w->client.right,
              static_cast<int16_t>(top + kMenuHeight)};
}

// Draws the bar into the top rows of the window's surface: a white bar with black
// item texts, grayed items grey, the item the tracking highlights inverted in the
// highlight colour, and the black line that parts the bar from the client area.
void paint_menu_bar(Window* w) {
  if (!w || !w->surface.image || !menu_of(w->menu)) return;
  int bar_h = menu_bar_height(w);
  int width = w->surface.width;
  RECT clip{0, 0, static_cast<int16_t>(width), static_cast<int16_t>(bar_h)};
  HDC dc = gdi::create_surface_dc(w->surface.image, 0, 0, clip, w->hwnd, &w->surface.damage,
                                  w->surface.scale);
  if (!dc) return;
  layout_menu_bar(w, dc);
  MenuRec* m = menu_of(w->menu);
  draw3d::fill(dc, RECT{0, 0, static_cast<int16_t>(width), kMenuHeight}, GetSysColor(COLOR_MENU));
  draw3d::fill(dc, RECT{0, kMenuHeight, static_cast<int16_t>(width), static_cast<int16_t>(bar_h)},
               GetSysColor(COLOR_WINDOWFRAME));
  HGDIOBJ old_font = SelectObject(dc, menu_font());
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  int pad = bar_padding(dc);
  int text_y = (kMenuHeight - tm.tmHeight) / 2;
  int selected = tracked_bar_item(w);
  COLORREF old_colour = GetTextColor(dc);
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItemRec& it = m->items[i];
    if (it.flags & MF_SEPARATOR) continue;
    bool hilite = static_cast<int>(i) == selected;
    bool grayed = (it.flags & MF_GRAYED) != 0;
    if (hilite) draw3d::fill(dc, it.rect, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, grayed   ? GetSysColor(COLOR_GRAYTEXT)
                     : hilite ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                              : GetSysColor(COLOR_MENUTEXT));
    std::string text = bar_text(it);
    draw3d::mnemonic_text(dc, it.rect.left + pad, text_y, text.data(),
                          static_cast<int>(text.size()));
  }
  SetTextColor(dc, old_colour);
  SelectObject(dc, old_font);
  gdi::destroy_surface_dc(dc);
}

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

HMENU CreateMenu(void) {
  return new_menu(false);
}

HMENU CreatePopupMenu(void) {
  return new_menu(true);
}

BOOL DestroyMenu(HMENU menu) {
  MenuRec* m = menu_of(menu);
  if (!m) return FALSE;
  std::unique_ptr<MenuRec> owned(m);
  handle_free(menu);
  for (const MenuItemRec& it : owned->items)
    if (it.popup) DestroyMenu(it.popup);
  return TRUE;
}

HMENU LoadMenu(HINSTANCE instance, LPCSTR name) {
  uint16_t id;
  if (!name || !res::resource_number(name, id)) return 0;
  const res::Menu* src = res::find_menu(instance ? res::program_module() : res::layer_module(), id);
  if (!src) src = res::find_menu(res::layer_module(), id);
  if (!src) return 0;
  HMENU bar = new_menu(false);
  if (!bar) return 0;
  size_t pos = 0;
  if (!load_level(*src, pos, bar)) {
    DestroyMenu(bar);
    return 0;
  }
  return bar;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR text) {
  MenuRec* m = menu_of(menu);
  if (!m) return FALSE;
  // Pictures and owner-drawn items would read `text` as something else than a string;
  // the layer draws only text items.
  if (flags & (MF_BITMAP | MF_OWNERDRAW)) return FALSE;
  MenuItemRec item;
  item.flags = flags & kItemFlags;
  if (flags & MF_SEPARATOR) {
    item.flags &= ~MF_POPUP;
  } else {
    item.text = text ? text : "";
    if (flags & MF_POPUP) {
      MenuRec* sub = menu_of(static_cast<HMENU>(id));
      if (!sub || static_cast<HMENU>(id) == menu) return FALSE;
      sub->is_popup = true;
      item.popup = static_cast<HMENU>(id);
    }
    item.id = id;
  }
  m->items.push_back(item);
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  Window* w = window_of(hwnd);
  return (w && !(w->style & WS_CHILD)) ? w->menu : 0;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  Window* w = window_of(hwnd);
  if (!w || (w->style & WS_CHILD)) return FALSE;
  if (menu && !menu_of(menu)) return FALSE;
  int old_height = menu_bar_height(w);
  w->menu = menu;
  compute_client(w);
  update_host_geometry(w);
  if (menu_bar_height(w) != old_height)
    SendMessage(hwnd, WM_SIZE, 0,
                MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
  InvalidateRect(hwnd, nullptr, TRUE);
  mark_dirty(w);
  return TRUE;
}

HMENU GetSubMenu(HMENU menu, int position) {
  MenuRec* m = menu_of(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return 0;
  return m->items[position].popup;
}

int GetMenuItemCount(HMENU menu) {
  MenuRec* m = menu_of(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  MenuRec* m = menu_of(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return 0xFFFF;
  const MenuItemRec& it = m->items[position];
  return it.popup ? 0xFFFF : it.id;
}

UINT GetMenuState(HMENU menu, UINT id, UINT flags) {
  MenuItemRec* it = item_of(menu, id, flags);
  if (!it) return 0xFFFF;
  // A pop-up item tells the number of items of its sub-menu in the high byte.
  if (it->popup) {
    MenuRec* sub = menu_of(it->popup);
    UINT count = sub ? static_cast<UINT>(sub->items.size()) : 0;
    return static_cast<UINT>((count << 8) | (it->flags & 0xFF));
  }
  return it->flags;
}

int GetMenuString(HMENU menu, UINT id, LPSTR buffer, int size, UINT flags) {
  MenuItemRec* it = item_of(menu, id, flags);
  if (!it) return 0;
  if (!buffer || size <= 0) return static_cast<int>(it->text.size());
  size_t n = std::min(it->text.size(), static_cast<size_t>(size - 1));
  memcpy(buffer, it->text.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

BOOL EnableMenuItem(HMENU menu, UINT id, UINT enable) {
  MenuItemRec* it = item_of(menu, id, enable);
  if (!it) return -1;
  UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
  it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(old);
}

BOOL CheckMenuItem(HMENU menu, UINT id, UINT check) {
  MenuItemRec* it = item_of(menu, id, check);
  if (!it) return -1;
  UINT old = it->flags & MF_CHECKED;
  it->flags = (it->flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return static_cast<BOOL>(old);
}

void DrawMenuBar(HWND hwnd) {
  Window* w = window_of(hwnd);
  if (!w || (w->style & WS_CHILD) || !w->menu) return;
  mark_dirty(w);
}
