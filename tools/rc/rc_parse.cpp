// The statements of a resource script, read from the preprocessed tokens.
#include "rc_parse.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "rc_lexer.h"

namespace rc {

namespace {

namespace fs = std::filesystem;

// Turns the preprocessed token list into a Script by recursive descent. parse_file loads the text,
// parse_text runs preprocess over it, and Parser::run reads one statement after another until the
// end token. statement() reads the id and the type, then hands over to the method for that kind of
// resource. The methods share the position pos_: they look ahead with peek and consume with take,
// so each must be called exactly where its part of the grammar starts. The first mistake throws an
// Error, so a caller gets a complete Script or none.
constexpr uint32_t kWsChild = 0x40000000, kWsVisible = 0x10000000, kWsPopup = 0x80000000,
                   kWsBorder = 0x00800000, kWsSysMenu = 0x00080000, kWsCaption = 0x00C00000,
                   kWsGroup = 0x00020000, kWsTabStop = 0x00010000, kDsSetFont = 0x40;

// A shorthand control statement: its class, its default style, and whether it has text.
struct ControlKind {
  // Upper case, because control() compares it with the upper-cased token.
  const char* keyword;
  const char* class_name;
  // Holds only what the statement adds; control() puts WS_CHILD | WS_VISIBLE on top.
  uint32_t style;
  // When false the statement starts directly with the control id, as in `EDITTEXT 101, 10, 10, 50,
  // 12`.
  bool has_text;
};

// CONTROL and ICON are absent because their operands come in another order; control() reads them
// before it searches here. With the child bits added, a plain EDITTEXT ends up as 0x50810000.
const ControlKind kControls[] = {
    {"LTEXT", "STATIC", 0x00 | kWsGroup, true},
    {"RTEXT", "STATIC", 0x02 | kWsGroup, true},
    {"CTEXT", "STATIC", 0x01 | kWsGroup, true},
    {"PUSHBUTTON", "BUTTON", 0x00 | kWsTabStop, true},
    {"DEFPUSHBUTTON", "BUTTON", 0x01 | kWsTabStop, true},
    {"CHECKBOX", "BUTTON", 0x02 | kWsTabStop, true},
    {"AUTOCHECKBOX", "BUTTON", 0x03 | kWsTabStop, true},
    {"RADIOBUTTON", "BUTTON", 0x04 | kWsTabStop, true},
    {"AUTORADIOBUTTON", "BUTTON", 0x09 | kWsTabStop, true},
    {"GROUPBOX", "BUTTON", 0x07, true},
    {"EDITTEXT", "EDIT", 0x0000 | kWsBorder | kWsTabStop, false},
    {"LISTBOX", "LISTBOX", 0x0001 | kWsBorder, false},
    {"COMBOBOX", "COMBOBOX", 0x0001 | kWsTabStop, false},
    {"SCROLLBAR", "SCROLLBAR", 0x00, false},
};

const char* kPredefinedClasses[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};

// The token list is not changed after construction, so a reference from peek() or take() stays
// valid while pos_ moves on. Several methods rely on this to report an error at a token they have
// already consumed.
class Parser {
 public:
  Parser(std::vector<Token> tokens, std::string base_dir)
      : t_(std::move(tokens)), dir_(std::move(base_dir)) {}

  // Ends because statement() either consumes tokens or throws. The result is moved out of s_, so a
  // Parser serves for one run.
  Script run() {
    while (peek().kind != Tok::End) statement();
    // Ids are unsigned here, so one written as -1 sorts last, as 65535. claim() has already
    // refused equal ids within a kind, which leaves one possible order; the strings need no sort
    // because their map is ordered.
    auto by_id = [](const auto& a, const auto& b) { return a.id < b.id; };
    std::sort(s_.menus.begin(), s_.menus.end(), by_id);
    std::sort(s_.accels.begin(), s_.accels.end(), by_id);
    std::sort(s_.bitmaps.begin(), s_.bitmaps.end(), by_id);
    std::sort(s_.icons.begin(), s_.icons.end(), by_id);
    std::sort(s_.dialogs.begin(), s_.dialogs.end(), by_id);
    return std::move(s_);
  }

 private:
  std::vector<Token> t_;
  size_t pos_ = 0;
  std::string dir_;
  Script s_;
  // Where each resource was first defined, by kind and id, for the duplicate message.
  std::map<std::pair<std::string, uint16_t>, std::string> defined_;

