// Window classes and windows: creation, destruction, geometry, styles and texts.
#include <algorithm>
#include <cstring>
#include <list>
#include <memory>
#include <string_view>

#include "gdi/gdi_internal.h"
#include "kernel/handles.h"
#include "user/user_internal.h"
#include "user/user_state.h"

namespace win16::user {

namespace {

// A class is known either by number or by name, never both. A null name reads as number 0, and the
// test for a nonzero number keeps it from matching the classes that have only a name.
bool same_class_name(const WindowClass& c, LPCSTR name) {
  if (IS_INTRESOURCE(name)) return c.number != 0 && c.number == LOWORD(name);
  return c.number == 0 && strcasecmp(c.name.c_str(), name) == 0;
}

// Windows 3.1 frame thickness: a sizing border is 4 pixels (plus the border line), a
// dialog frame 4 pixels, a plain border 1 pixel.
int frame_thickness(DWORD style, DWORD ex_style) {
  // A child gets no thick or dialog frame whatever its style says, only the plain border or
  // nothing.
  if (style & WS_CHILD) return (style & WS_BORDER) ? kBorder : 0;
  if (style & WS_THICKFRAME) return kFrame;
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so WS_DLGFRAME counts as a dialog frame only
  // when WS_BORDER is absent. A captioned window without a sizing border or WS_EX_DLGMODALFRAME
  // falls through to the plain border.
  if ((ex_style & WS_EX_DLGMODALFRAME) || ((style & WS_DLGFRAME) && !(style & WS_BORDER)))
    return kDlgFrame;
  if (style & (WS_BORDER | WS_DLGFRAME)) return kBorder;
  return 0;
}

}  // namespace

TaskState& task() {
  static TaskState t;
  return t;
}

// Gives null when the handle names no live window. A window procedure may destroy windows while it
// handles a message, so a pointer from here should be fetched again after a SendMessage.
Window* window_of(HWND hwnd) {
  return handle_as<Window>(hwnd, HandleKind::Window);
}

// Climbs through WS_CHILD parents only; owner links are not followed. The result is null if a
// handle on the way no longer resolves.
Window* top_level_of(HWND hwnd) {
  Window* w = window_of(hwnd);
  while (w && (w->style & WS_CHILD) && w->parent) w = window_of(w->parent);
  return w;
}

WindowClass* find_class(LPCSTR name) {
  // The layer's own classes must be in the list before any search, so that a program finds them
  // and RegisterClass refuses their names.
  ensure_layer_classes();
  for (auto& c : task().classes)
    if (same_class_name(*c, name)) return c.get();
  return nullptr;
}

// If the name is taken, the first registration stays as it is. The list is searched directly here,
// because find_class would call ensure_layer_classes again.
void register_layer_class(const char* name, WNDPROC proc, int extra_slots, HBRUSH background,
                          UINT style) {
  for (auto& c : task().classes)
    if (same_class_name(*c, name)) return;
  auto c = std::make_unique<WindowClass>();
  c->name = name;
  c->layer_class = true;
  c->wc.style = style;
  c->wc.lpfnWndProc = proc;
  // Slots become bytes, the unit of cbWndExtra: 2 slots with an 8-byte LPARAM make 16.
  // CreateWindowEx turns the bytes back into slots.
  c->wc.cbWndExtra = extra_slots * static_cast<int>(sizeof(LPARAM));
  c->wc.hbrBackground = background;
  c->wc.hCursor = LoadCursor(0, IDC_ARROW);
  task().classes.push_back(std::move(c));
}

// A child has no bar: CreateWindowEx stores its menu argument as the control id. The height links
// two coordinate systems, since the surface starts at the bar and the client area below it.
int menu_bar_height(Window* w) {
  if (!w || (w->style & WS_CHILD) || !w->menu) return 0;
  return kMenuHeight + 1;  // the bar and the line under it
}

// Computes the client rectangle from the outer one by the window's frame.
void compute_client(Window* w) {
  // Both rectangles use the same coordinates: the screen's for a top-level window, the parent's
  // client area for a child. This must run again whenever the rectangle changes, and after w->menu
  // is set, because the bar takes its height from the client area.
  int t = frame_thickness(w->style, w->ex_style);
  RECT c = w->rect;
  c.left += t;
  c.right -= t;
  c.bottom -= t;
  if ((w->style & WS_CAPTION) == WS_CAPTION) {
    // The caption height already counts one border line, so kBorder comes off again: with t equal
    // to kBorder the top moves down by exactly kCaptionHeight.
    c.top += t + kCaptionHeight - kBorder;
  } else {
    c.top += t;
  }
  c.top += menu_bar_height(w);
  // A window smaller than its frame gets an empty client area, never one of negative size.
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  w->client = c;
}

// Sums the client offsets of the child windows up to the top-level one, whose own offset is left
// out because the surface begins inside its frame. A child whose client area starts at (10, 20) in
// a window with a menu lies at (10, 20 + kMenuHeight + 1).
POINT client_origin_in_surface(Window* w) {
  POINT p{0, 0};
  Window* cur = w;
  while (cur && (cur->style & WS_CHILD)) {
    Window* parent = window_of(cur->parent);
    if (!parent) break;
    p.x += cur->client.left;
    p.y += cur->client.top;
    cur = parent;
  }
  if (cur) p.y += menu_bar_height(cur);
  return p;
}

// Here the top-level window's client offset is added too, as it is in screen coordinates. The menu
// bar needs no extra term, because compute_client has already moved client.top below it.
POINT client_origin_on_screen(Window* w) {
  POINT p{0, 0};
  Window* cur = w;
  while (cur) {
    p.x += cur->client.left;
    p.y += cur->client.top;
    if (!(cur->style & WS_CHILD)) break;
    cur = window_of(cur->parent);
  }
  return p;
}

host::WindowDesc host_desc(Window* w) {
  host::WindowDesc d;
  d.x = w->rect.left;
  d.y = w->rect.top;
  d.width = w->rect.right - w->rect.left;
  d.height = w->rect.bottom - w->rect.top;
  d.inner_x = w->client.left - w->rect.left;
  // For the host, the inner area is the menu bar and the client area together. The bar's height is
  // therefore taken off the top here and added to the height below.
  d.inner_y = w->client.top - w->rect.top - menu_bar_height(w);
  d.inner_width = w->client.right - w->client.left;
  d.inner_height = w->client.bottom - w->client.top + menu_bar_height(w);
  // WS_CAPTION is two bits, so both must be set; a plain nonzero test would also accept a window
  // with only a border.
  d.frame = ((w->style & WS_CAPTION) == WS_CAPTION) ? host::Frame::Caption : host::Frame::Popup;
  d.dialog = d.frame == host::Frame::Caption && (w->style & WS_POPUP) != 0;
  d.topmost = w->topmost;
  d.minimize_box = (w->style & WS_MINIMIZEBOX) != 0;
  d.maximize_box = (w->style & WS_MAXIMIZEBOX) != 0;
  d.resizable = (w->style & WS_THICKFRAME) != 0;
  d.system_menu = (w->style & WS_SYSMENU) != 0;
  d.title = desktop_title(w);
  Window* owner = window_of(w->owner);
  // Only a top-level window has a host id, and CreateWindowEx makes sure that the owner is one.
  d.owner = owner ? owner->host_id : 0;
  d.modal = d.dialog && (w->ex_style & WS_EX_DLGMODALFRAME) != 0;
  return d;
}

// Makes the top-level surface fit the inner area; its old pixels are kept where they fit.
void ensure_surface(Window* w) {
  // Sizes are in logical pixels and at least 1, so an empty client area still gets an image. The
  // image itself is larger by the scale: 640 by 480 at scale 2 needs 1280 by 960 pixels.
  int width = std::max(1, w->client.right - w->client.left);
  int height = std::max(1, w->client.bottom - w->client.top + menu_bar_height(w));
  Surface& s = w->surface;
  int scale = std::max(1, host::current().scale());
  // With size and scale unchanged, the pixels and the recorded damage stay as they are, so calling
  // this on a mere move costs little.
  if (s.image && s.width == width && s.height == height && s.scale == scale) return;
  cairo_surface_t* img = gdi::new_image(width * scale, height * scale);
  // The new pixels start light grey, and the old ones are copied over them, through GDI
  // like every other drawing of USER.
  RECT all{0, 0, static_cast<int16_t>(std::min(width, 32767)),
           static_cast<int16_t>(std::min(height, 32767))};
  HDC dc = gdi::create_surface_dc(img, 0, 0, all, 0, nullptr, scale);
  HBRUSH grey = CreateSolidBrush(RGB(0xC0, 0xC0, 0xC0));
  FillRect(dc, &all, grey);
  DeleteObject(grey);
  if (s.image) {
    RECT old_all{0, 0, static_cast<int16_t>(s.width), static_cast<int16_t>(s.height)};
    // Each DC gets the scale of its own image, so the copy below can use logical sizes even when
    // the scale has changed.
    HDC old = gdi::create_surface_dc(s.image, 0, 0, old_all, 0, nullptr, s.scale);
    BitBlt(dc, 0, 0, s.width, s.height, old, 0, 0, SRCCOPY);
    gdi::destroy_surface_dc(old);
    cairo_surface_destroy(s.image);
  }
  gdi::destroy_surface_dc(dc);
  s.image = img;
  s.width = width;
  s.height = height;
  s.scale = scale;
  // The host has seen nothing of the new image, so all of it counts as damaged. The new sizes must
  // be stored first, because damage_all reads them.
  damage_all(w);
}

// Child windows draw into the surface of their top-level window, so the flag is set there. A null
// window changes nothing.
void mark_dirty(Window* w) {
  Window* top = top_level_of(w ? w->hwnd : 0);
  if (top) top->surface.menu_changed = true;
}

// Damage is counted in image pixels, hence the scale. This works on the window's own surface and
// does not climb to the top level as mark_dirty does.
void damage_all(Window* w) {
  if (!w) return;
  w->surface.damage.clear();
  w->surface.damage.add(0, 0, w->surface.width * w->surface.scale,
                        w->surface.height * w->surface.scale);
  w->surface.menu_changed = true;
}

// Expects compute_client to have run, as both the surface size and host_desc come from the client
// rectangle. Children have no host window and are skipped.
void update_host_geometry(Window* w) {
  if (w->style & WS_CHILD) return;
  ensure_surface(w);
  if (w->host_id) host::current().set_geometry(w->host_id, host_desc(w));
}

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc || !wc->lpfnWndProc || !wc->lpszClassName) return 0;
  // A name that is already registered is refused, including the names of the layer's own classes.
  if (find_class(wc->lpszClassName)) return 0;
  auto c = std::make_unique<WindowClass>();
  c->wc = *wc;
  if (IS_INTRESOURCE(wc->lpszClassName)) {
    c->number = LOWORD(wc->lpszClassName);
    if (c->number == 0) return 0;
  } else {
    c->name = wc->lpszClassName;
  }
  // The name was copied above, and the caller's string may not outlive the call. GetClassInfo
  // fills the field in again.
  c->wc.lpszClassName = nullptr;
  ATOM atom = c->number ? c->number : static_cast<ATOM>(0xC000 + task().classes.size());
  task().classes.push_back(std::move(c));
  return atom;
}

