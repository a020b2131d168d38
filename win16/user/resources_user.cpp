// Pictures from the compiled resources: LoadBitmap, LoadIcon, DrawIcon, DestroyIcon.
//
// A bitmap is made afresh by every LoadBitmap, as in Windows: the caller owns it and
// deletes it with DeleteObject. An icon is shared instead: LoadIcon of the same resource
// gives the same handle, as in Windows, since window classes, dialogs and message boxes
// ask for the same icons again and again. Each LoadIcon counts as one use and each
// DestroyIcon gives one back; the icon is freed when the last use is given back, so a
// window that destroys its icon never pulls it from under another that still shows it.
#include <map>

#include "gdi/gdi_internal.h"
#include "kernel/handles.h"
#include "kernel/resources.h"
#include "win16.h"

namespace win16::user {

namespace {

// The object behind an HICON: the picture as a bitmap with alpha, drawn by blending.
struct IconObject {
  HBITMAP bitmap = 0;
  int width = 0;
  int height = 0;
  const res::Picture* picture = nullptr;
  int uses = 0;
};

// Never destroyed: the end of the process frees the icons through it.
std::map<const res::Picture*, HICON>& icon_cache() {
  static auto* cache = new std::map<const res::Picture*, HICON>;
  return *cache;
}

// Icons are loaded resources, shared by all who load them: the end of the task frees
// them, however many uses are left.
void end_icon_task() {
  for (uint16_t h : handles_of(HandleKind::Icon)) {
    auto* icon = handle_as<IconObject>(h, HandleKind::Icon);
    DeleteObject(icon->bitmap);
    handle_free(h);
    delete icon;
  }
  icon_cache().clear();
}

HICON icon_for(const res::Picture* pic) {
  auto& cache = icon_cache();
  auto it = cache.find(pic);
  // A cached handle is checked against the handle table, which tests may reset between
  // runs in one process.
  if (it != cache.end()) {
    if (auto* live = handle_as<IconObject>(it->second, HandleKind::Icon)) {
      ++live->uses;
      return it->second;
    }
    cache.erase(it);
  }
  HBITMAP bitmap = gdi::create_bitmap_argb(pic->width, pic->height, pic->pixels);
  if (!bitmap) return 0;
  auto* icon = new IconObject{bitmap, pic->width, pic->height, pic, 1};
  HICON h = handle_alloc(HandleKind::Icon, icon);
  if (!h) {
    delete icon;
    DeleteObject(bitmap);
    return 0;
  }
  cache[pic] = h;
  at_task_end(TaskEndLevel::User, end_icon_task);
  return h;
}

}  // namespace

}  // namespace win16::user

HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
  uint16_t id = 0;
  // Instance 0 would name the system's predefined bitmaps, which the layer does not have.
  if (!instance || !win16::res::resource_number(name, id)) return 0;
  const win16::res::Picture* pic = win16::res::find_bitmap(win16::res::program_module(), id);
  if (!pic) return 0;
  return win16::gdi::create_bitmap_argb(pic->width, pic->height, pic->pixels);
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
  uint16_t id = 0;
  if (!win16::res::resource_number(name, id)) return 0;
  // Instance 0 asks for the system's icons (IDI_HAND ...), which are the layer's own.
  const win16::res::ResModule* module =
      instance ? win16::res::program_module() : win16::res::layer_module();
  const win16::res::Picture* pic = win16::res::find_icon(module, id);
  if (!pic) return 0;
  return win16::user::icon_for(pic);
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  auto* obj = win16::handle_as<win16::user::IconObject>(icon, win16::HandleKind::Icon);
  if (!obj || !dc) return FALSE;
  win16::gdi::draw_bitmap_alpha(dc, x, y, obj->bitmap);
  return TRUE;
}

BOOL DestroyIcon(HICON icon) {
  auto* obj = win16::handle_as<win16::user::IconObject>(icon, win16::HandleKind::Icon);
  if (!obj) return FALSE;
  if (--obj->uses > 0) return TRUE;
  win16::user::icon_cache().erase(obj->picture);
  DeleteObject(obj->bitmap);
  win16::handle_free(icon);
  delete obj;
  return TRUE;
}

namespace win16::user {

const res::Picture* icon_picture(HICON icon) {
  auto* obj = handle_as<IconObject>(icon, HandleKind::Icon);
  return obj ? obj->picture : nullptr;
}

}  // namespace win16::user