  // Looking past the end gives the last token again, which preprocess guarantees to be Tok::End.
  // The list must not be empty, or size() - 1 would wrap around.
  const Token& peek(size_t ahead = 0) const { return t_[std::min(pos_ + ahead, t_.size() - 1)]; }
  // Returns the token that was current before the step. The end token is never stepped over, so
  // pos_ stays a valid index.
  const Token& take() {
    const Token& k = peek();
    if (pos_ < t_.size() - 1) ++pos_;
    return k;
  }

  // Blames the current token; use fail_at with a saved token once the faulty part has been
  // consumed.
  [[noreturn]] void fail(const std::string& msg) const { fail_at(peek(), msg); }
  [[noreturn]] static void fail_at(const Token& k, const std::string& msg) {
    throw Error(k.file, k.line, msg);
  }

  static std::string describe(const Token& k) {
    switch (k.kind) {
      case Tok::End:
        return "the end of the script";
      case Tok::String:
        return "a string";
      case Tok::Number:
        return "'" + k.text + "'";
      default:
        return "'" + k.text + "'";
    }
  }

  // Only the token is upper-cased, so `kw` itself must be given in upper case.
  bool is_keyword(const char* kw, size_t ahead = 0) const {
    const Token& k = peek(ahead);
    return k.kind == Tok::Name && upper(k.text) == kw;
  }
  bool is_punct(const char* p, size_t ahead = 0) const {
    const Token& k = peek(ahead);
    return k.kind == Tok::Punct && k.text == p;
  }

  void expect_comma(const char* what) {
    if (!is_punct(","))
      fail(std::string("a comma is expected before ") + what + ", not " + describe(peek()));
    take();
  }

  void begin(const char* what) {
    if (is_keyword("BEGIN") || is_punct("{")) {
      take();
      return;
    }
    fail(std::string("BEGIN or { is expected to open the ") + what + ", not " + describe(peek()));
  }
  // True (and consumed) at END or }; an error at the end of the script.
  bool end(const char* what) {
    // The opening token is not remembered, so either closing form ends a block opened by either
    // begin form.
    if (is_keyword("END") || is_punct("}")) {
      take();
      return true;
    }
    // Checked here so that the message names the open block, rather than the block's body
    // complaining about an unexpected token.
    if (peek().kind == Tok::End) fail(std::string("the ") + what + " is not closed with END");
    return false;
  }

  // Joins the strings that follow, so "ab" "cd" gives abcd. An unquoted file name is accepted as
  // the first token but is not appended to a string before it.
  std::string string(const char* what) {
    if (peek().kind != Tok::String)
      fail(std::string("a quoted string is expected for ") + what + ", not " + describe(peek()));
    std::string r = take().text;
    while (peek().kind == Tok::String && !peek().filename) r += take().text;
    return r;
  }

  // Looks at the first token only, to say in the message what was expected there; evaluate() then
  // reads the whole expression, moves pos_ past it and refuses unknown names further in.
  int64_t number(const char* what, bool above_or = false) {
    const Token& at = peek();
    if (at.kind == Tok::End || at.kind == Tok::String || is_punct(","))
      fail(std::string("a number is expected for ") + what + ", not " + describe(at));
    if (at.kind == Tok::Name && !builtin_constant(at.text))
      fail(std::string("unknown name '") + at.text + "' for " + what +
           " (not #define'd and not a built-in constant)");
    return evaluate(t_, pos_, true, above_or);
  }

  uint16_t id16(const char* what) {
    // Taken before number() moves on, so a range error points at the start of the expression.
    const Token& at = peek();
    int64_t v = number(what);
    // -1 is the usual id of statics that are never addressed; it is 0xFFFF as a WORD.
    if (v < -32768 || v > 65535)
      fail_at(at, std::string(what) + " " + std::to_string(v) + " does not fit in 16 bits");
    // Negative values wrap modulo 65536: -1 and 65535 become the same id, and claim() treats them
    // as duplicates.
    return static_cast<uint16_t>(v);
  }

  // Narrower than id16 because the result is signed: 40000 is a valid id but not a valid
  // coordinate.
  int16_t coord(const char* what) {
    const Token& at = peek();
    int64_t v = number(what);
    if (v < -32768 || v > 32767)
      fail_at(at, std::string(what) + " " + std::to_string(v) + " is out of range");
    return static_cast<int16_t>(v);
  }