BOOL UnregisterClass(LPCSTR class_name, HINSTANCE) {
  auto& v = task().classes;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (same_class_name(**it, class_name) && !(*it)->layer_class) {
      // Windows hold a plain pointer to their class, so erasing it while one of them is alive
      // would leave that pointer dangling.
      for (auto& [h, w] : task().windows)
        if (w->cls == it->get()) return FALSE;  // still in use
      v.erase(it);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR class_name, WNDCLASS* wc) {
  WindowClass* c = find_class(class_name);
  if (!c || !wc) return FALSE;
  *wc = c->wc;
  // The stored copy has no name pointer, so the caller gets its own string back.
  wc->lpszClassName = class_name;
  return TRUE;
}

HWND CreateWindow(LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu_or_id, HINSTANCE instance, LPVOID param) {
  return CreateWindowEx(0, class_name, window_name, style, x, y, width, height, parent, menu_or_id,
                        instance, param);
}

namespace {

// When a task ends, the system destroys the windows it left, as Windows does: a program
// that ends with the session (SIGTERM) returns from WinMain with its main window still
// there. Not at the end of the process, when the task's record may be gone already.
void end_window_task() {
  if (win16::process_ending()) return;
  // The loop walks a copy, because destroying a window also destroys those it owns. Handles later
  // in the copy may be gone when their turn comes, and IsWindow skips them.
  for (HWND h : std::vector<HWND>(win16::user::task().top_levels))
    if (IsWindow(h)) DestroyWindow(h);
}

}  // namespace

// The window is entered in the task's tables and given its surface and host window before the
// first message, so its procedure can already use the handle. Then come WM_NCCREATE, WM_CREATE,
// WM_SIZE and WM_MOVE, and showing it is last. A result of 0 means that no window is left.
HWND CreateWindowEx(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x,
                    int y, int width, int height, HWND parent, HMENU menu_or_id, HINSTANCE instance,
                    LPVOID param) {
  WindowClass* cls = find_class(class_name);
  if (!cls) return 0;
  win16::at_task_end(win16::TaskEndLevel::Windows, end_window_task);
  Window* parent_w = window_of(parent);
  if ((style & WS_CHILD) && !parent_w) return 0;

  auto owned = std::make_unique<Window>();
  Window* w = owned.get();
  w->cls = cls;
  w->proc = cls->wc.lpfnWndProc;
  w->instance = instance;
  // Visibility is kept in w->visible, not in the style. The caller's wish to show the window is
  // met by ShowWindow at the end, which is why that test reads the style argument.
  w->style = style & ~WS_VISIBLE;
  w->ex_style = ex_style;
  w->enabled = !(style & WS_DISABLED);
  w->topmost = (ex_style & WS_EX_TOPMOST) != 0;
  // Rounds the bytes up to whole slots: 10 bytes with an 8-byte LPARAM give (10 + 7) / 8 = 2
  // slots, all starting at 0.
  w->extra.assign((cls->wc.cbWndExtra + sizeof(LPARAM) - 1) / sizeof(LPARAM), 0);
  // The same argument is a control id for a child and a menu for any other window.
  if (style & WS_CHILD) {
    w->parent = parent;
    w->id = menu_or_id;
  } else {
    // A top-level window with a parent is owned by that window's top-level window.
    Window* owner = parent_w ? top_level_of(parent) : nullptr;
    w->owner = owner ? owner->hwnd : 0;
    w->menu = menu_or_id;
    if (!w->menu && cls->wc.lpszMenuName)
      w->menu = LoadMenu(cls->wc.hInstance, cls->wc.lpszMenuName);
  }
  // A default x replaces y as well. Windows are staggered by 24 pixels in a cycle of eight; with
  // three windows of any kind in existence, children included, the next goes to 20 + 24 * 3 = 92
  // both ways.
  if (!(style & WS_CHILD) && x == CW_USEDEFAULT) {
    int n = static_cast<int>(task().windows.size() % 8);
    x = 20 + 24 * n;
    y = 20 + 24 * n;
  }
  // A default width also sets the height, to three quarters of the screen: 768 by 576 on a screen
  // of 1024 by 768.
  if (!(style & WS_CHILD) && width == CW_USEDEFAULT) {
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    width = sw * 3 / 4;
    height = sh * 3 / 4;
  }
  w->rect = RECT{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + width),
                 static_cast<int16_t>(y + height)};
  w->hwnd = handle_alloc(HandleKind::Window, w);
  // The window still belongs to owned at this point, so returning frees it.
  if (!w->hwnd) return 0;
  compute_client(w);
  w->normal_rect = w->rect;
  // The task owns the window from here on. Only the pointer moves, not the object, so w stays
  // valid.
  task().windows[w->hwnd] = std::move(owned);
  task().creation_order.push_back(w->hwnd);
  HWND hwnd = w->hwnd;

  if (parent_w && (style & WS_CHILD)) {
    parent_w->children.push_back(hwnd);
  } else {
    task().top_levels.push_back(hwnd);
    // The first window of a real desktop: the fonts load while the program goes on (the
    // splash box waits a second before the main window draws any text). The headless
    // host's tests keep to one thread.
    if (std::string_view(host::current().name()) != "headless")
      gdi::prepare_fonts_in_background(host::current().scale());
    ensure_surface(w);
    w->host_id = host::current().create_window(host_desc(w));
    // Host events carry the host's id, and this map leads from it to the window, as in
    // wheel_event.
    if (w->host_id) task().host_windows[w->host_id] = hwnd;
    // The class icon stands for the window on the desktop.
    if (const res::Picture* icon = icon_picture(cls->wc.hIcon); icon && w->host_id && !w->owner)
      host::current().set_icon(w->host_id, icon->pixels, icon->width, icon->height);
  }

  CREATESTRUCT cs{};
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu_or_id;
  cs.hwndParent = parent;
  cs.x = static_cast<int16_t>(x);
  cs.y = static_cast<int16_t>(y);
  cs.cx = static_cast<int16_t>(width);
  cs.cy = static_cast<int16_t>(height);
  cs.style = static_cast<LONG>(style);
  cs.lpszName = window_name;
  cs.lpszClass = class_name;
  cs.dwExStyle = ex_style;
  // Zero from WM_NCCREATE or -1 from WM_CREATE refuses the window. It is already in every table by
  // then, so it has to go through DestroyWindow.
  if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(hwnd);
    return 0;
  }
  if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return 0;
  }
  // The procedure may have destroyed its own window during WM_CREATE without returning -1, so the
  // handle is checked and w is fetched anew.
  if (!IsWindow(hwnd)) return 0;
  w = window_of(hwnd);
  SendMessage(hwnd, WM_SIZE, 0,
              MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
  SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
  if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOWNORMAL);
  return hwnd;
}

