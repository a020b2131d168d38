// Compiled resources: the tables that tools/rc generates from a resource script.
//
// A resource module is one compiled script. The program's script (res/bytana.rc) is the
// module of the program's instance; the layer's own script (win16/res/win16.rc) holds what
// the layer itself needs (message-box icons, the Open and Print dialogs' templates).
// The generated source defines one ResModule and registers it at static initialisation
// with register_module(), so linking the generated object is all a program must do.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <cstdint>

namespace win16::res {

struct StringEntry {
  uint16_t id;
  const char* text;  // cp1252 bytes, escapes of the script already resolved
  uint16_t length;   // bytes of text without the final NUL; a "\0" in the script is kept
};

// Menu items, flattened in script order. A POPUP is followed by its items and closed by an
// item with `end_popup` set; the top-level list (the bar) is ended the same way.
struct MenuItem {
  uint16_t id;       // command id; 0 for popups and separators
  uint16_t flags;    // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR, MF_HELP
  const char* text;  // with "&" mnemonics and "\t" accelerator text; nullptr for separators
  bool end_popup;    // marks the end of the current popup (no item of its own)
};

struct Menu {
  uint16_t id;
  const MenuItem* items;
  uint16_t count;
};

struct AccelEntry {
  uint8_t flags;  // FVIRTKEY 1, FNOINVERT 2, FSHIFT 4, FCONTROL 8, FALT 16
  uint16_t key;   // virtual key with FVIRTKEY, else the character code
  uint16_t cmd;
};

struct AccelTable {
  uint16_t id;
  const AccelEntry* entries;
  uint16_t count;
};

// Pictures are stored as 32-bit pixels 0xAARRGGBB, rows from the top. Bitmaps are opaque
// (alpha 0xFF); icons and cursors use alpha 0 for the transparent pixels.
struct Picture {
  uint16_t id;
  uint16_t width;
  uint16_t height;
  const uint32_t* pixels;
};

struct DialogItem {
  const char* class_name;  // "BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX", or a
                           // custom class
  const char* text;        // the control's text; for SS_ICON the icon's name or "#id"
  uint16_t id;
  int16_t x, y, cx, cy;  // dialog units
  uint32_t style;        // full window style (WS_CHILD | WS_VISIBLE | class bits ...)
};

struct Dialog {
  uint16_t id;
  int16_t x, y, cx, cy;  // dialog units
  uint32_t style;
  const char* caption;    // nullptr when the script gives none
  const char* font_face;  // with DS_SETFONT; nullptr otherwise
  uint16_t font_points;
  const char* class_name;  // nullptr for the standard dialog class
  const char* menu;        // nullptr for none
  const DialogItem* items;
  uint16_t count;
};

struct ResModule {
  const char* name;
  const StringEntry* strings;
  uint16_t string_count;
  const Menu* menus;
  uint16_t menu_count;
  const AccelTable* accels;
  uint16_t accel_count;
  const Picture* bitmaps;
  uint16_t bitmap_count;
  const Picture* icons;
  uint16_t icon_count;
  const Dialog* dialogs;
  uint16_t dialog_count;
};

enum class ModuleRole { Program, Layer };

void register_module(ModuleRole role, const ResModule* module);
// The program's module (nullptr when none was linked) and the layer's own.
const ResModule* program_module();
const ResModule* layer_module();

// Look-ups by id; nullptr when absent. `module` may be nullptr (then nothing is found).
const char* find_string(const ResModule* module, uint16_t id);
const Menu* find_menu(const ResModule* module, uint16_t id);
const AccelTable* find_accel(const ResModule* module, uint16_t id);
const Picture* find_bitmap(const ResModule* module, uint16_t id);
const Picture* find_icon(const ResModule* module, uint16_t id);
const Dialog* find_dialog(const ResModule* module, uint16_t id);

// Resolves the resource name a program passes (MAKEINTRESOURCE(id), or "#123", or a
// decimal string) to a number; returns false for a name that is not numeric.
bool resource_number(const char* name, uint16_t& id);

}  // namespace win16::res