  // A style: terms joined by |, each a value to add or NOT a value to take away from what
  // is there already (the statement's default style, then the terms before it).
  uint32_t style(uint32_t base) {
    uint32_t v = base;
    while (true) {
      // Reset for each term, so one NOT covers only the term right after it.
      bool remove = false;
      if (is_keyword("NOT")) {
        take();
        remove = true;
      }
      // Stopping at each | lets NOT apply to a single term; read as one expression, the terms
      // would already be combined.
      uint32_t term = static_cast<uint32_t>(number("a style", true));
      // Order matters, as terms act from left to right. For a PUSHBUTTON, 0x50010000 with `NOT
      // WS_TABSTOP | WS_GROUP` first drops to 0x50000000 and then becomes 0x50020000.
      v = remove ? v & ~term : v | term;
      if (!is_punct("|")) break;
      take();
    }
    return v;
  }

  void skip_load_options() {
    while (is_keyword("PRELOAD") || is_keyword("LOADONCALL") || is_keyword("FIXED") ||
           is_keyword("MOVEABLE") || is_keyword("DISCARDABLE") || is_keyword("PURE") ||
           is_keyword("IMPURE"))
      take();
  }

  // The kind is part of the key, so menu 1 and dialog 1 can coexist. `at` should be the token
  // where the definition starts, since its file and line appear in the message for a later
  // duplicate.
  void claim(const std::string& kind, uint16_t id, const Token& at) {
    auto key = std::make_pair(kind, id);
    auto it = defined_.find(key);
    if (it != defined_.end())
      fail_at(at,
              kind + " " + std::to_string(id) + " is defined twice (first at " + it->second + ")");
    defined_[key] = at.file + ":" + std::to_string(at.line);
  }

  void statement() {
    const Token& at = peek();
    // Handled first because it is the one statement without a leading id.
    if (is_keyword("STRINGTABLE")) {
      take();
      stringtable();
      return;
    }
    if (at.kind == Tok::String)
      fail("resource names must be numbers here, not the string \"" + at.text + "\"");
    if (at.kind == Tok::Name && !builtin_constant(at.text)) {
      // Two names in a row, as in `MYMENU MENU`, look like a resource whose name was never
      // defined, which deserves a more helpful message than a stray word.
      if (peek(1).kind == Tok::Name)
        fail("resource name '" + at.text + "' is not a number: #define it or use a numeric id");
      fail("unexpected '" + at.text +
           "': a resource statement (id TYPE ...) or STRINGTABLE is expected");
    }
    Token id_at = at;
    // May be an expression such as `100 + 1`; evaluation stops at the type keyword because that is
    // not a constant.
    uint16_t id = id16("a resource id");
    if (peek().kind != Tok::Name)
      fail("a resource type is expected after the id, not " + describe(peek()));
    Token type_at = take();
    std::string type = upper(type_at.text);
    skip_load_options();
    if (type == "MENU") {
      claim("menu", id, id_at);
      menu(id);
    } else if (type == "ACCELERATORS") {
      claim("accelerator table", id, id_at);
      accelerators(id);
    } else if (type == "DIALOG") {
      claim("dialog", id, id_at);
      dialog(id);
    } else if (type == "BITMAP" || type == "ICON") {
      // Claimed before the file is opened, so a duplicate id is reported even if the picture is
      // also unreadable.
      claim(type == "BITMAP" ? "bitmap" : "icon", id, id_at);
      if (peek().kind != Tok::String) fail("a picture file name is expected after " + type);
      const Token& file_at = peek();
      std::string file = take().text;
      fs::path p = fs::path(file).is_absolute() ? fs::path(file) : fs::path(dir_) / file;
      Picture pic;
      try {
        pic = load_picture(p.string());
      } catch (const Error& e) {
        // Say which statement wanted the picture, then what is wrong with the file.
        std::string where = e.file + (e.line > 0 ? ":" + std::to_string(e.line) : std::string());
        fail_at(file_at, type + " " + std::to_string(id) + ": " + where + ": " + e.message);
      }
      // The picture loader knows nothing of ids, so the id is filled in here.
      pic.id = id;
      (type == "BITMAP" ? s_.bitmaps : s_.icons).push_back(std::move(pic));
    } else {
      fail_at(type_at,
              "resource type " + type_at.text +
                  " is not supported (MENU, ACCELERATORS, DIALOG, STRINGTABLE, BITMAP, ICON)");
    }
  }