namespace {

// First pass of the destruction: WM_DESTROY goes to the parent before its children, while all
// their handles still work. The destroying flag makes a nested DestroyWindow on the same window
// return at once. The children are copied because a handler may change the list.
void send_destroy(HWND hwnd) {
  Window* w = window_of(hwnd);
  if (!w) return;
  w->destroying = true;
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  w = window_of(hwnd);
  if (!w) return;
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) send_destroy(c);
}

// Second pass: children are freed before their parent, and WM_NCDESTROY is the last message each
// window gets. w is used after that message without a new lookup, which relies on the destroying
// flag set by send_destroy.
void free_window(HWND hwnd) {
  Window* w = window_of(hwnd);
  if (!w) return;
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) free_window(c);
  SendMessage(hwnd, WM_NCDESTROY, 0, 0);
  TaskState& t = task();
  t.forget_window(hwnd);
  if (Window* p = window_of(w->parent)) {
    auto& pc = p->children;
    pc.erase(std::remove(pc.begin(), pc.end(), hwnd), pc.end());
  }
  if (w->host_id) {
    host::current().destroy_window(w->host_id);
    // Once the entry is gone, a late host event for this id finds no window and is dropped.
    t.host_windows.erase(w->host_id);
  }
  if (w->surface.image) cairo_surface_destroy(w->surface.image);
  // A top-level window owns its menu, so the menu goes with it.
  if (w->menu && !(w->style & WS_CHILD)) DestroyMenu(w->menu);
  // The handle is freed while the object still exists; erasing the map entry then deletes the
  // window, and w must not be used after that.
  handle_free(hwnd);
  t.windows.erase(hwnd);
}

}  // namespace

