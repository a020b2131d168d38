// rc16: the resource compiler of the win16 layer.
//
// It reads a resource script in the usual RC syntax (MENU, ACCELERATORS, STRINGTABLE,
// DIALOG, BITMAP and ICON statements with numeric ids, #define and #include of headers of
// defines, // and /* */ comments) and writes a C++ source that defines the tables of
// win16/kernel/resources.h. The parsing is a library, so that tests can run it on small
// scripts; main.cpp only joins the parser to the writer.
//
// Every mistake in a script is reported as an rc::Error whose text starts with
// "file:line: error: ", so that editors and build logs point at the offending line.
//
// Choices where the usual RC leaves room, or where rc16 does less:
// - Resources are named by number (or a #define'd name) only; MENU, ACCELERATORS, DIALOG,
//   STRINGTABLE, BITMAP and ICON are the statements. Load options (PRELOAD ...) are read
//   and ignored. Keywords ignore case; names of constants do not.
// - The styles of WS_, BS_, ES_, SS_, LBS_, CBS_, SBS_ and DS_, the VK_ keys and IDOK ...
//   are built in, so `#include <windows.h>` may stay in a script (it is skipped). In an
//   included .h or .c file only the preprocessor lines count, so a header shared with
//   C++ code may hold declarations too. Macros with arguments are refused.
// - A style given to a shorthand control (LTEXT, EDITTEXT ...) is added to the control's
//   default style; NOT x takes x away from what stands before it. CONTROL starts from
//   WS_CHILD | WS_VISIBLE. A DIALOG without STYLE is WS_POPUP | WS_BORDER | WS_SYSMENU,
//   with WS_CAPTION when it has a CAPTION; FONT adds DS_SETFONT.
// - Strings know \t \r \n \a \\ \" \0 \xNN \ooo and "" for a quote; any other backslash
//   stays as written ("c:\path"). Adjacent strings are joined. UTF-8 in a script is
//   turned into Windows-1252; a character that code page lacks is an error. A string of
//   the string table holds at most 255 bytes, as in Windows 3.1.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace rc {

struct Error : std::runtime_error {
  Error(const std::string& file, int line, const std::string& message);
  std::string file;
  int line;             // 0 for a fault of a whole file (one that cannot be read)
  std::string message;  // what() without the "file:line: error: " in front
};

// Flags of menu items and accelerator entries, with the values Windows gives them.
constexpr uint16_t kMfGrayed = 0x0001, kMfDisabled = 0x0002, kMfChecked = 0x0008, kMfPopup = 0x0010,
                   kMfMenuBarBreak = 0x0020, kMfMenuBreak = 0x0040, kMfSeparator = 0x0800,
                   kMfHelp = 0x4000;
constexpr uint8_t kFVirtKey = 0x01, kFNoInvert = 0x02, kFShift = 0x04, kFControl = 0x08,
                  kFAlt = 0x10;

// A menu flattened in script order, the way the compiled table stores it: a popup item is
// followed by its items and closed by an item with end_popup set; the bar is closed the
// same way, so the last item of every menu is an end marker.
struct MenuItem {
  uint16_t id = 0;
  uint16_t flags = 0;
  std::optional<std::string> text;  // none for separators and end markers
  bool end_popup = false;
};

struct Menu {
  uint16_t id = 0;
  std::vector<MenuItem> items;
};

struct AccelEntry {
  uint8_t flags = 0;
  uint16_t key = 0;  // virtual key with kFVirtKey, else the character code
  uint16_t cmd = 0;
};

struct AccelTable {
  uint16_t id = 0;
  std::vector<AccelEntry> entries;
};

// Pixels are 0xAARRGGBB, row by row from the top; transparent pixels have alpha 0.
struct Picture {
  uint16_t id = 0;
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  std::string source;  // the file it was read from, for messages and comments
};

struct DialogItem {
  std::string class_name;  // BUTTON, EDIT, STATIC, LISTBOX, SCROLLBAR, COMBOBOX or custom
  std::string text;        // "#123" for an icon or text given by number
  uint16_t id = 0;         // -1 in the script is 0xFFFF
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  uint32_t style = 0;  // full style, WS_CHILD | WS_VISIBLE included
};

struct Dialog {
  uint16_t id = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  uint32_t style = 0;
  std::optional<std::string> caption;
  std::optional<std::string> font_face;  // with DS_SETFONT
  uint16_t font_points = 0;
  std::optional<std::string> class_name;  // "#n" when given by number
  std::optional<std::string> menu;        // "#n" when given by number
  std::vector<DialogItem> items;
};

// One compiled script; every table is kept sorted by id and ids are unique per kind.
struct Script {
  std::map<uint16_t, std::string> strings;  // texts may hold NUL bytes ("\0")
  std::vector<Menu> menus;
  std::vector<AccelTable> accels;
  std::vector<Picture> bitmaps;
  std::vector<Picture> icons;
  std::vector<Dialog> dialogs;
};

// Parses the script file; #include and picture file names are taken relative to the
// folder of the file that names them.
Script parse_file(const std::string& path);
// Parses script text; `name` is used in messages and `base_dir` resolves relative names.
Script parse_text(const std::string& text, const std::string& name, const std::string& base_dir);

// Reads a picture file: XPM (16-colour text pixel art, "None" transparent) or an
// uncompressed BMP of 1, 4, 8 or 24 bits. Throws rc::Error naming `path` on any fault.
Picture load_picture(const std::string& path);
// The same for the bytes of a picture file; `path` is named in messages.
Picture load_picture_data(const std::string& data, const std::string& path);

// The numeric value of a built-in name (WS_, BS_, ES_, SS_, LBS_, CBS_, SBS_, DS_, VK_ and
// the dialog result ids IDOK ...), when there is one.
std::optional<uint32_t> builtin_constant(const std::string& name);

// The C++ source of the module: the tables and their registration with the layer.
// `symbol` is bytana_resources (the program's module) or win16_layer_resources (the
// layer's); any other symbol is refused with std::invalid_argument.
std::string emit_cpp(const Script& script, const std::string& symbol, const std::string& source);

}  // namespace rc