  void stringtable() {
    // STRINGTABLE branches off before statement() skips these options, so they are skipped here.
    skip_load_options();
    begin("STRINGTABLE");
    while (!end("STRINGTABLE")) {
      Token at = peek();
      uint16_t id = id16("a string id");
      // The comma between id and text is optional.
      if (is_punct(",")) take();
      std::string text = string("the string");
      // A string table entry stores its length in one byte in Windows 3.1.
      if (text.size() > 255)
        fail_at(at, "string " + std::to_string(id) + " is " + std::to_string(text.size()) +
                        " characters long; at most 255 fit");
      // Must come before the assignment, which would silently replace an earlier text. All
      // STRINGTABLE blocks share the kind "string", so an id may not be repeated across blocks
      // either.
      claim("string", id, at);
      s_.strings[id] = std::move(text);
    }
  }

  // Options may follow one another with or without commas; `GRAYED, CHECKED` gives 0x0001 | 0x0008
  // = 0x0009.
  uint16_t item_options(const char* statement) {
    uint16_t flags = 0;
    while (true) {
      // The comma is looked past but not consumed until the word after it proves to be an option.
      size_t ahead = is_punct(",") ? 1 : 0;
      const Token& k = peek(ahead);
      if (k.kind != Tok::Name) {
        if (ahead)
          fail_at(k, std::string("an option of ") + statement + " is expected after the comma");
        return flags;
      }
      std::string u = upper(k.text);
      uint16_t f = u == "GRAYED"         ? kMfGrayed
                   : u == "INACTIVE"     ? kMfDisabled
                   : u == "CHECKED"      ? kMfChecked
                   : u == "MENUBREAK"    ? kMfMenuBreak
                   : u == "MENUBARBREAK" ? kMfMenuBarBreak
                   : u == "HELP"         ? kMfHelp
                                         : 0;
      // Without a comma an unknown word belongs to what follows, such as the next MENUITEM or END,
      // and is left for the caller. After a comma it can only be a mistake.
      if (f == 0) {
        if (ahead) fail_at(k, "unknown option '" + k.text + "' of " + statement);
        return flags;
      }
      pos_ += ahead + 1;
      flags |= f;
    }
  }

  void menu(uint16_t id) {
    Menu m;
    m.id = id;
    menu_block(m.items, "MENU");
    s_.menus.push_back(std::move(m));
  }

  // Nested pop-ups append to the same list. A bar holding one pop-up with one item gives four
  // entries: the pop-up, its item, the end of the pop-up and the end of the bar.
  void menu_block(std::vector<MenuItem>& items, const char* what) {
    begin(what);
    while (!end(what)) {
      if (is_keyword("MENUITEM")) {
        take();
        if (is_keyword("SEPARATOR")) {
          take();
          items.push_back({0, kMfSeparator, std::nullopt, false});
          continue;
        }
        MenuItem item;
        item.text = string("the menu item's text");
        expect_comma("the command id");
        item.id = id16("a command id");
        item.flags = item_options("MENUITEM");
        items.push_back(std::move(item));
      } else if (is_keyword("POPUP")) {
        take();
        MenuItem item;
        item.text = string("the pop-up's text");
        item.flags = static_cast<uint16_t>(kMfPopup | item_options("POPUP"));
        // Pushed before the recursion, because the pop-up's own items must follow it in the list.
        items.push_back(std::move(item));
        menu_block(items, "POPUP");
      } else {
        fail("MENUITEM or POPUP is expected in a menu, not " + describe(peek()));
      }
    }
    // Added for an empty block too, so each block opened has exactly one end marker.
    items.push_back({0, 0, std::nullopt, true});
  }

