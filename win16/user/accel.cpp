// Accelerator tables: loading them from the program's resources and turning the keys
// they list into commands.
//
// A virtual-key entry is matched against WM_KEYDOWN and WM_SYSKEYDOWN with the state of
// Shift and Ctrl at the time of the message and the Alt bit of lParam; a character entry
// is matched against WM_CHAR and WM_SYSCHAR by the character alone (Ctrl+Q arrives as the
// character 17), with Alt when the entry asks for it.
#include <memory>
#include <vector>

#include "kernel/handles.h"
#include "kernel/resources.h"
#include "user/menu_internal.h"
#include "user/user_state.h"

namespace win16::user {
namespace {

struct AccelRec {
  std::vector<res::AccelEntry> entries;
};

AccelRec* accel_of(HACCEL h) {
  return handle_as<AccelRec>(h, HandleKind::Accel);
}

bool key_down(int vk) {
  return (GetKeyState(vk) & 0x8000) != 0;
}

bool matches(const res::AccelEntry& e, const MSG& m) {
  bool alt = (m.lParam >> 29) & 1;
  if (e.flags & FVIRTKEY) {
    if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return false;
    if (e.key != m.wParam) return false;
    return ((e.flags & FSHIFT) != 0) == key_down(VK_SHIFT) &&
           ((e.flags & FCONTROL) != 0) == key_down(VK_CONTROL) && ((e.flags & FALT) != 0) == alt;
  }
  if (m.message != WM_CHAR && m.message != WM_SYSCHAR) return false;
  if (e.key != m.wParam) return false;
  return ((e.flags & FALT) != 0) == alt;
}

// Accelerator tables are loaded resources: the end of the task frees those it left.
void end_accel_task() {
  for (uint16_t h : handles_of(HandleKind::Accel)) {
    AccelRec* rec = accel_of(h);
    handle_free(h);
    delete rec;
  }
}

}  // namespace
}  // namespace win16::user

using namespace win16;
using namespace win16::user;

HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name) {
  uint16_t id;
  if (!name || !res::resource_number(name, id)) return 0;
  const res::AccelTable* table =
      res::find_accel(instance ? res::program_module() : res::layer_module(), id);
  if (!table) return 0;
  auto rec = std::make_unique<AccelRec>();
  rec->entries.assign(table->entries, table->entries + table->count);
  HACCEL h = handle_alloc(HandleKind::Accel, rec.get());
  if (h) rec.release();
  at_task_end(TaskEndLevel::User, end_accel_task);
  return h;
}

// Sends the command of a matching entry to the window, as a menu choice would, after
// letting the window update its menu (WM_INITMENU and WM_INITMENUPOPUP of the pop-up that
// holds the command). A command whose item is grayed or disabled, or any command that has
// an item while the window is minimized, is not sent; the key is still taken.
int TranslateAccelerator(HWND hwnd, HACCEL accel, LPMSG msg) {
  AccelRec* rec = accel_of(accel);
  Window* w = window_of(hwnd);
  if (!rec || !w || !msg) return 0;
  // Windows that stand for another program (the help viewer) keep their keys.
  if (Window* target = top_level_of(msg->hwnd); target && target->separate_program) return 0;
  const res::AccelEntry* hit = nullptr;
  for (const res::AccelEntry& e : rec->entries) {
    if (matches(e, *msg)) {
      hit = &e;
      break;
    }
  }
  if (!hit) return 0;
  UINT cmd = hit->cmd;
  HMENU bar = GetMenu(hwnd);
  ItemPlace place;
  bool has_item = bar && find_command(bar, cmd, place);
  if (has_item) {
    if (IsIconic(hwnd)) return 1;
    SendMessage(hwnd, WM_INITMENU, bar, 0);
    if (place.popup_of_bar >= 0) {
      HMENU popup = GetSubMenu(bar, place.popup_of_bar);
      if (IsWindow(hwnd) && popup)
        SendMessage(hwnd, WM_INITMENUPOPUP, popup, MAKELPARAM(place.popup_of_bar, 0));
    }
    // The window may have changed the item's state in answer, or gone.
    if (!IsWindow(hwnd)) return 1;
    bar = GetMenu(hwnd);
    if (bar && find_command(bar, cmd, place)) {
      UINT state = GetMenuState(place.menu, place.index, MF_BYPOSITION);
      if (state & (MF_GRAYED | MF_DISABLED)) return 1;
    }
  }
  SendMessage(hwnd, WM_COMMAND, cmd, MAKELPARAM(0, 1));
  return 1;
}
