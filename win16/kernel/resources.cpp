// The registry of compiled resource modules, the look-ups by id, and LoadString.
//
// Modules register themselves from the static initialisers of their generated sources,
// which may run before or after this file's own statics are set up; the registry is
// therefore kept in function-local statics, which are ready on first use.
#include "kernel/resources.h"

#include <cstring>

#include "win16.h"

namespace win16::res {

namespace {

struct Registry {
  const ResModule* program = nullptr;
  const ResModule* layer = nullptr;
};

Registry& registry() {
  static Registry r;
  return r;
}

template <class T>
const T* find_by_id(const T* table, uint16_t count, uint16_t id) {
  if (!table) return nullptr;
  for (uint16_t i = 0; i < count; ++i)
    if (table[i].id == id) return &table[i];
  return nullptr;
}

const StringEntry* find_string_entry(const ResModule* module, uint16_t id) {
  return module ? find_by_id(module->strings, module->string_count, id) : nullptr;
}

}  // namespace

void register_module(ModuleRole role, const ResModule* module) {
  // One module of each role is linked into a program; registering again replaces it.
  (role == ModuleRole::Program ? registry().program : registry().layer) = module;
}

const ResModule* program_module() {
  return registry().program;
}
const ResModule* layer_module() {
  return registry().layer;
}

const char* find_string(const ResModule* module, uint16_t id) {
  const StringEntry* e = find_string_entry(module, id);
  return e ? e->text : nullptr;
}

const Menu* find_menu(const ResModule* module, uint16_t id) {
  return module ? find_by_id(module->menus, module->menu_count, id) : nullptr;
}

const AccelTable* find_accel(const ResModule* module, uint16_t id) {
  return module ? find_by_id(module->accels, module->accel_count, id) : nullptr;
}

const Picture* find_bitmap(const ResModule* module, uint16_t id) {
  return module ? find_by_id(module->bitmaps, module->bitmap_count, id) : nullptr;
}

const Picture* find_icon(const ResModule* module, uint16_t id) {
  return module ? find_by_id(module->icons, module->icon_count, id) : nullptr;
}

const Dialog* find_dialog(const ResModule* module, uint16_t id) {
  return module ? find_by_id(module->dialogs, module->dialog_count, id) : nullptr;
}

bool resource_number(const char* name, uint16_t& id) {
  if (IS_INTRESOURCE(name)) {
    // MAKEINTRESOURCE(0) is a null pointer and names nothing.
    if (name == nullptr) return false;
    id = LOWORD(name);
    return true;
  }
  const char* p = name;
  if (*p == '#') ++p;
  if (*p < '0' || *p > '9') return false;
  unsigned long v = 0;
  for (; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + static_cast<unsigned long>(*p - '0');
    if (v > 0xFFFF) return false;
  }
  id = static_cast<uint16_t>(v);
  return true;
}

}  // namespace win16::res

// The program's strings belong to its instance; the layer's own strings are not reached
// through LoadString, so an instance of 0 finds nothing, as in Windows.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const win16::res::StringEntry* e =
      instance ? win16::res::find_string_entry(win16::res::program_module(), id) : nullptr;
  if (!e) {
    buffer[0] = '\0';
    return 0;
  }
  // The length, not strlen, so that a "\0" written in the script reaches the caller.
  int n = e->length < size - 1 ? e->length : size - 1;
  std::memcpy(buffer, e->text, static_cast<size_t>(n));
  buffer[n] = '\0';
  return n;
}