  // The key is read first but checked after the options, since a later VIRTKEY changes which keys
  // are valid and how they are encoded.
  void accelerators(uint16_t id) {
    AccelTable table;
    table.id = id;
    begin("ACCELERATORS");
    while (!end("ACCELERATORS")) {
      Token at = peek();
      std::string chars;
      bool is_string = at.kind == Tok::String;
      int64_t code = 0;
      if (is_string)
        chars = string("the key");
      else
        code = number("the key");
      expect_comma("the command id");
      AccelEntry e;
      e.cmd = id16("a command id");
      // Kept only to detect a clash with VIRTKEY; a character key is stored simply as an entry
      // without kFVirtKey.
      bool ascii = false;
      while (is_punct(",")) {
        take();
        if (peek().kind != Tok::Name) fail("an accelerator option is expected after the comma");
        std::string u = upper(peek().text);
        if (u == "VIRTKEY")
          e.flags |= kFVirtKey;
        else if (u == "ASCII")
          ascii = true;
        else if (u == "NOINVERT")
          e.flags |= kFNoInvert;
        else if (u == "SHIFT")
          e.flags |= kFShift;
        else if (u == "CONTROL")
          e.flags |= kFControl;
        else if (u == "ALT")
          e.flags |= kFAlt;
        else
          fail("unknown accelerator option '" + peek().text + "'");
        take();
      }
      bool virt = e.flags & kFVirtKey;
      if (virt && ascii) fail_at(at, "an accelerator is either VIRTKEY or ASCII, not both");
      if (!virt && (e.flags & (kFShift | kFControl)))
        fail_at(at,
                "SHIFT and CONTROL apply only to VIRTKEY accelerators; write \"^C\" for Ctrl+C");
      if (is_string) {
        // A lone "^" has length 1 and falls to the next branch as an ordinary character.
        if (chars.size() == 2 && chars[0] == '^') {
          if (virt)
            fail_at(at, "\"^" + chars.substr(1) +
                            "\" is a control character; with VIRTKEY use CONTROL");
          int c = std::toupper(static_cast<unsigned char>(chars[1]));
          if (c < '@' || c > '_')
            fail_at(at, "\"^" + chars.substr(1) + "\" is not a control character");
          // Maps the range @ to _ onto 0 to 31: for "^c", 'C' is 67 and '@' is 64, so the code is
          // 3.
          code = c - '@';
        } else if (chars.size() == 1) {
          // Going through unsigned char keeps characters above 127 from becoming negative codes.
          code = static_cast<unsigned char>(chars[0]);
          if (virt) {
            if (!std::isalnum(static_cast<int>(code)))
              fail_at(at, "with VIRTKEY a quoted key must be a letter or digit; use a VK_ name");
            // Virtual key codes of letters equal their upper-case ASCII codes, so "a" becomes 65.
            code = std::toupper(static_cast<int>(code));
          }
        } else {
          fail_at(at,
                  "an accelerator key is one character or ^ and a letter, not \"" + chars + "\"");
        }
      }
      // Mainly for keys written as numbers, which have had no range check until now.
      if (code < 0 || code > 0xFF)
        fail_at(at, "accelerator key " + std::to_string(code) + " is out of range");
      e.key = static_cast<uint16_t>(code);
      table.entries.push_back(e);
    }
    s_.accels.push_back(std::move(table));
  }

  // A number becomes text with a # in front: 5 gives "#5" and -1 gives "#65535".
  std::string name_or_number(const char* what) {
    if (peek().kind == Tok::String) return string(what);
    return "#" + std::to_string(id16(what));
  }

  // Gives the predefined classes one spelling, so "button" becomes BUTTON; a custom class keeps
  // its own case.
  static std::string class_name(std::string name) {
    for (const char* c : kPredefinedClasses)
      if (upper(name) == c) return c;
    return name;
  }