BOOL DestroyWindow(HWND hwnd) {
  Window* w = window_of(hwnd);
  // A window already being destroyed counts as success, which ends the recursion when a WM_DESTROY
  // handler calls this again.
  if (!w || w->destroying) return w ? TRUE : FALSE;
  TaskState& t = task();
  // Windows owned by this one go first, as in Windows.
  for (HWND other : std::vector<HWND>(t.top_levels)) {
    Window* o = window_of(other);
    if (o && o->owner == hwnd) DestroyWindow(other);
  }
  // Noted before hiding and teardown, since the active window may be a different one afterwards.
  bool was_active = t.active == hwnd;
  if (w->visible) {
    ShowWindow(hwnd, SW_HIDE);
  }
  // Destroying the owned windows and hiding this one can run program code that destroys it, so it
  // is looked up again. The owner is read now because w is gone after free_window.
  w = window_of(hwnd);
  if (!w) return TRUE;
  HWND owner = w->owner;
  send_destroy(hwnd);
  free_window(hwnd);
  if (was_active || !window_of(t.active)) activate_next_window(owner);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  return window_of(hwnd) != nullptr;
}

// A window is visible only if every parent up to the top level is visible too. A chain that breaks
// on the way counts as hidden.
BOOL IsWindowVisible(HWND hwnd) {
  for (Window* w = window_of(hwnd); w; w = (w->style & WS_CHILD) ? window_of(w->parent) : nullptr) {
    if (!w->visible) return FALSE;
    if (!(w->style & WS_CHILD)) return TRUE;
  }
  return FALSE;
}

// Looks at the window's own flag only. A control in a disabled parent still reports enabled, so
// wheel_event checks the parents itself.
BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = window_of(hwnd);
  return w && w->enabled;
}

BOOL IsIconic(HWND hwnd) {
  Window* w = window_of(hwnd);
  return w && w->minimized;
}

// Finds children at any depth. A window is not its own child, and owned windows do not count.
BOOL IsChild(HWND parent, HWND hwnd) {
  for (Window* w = window_of(hwnd); w && (w->style & WS_CHILD); w = window_of(w->parent))
    if (w->parent == parent) return TRUE;
  return FALSE;
}

HWND GetParent(HWND hwnd) {
  Window* w = window_of(hwnd);
  if (!w) return 0;
  return (w->style & WS_CHILD) ? w->parent : w->owner;
}

HWND GetDesktopWindow(void) {
  return task().desktop();
}

// Siblings are the parent's children, or all top-level windows for a window without WS_CHILD.
// Among A, B, C, GW_HWNDNEXT of A is B, while GW_HWNDPREV of A and GW_HWNDNEXT of C give 0.
HWND GetWindow(HWND hwnd, UINT relation) {
  Window* w = window_of(hwnd);
  if (!w) return 0;
  if (relation == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
  if (relation == GW_OWNER) return (w->style & WS_CHILD) ? 0 : w->owner;
  const std::vector<HWND>* siblings = &task().top_levels;
  if (w->style & WS_CHILD) {
    Window* p = window_of(w->parent);
    if (!p) return 0;
    siblings = &p->children;
  }
  if (siblings->empty()) return 0;
  auto it = std::find(siblings->begin(), siblings->end(), hwnd);
  switch (relation) {
    case GW_HWNDFIRST:
      return siblings->front();
    case GW_HWNDLAST:
      return siblings->back();
    case GW_HWNDNEXT:
      return (it == siblings->end() || it + 1 == siblings->end()) ? 0 : *(it + 1);
    case GW_HWNDPREV:
      return (it == siblings->begin() || it == siblings->end()) ? 0 : *(it - 1);
  }
  return 0;
}

// Searches direct children only and returns the first match, so among duplicate ids the earliest
// in the list wins. The id is compared as 16 bits: -1 looks for 65535.
HWND GetDlgItem(HWND parent, int id) {
  Window* p = window_of(parent);
  if (!p) return 0;
  for (HWND c : p->children) {
    Window* w = window_of(c);
    if (w && w->id == static_cast<uint16_t>(id)) return c;
  }
  return 0;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = window_of(hwnd);
  return (w && (w->style & WS_CHILD)) ? w->id : 0;
}

HWND FindWindow(LPCSTR class_name, LPCSTR window_name) {
  for (HWND h : task().top_levels) {
    Window* w = window_of(h);
    if (!w) continue;
    // Classes are compared by address, so an unknown class name gives null and matches no window.
    // A null argument leaves its test out.
    if (class_name && find_class(class_name) != w->cls) continue;
    if (window_name && w->text != window_name) continue;
    return h;
  }
  return 0;
}

LONG GetWindowLong(HWND hwnd, int index) {
  Window* w = window_of(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_STYLE:
      return static_cast<LONG>(w->style | (w->visible ? WS_VISIBLE : 0) |
                               (w->enabled ? 0 : WS_DISABLED));
    case GWL_EXSTYLE:
      return static_cast<LONG>(w->ex_style | (w->topmost ? WS_EX_TOPMOST : 0));
  }
  return static_cast<LONG>(GetWindowPtr(hwnd, index));
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
  Window* w = window_of(hwnd);
  if (!w) return 0;
  LONG old = GetWindowLong(hwnd, index);
  switch (index) {
    case GWL_STYLE:
      // The visible and enabled states have their own fields, so these two bits are dropped and
      // writing a style never shows, hides, enables or disables a window.
      w->style = static_cast<DWORD>(value) & ~(WS_VISIBLE | WS_DISABLED);
      return old;
    case GWL_EXSTYLE:
      w->ex_style = static_cast<DWORD>(value);
      return old;
  }
  SetWindowPtr(hwnd, index, value);
  return old;
}

WORD GetWindowWord(HWND hwnd, int index) {
  Window* w = window_of(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWW_ID:
      return w->id;
    case GWW_HINSTANCE:
      return w->instance;
    case GWW_HWNDPARENT:
      return GetParent(hwnd);
  }
  return static_cast<WORD>(GetWindowPtr(hwnd, index));
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
  Window* w = window_of(hwnd);
  if (!w) return 0;
  WORD old = GetWindowWord(hwnd, index);
  // Of the negative indices only GWW_ID can be written. For the others nothing changes, and the
  // old value is still returned.
  if (index == GWW_ID)
    w->id = value;
  else if (index >= 0)
    SetWindowPtr(hwnd, index, value);
  return old;
}

LPARAM GetWindowPtr(HWND hwnd, int index) {
  Window* w = window_of(hwnd);
  if (!w) return 0;
  if (index == GWL_WNDPROC) return reinterpret_cast<LPARAM>(w->proc);
  // The index is a byte offset, but whole slots are stored: with an 8-byte LPARAM, 0 to 7 all mean
  // slot 0 and 8 means slot 1. Callers must space their indices by sizeof(LPARAM). Outside the
  // slots, reading gives 0 and SetWindowPtr writes nothing.
  size_t slot = static_cast<size_t>(index) / sizeof(LPARAM);
  return (index >= 0 && slot < w->extra.size()) ? w->extra[slot] : 0;
}

LPARAM SetWindowPtr(HWND hwnd, int index, LPARAM value) {
  Window* w = window_of(hwnd);
  if (!w) return 0;
  LPARAM old = GetWindowPtr(hwnd, index);
  if (index == GWL_WNDPROC) {
    w->proc = reinterpret_cast<WNDPROC>(value);
    return old;
  }
  size_t slot = static_cast<size_t>(index) / sizeof(LPARAM);
  if (index >= 0 && slot < w->extra.size()) w->extra[slot] = value;
  return old;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return proc ? proc(hwnd, msg, wp, lp) : 0;
}

void GetClientRect(HWND hwnd, LPRECT rect) {
  Window* w = window_of(hwnd);
  if (!rect) return;
  if (!w) {
    // The desktop handle has no Window behind it, so it is answered from the screen size. Any
    // other unknown handle, 0 included, gets an empty rectangle.
    if (hwnd == task().desktop() && hwnd) {
      *rect = RECT{0, 0, static_cast<int16_t>(GetSystemMetrics(SM_CXSCREEN)),
                   static_cast<int16_t>(GetSystemMetrics(SM_CYSCREEN))};
    } else {
      *rect = RECT{};
    }
    return;
  }
  *rect = RECT{0, 0, static_cast<int16_t>(w->client.right - w->client.left),
               static_cast<int16_t>(w->client.bottom - w->client.top)};
}

void GetWindowRect(HWND hwnd, LPRECT rect) {
  Window* w = window_of(hwnd);
  if (!rect) return;
  if (!w) {
    GetClientRect(hwnd, rect);
    return;
  }
  *rect = w->rect;
  // A child's rectangle is relative to its parent's client area, so the parent's screen origin is
  // added. A top-level rectangle is in screen coordinates already.
  if (w->style & WS_CHILD) {
    Window* p = window_of(w->parent);
    POINT o = p ? client_origin_on_screen(p) : POINT{0, 0};
    OffsetRect(rect, o.x, o.y);
  }
}

// Without a window the point stays unchanged, so for the desktop handle client and screen
// coordinates are the same.
void ClientToScreen(HWND hwnd, LPPOINT point) {
  Window* w = window_of(hwnd);
  if (!w || !point) return;
  POINT o = client_origin_on_screen(w);
  point->x += o.x;
  point->y += o.y;
}

void ScreenToClient(HWND hwnd, LPPOINT point) {
  Window* w = window_of(hwnd);
  if (!w || !point) return;
  POINT o = client_origin_on_screen(w);
  point->x -= o.x;
  point->y -= o.y;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, 0, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
  Window* w = window_of(hwnd);
  if (!w) return FALSE;
  if (!(flags & SWP_NOZORDER) && !(w->style & WS_CHILD)) {
    if (insert_after == HWND_TOPMOST || insert_after == HWND_NOTOPMOST) {
      w->topmost = insert_after == HWND_TOPMOST;
      if (w->host_id) host::current().set_topmost(w->host_id, w->topmost);
    }
    if (insert_after != HWND_BOTTOM && w->host_id && w->visible && !(flags & SWP_NOACTIVATE))
      host::current().raise_and_focus(w->host_id);
  }
  RECT r = w->rect;
  // Moving shifts all four edges and keeps the size: (10, 10, 110, 60) moved to x 30, y 10 becomes
  // (30, 10, 130, 60). Sizing comes second, as it measures from the new left and top.
  if (!(flags & SWP_NOMOVE)) OffsetRect(&r, x - r.left, y - r.top);
  if (!(flags & SWP_NOSIZE)) {
    r.right = static_cast<int16_t>(r.left + cx);
    r.bottom = static_cast<int16_t>(r.top + cy);
  }
  // If the rectangle stays the same, no message is sent and nothing is repainted. WM_SIZE goes out
  // only for a new size, WM_MOVE for any change.
  if (!EqualRect(&r, &w->rect)) {
    bool sized = (r.right - r.left) != (w->rect.right - w->rect.left) ||
                 (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
    if (!(w->style & WS_CHILD) || !(flags & SWP_NOREDRAW)) {
      if (Window* p = window_of(w->parent); p && (w->style & WS_CHILD)) {
        // The parent must repaint the area the child leaves, and that is known only until w->rect
        // is overwritten below.
        RECT old = w->rect;
        InvalidateRect(p->hwnd, &old, TRUE);
      }
    }
    w->rect = r;
    compute_client(w);
    // While the window is minimized, the normal rectangle keeps its last value, which
    // GetWindowPlacement reports.
    if (!w->minimized && !(w->style & WS_CHILD)) w->normal_rect = r;
    update_host_geometry(w);
    if (sized)
      SendMessage(hwnd, WM_SIZE, 0,
                  MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
    SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
    if (!(flags & SWP_NOREDRAW)) InvalidateRect(hwnd, nullptr, TRUE);
  }
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  return TRUE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* wp) {
  Window* w = window_of(hwnd);
  if (!w || !wp) return FALSE;
  wp->length = sizeof(WINDOWPLACEMENT);
  wp->flags = 0;
  wp->showCmd = w->minimized ? SW_SHOWMINIMIZED : (w->visible ? SW_SHOWNORMAL : SW_HIDE);
  // No minimized or maximized position is kept; -1 is reported for both.
  wp->ptMinPosition = POINT{-1, -1};
  wp->ptMaxPosition = POINT{-1, -1};
  wp->rcNormalPosition = (w->style & WS_CHILD) ? w->rect : w->normal_rect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* wp) {
  Window* w = window_of(hwnd);
  if (!w || !wp) return FALSE;
  const RECT& r = wp->rcNormalPosition;
  SetWindowPos(hwnd, 0, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(hwnd, wp->showCmd);
  return TRUE;
}

void SetWindowText(HWND hwnd, LPCSTR text) {
  // The text is set by the window procedure through WM_SETTEXT, so a control can react to it. A
  // null text is sent as an empty string.
  SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  return static_cast<int>(
      SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

HWND WindowFromPoint(POINT point) {
  HWND top = top_level_at(point.x, point.y);
  if (!top) return 0;
  POINT p = point;
  ScreenToClient(top, &p);
  HWND child = ChildWindowFromPoint(top, p);
  // Descend to the deepest visible child.
  HWND cur = top;
  // Each round converts the original screen point afresh for the current window. The descent ends
  // when ChildWindowFromPoint returns the window itself, meaning that no child lies there, or 0.
  while (child && child != cur) {
    cur = child;
    POINT q = point;
    ScreenToClient(cur, &q);
    child = ChildWindowFromPoint(cur, q);
  }
  return cur;
}

// The point is in the parent's client coordinates, like the children's rectangles. Where children
// overlap, the first in the list wins. Hidden and hit_transparent children are passed over, but
// disabled ones are found. The right and bottom edges lie outside: a child at (0, 0, 50, 20) holds
// (49, 19) but not (50, 19).
HWND ChildWindowFromPoint(HWND parent, POINT point) {
  Window* p = window_of(parent);
  if (!p) return 0;
  for (HWND c : p->children) {
    Window* w = window_of(c);
    if (!w || !w->visible || w->hit_transparent) continue;
    if (PtInRect(&w->rect, point)) return c;
  }
  RECT client{0, 0, static_cast<int16_t>(p->client.right - p->client.left),
              static_cast<int16_t>(p->client.bottom - p->client.top)};
  return PtInRect(&client, point) ? parent : 0;
}