  void dialog(uint16_t id) {
    Dialog d;
    d.id = id;
    d.x = coord("x");
    expect_comma("y");
    d.y = coord("y");
    expect_comma("the width");
    d.cx = coord("the width");
    expect_comma("the height");
    d.cy = coord("the height");
    // A separate flag, because `STYLE 0` is a real choice and must not bring in the default style.
    bool has_style = false;
    uint32_t style_value = 0;
    // These statements may come in any order, and a repeated one replaces the earlier value. The
    // default style is worked out after the loop, when it is known whether there is a caption.
    while (!is_keyword("BEGIN") && !is_punct("{")) {
      const Token& k = peek();
      if (k.kind != Tok::Name)
        fail("STYLE, CAPTION, FONT, CLASS, MENU or BEGIN is expected, not " + describe(k));
      std::string u = upper(k.text);
      take();
      if (u == "STYLE") {
        has_style = true;
        style_value = style(0);
      } else if (u == "CAPTION") {
        d.caption = string("the caption");
      } else if (u == "FONT") {
        d.font_points = id16("the font size");
        expect_comma("the font name");
        d.font_face = string("the font name");
      } else if (u == "CLASS") {
        d.class_name = name_or_number("the class");
      } else if (u == "MENU") {
        d.menu = name_or_number("the menu");
      } else {
        fail_at(k, "unknown dialog statement '" + k.text + "'");
      }
    }
    // Without STYLE a dialog is a bordered pop-up with a system menu, and gets a caption
    // bar when it has a caption; a STYLE statement says the whole style itself.
    d.style =
        has_style ? style_value : kWsPopup | kWsBorder | kWsSysMenu | (d.caption ? kWsCaption : 0);
    // Applied after the style is chosen, so FONT sets the bit wherever it stands and even if STYLE
    // does not mention it.
    if (d.font_face) d.style |= kDsSetFont;
    begin("DIALOG");
    while (!end("DIALOG")) d.items.push_back(control());
    s_.dialogs.push_back(std::move(d));
  }

  // Reads one of three forms: the general CONTROL, ICON with its optional size, or a shorthand
  // looked up in kControls.
  DialogItem control() {
    const Token& k = peek();
    if (k.kind != Tok::Name)
      fail("a control statement is expected in the dialog, not " + describe(k));
    std::string u = upper(k.text);
    take();
    DialogItem item;
    const uint32_t child = kWsChild | kWsVisible;
    if (u == "CONTROL") {
      item.text =
          peek().kind == Tok::String ? string("the text") : "#" + std::to_string(id16("the text"));
      expect_comma("the control id");
      item.id = id16("the control id");
      expect_comma("the class");
      if (peek().kind == Tok::String) {
        item.class_name = class_name(string("the class"));
      } else if (peek().kind == Tok::Name) {
        item.class_name = class_name(take().text);
      } else {
        fail("a class name is expected, not " + describe(peek()));
      }
      expect_comma("the style");
      // In CONTROL the style is required and stands before the position; in the shorthand forms it
      // is optional and comes last.
      item.style = style(child);
      expect_comma("x");
      position(item);
      return item;
    }
    if (u == "ICON") {
      item.class_name = "STATIC";
      item.text = name_or_number("the icon");
      expect_comma("the control id");
      item.id = id16("the control id");
      expect_comma("x");
      item.x = coord("x");
      expect_comma("y");
      item.y = coord("y");
      item.style = child | 0x03;  // SS_ICON; the size comes from the icon
      // Without a size cx and cy stay 0. A style can only be given after both of them.
      if (is_punct(",")) {
        take();
        item.cx = coord("the width");
        expect_comma("the height");
        item.cy = coord("the height");
        if (is_punct(",")) {
          take();
          item.style = style(item.style);
        }
      }
      return item;
    }
    for (const ControlKind& c : kControls) {
      if (u != c.keyword) continue;
      item.class_name = c.class_name;
      if (c.has_text) {
        item.text = string("the control's text");
        expect_comma("the control id");
      }
      item.id = id16("the control id");
      expect_comma("x");
      position(item);
      // For DEFPUSHBUTTON this is 0x50000000 | 0x00010001 = 0x50010001; a style written at the end
      // then adjusts that value.
      item.style = child | c.style;
      if (is_punct(",")) {
        take();
        item.style = style(item.style);
      }
      return item;
    }
    fail_at(k, "unknown control statement '" + k.text + "'");
  }

  // The comma before x must already be consumed by the caller.
  void position(DialogItem& item) {
    item.x = coord("x");
    expect_comma("y");
    item.y = coord("y");
    expect_comma("the width");
    item.cx = coord("the width");
    expect_comma("the height");
    item.cy = coord("the height");
  }
};

}  // namespace

Script parse_text(const std::string& text, const std::string& name, const std::string& base_dir) {
  // The folder is needed twice: by preprocess for #include and by the parser for picture files.
  Parser p(preprocess(text, name, base_dir), base_dir);
  return p.run();
}

Script parse_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error(path, 0, "cannot open the script");
  std::stringstream ss;
  ss << in.rdbuf();
  // For a bare file name the parent path is empty, so relative names resolve against the current
  // directory.
  return parse_text(ss.str(), path, fs::path(path).parent_path().string());
}

}  // namespace rc
