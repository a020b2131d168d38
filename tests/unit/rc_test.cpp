// The resource compiler's parser, run on small scripts written here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "rc_parse.h"

namespace {

namespace fs = std::filesystem;

// Errors carry the name "test.rc", which RcErrors checks for. Relative includes and picture paths
// are looked up from dir.
rc::Script parse(const std::string& text, const std::string& dir = ".") {
  return rc::parse_text(text, "test.rc", dir);
}

// A folder of its own for the files a test writes, removed at the end.
struct TempDir {
  fs::path path;
  TempDir() {
    // The process number keeps test programs that run side by side apart, and the test name keeps
    // tests within one program apart. current_test_info is null outside a running test, so a
    // TempDir can be made only inside one.
    path = fs::temp_directory_path() /
           ("rc_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  void write(const std::string& name, const std::string& data) const {
    fs::create_directories((path / name).parent_path());
    // Binary mode keeps the bytes exact for the BMP data. The temporary stream is closed at the
    // end of the statement, so the file is complete when write returns.
    std::ofstream(path / name, std::ios::binary) << data;
  }
};

TEST(RcMenu, FlattensPopupsWithEndMarkersAndOptions) {
  rc::Script s = parse(R"(
    1000 MENU PRELOAD DISCARDABLE
    BEGIN
      POPUP "&File"
      {
        MENUITEM "&Open...\tCtrl+O", 102
        MENUITEM SEPARATOR
        MENUITEM "E&xit", 199, GRAYED, CHECKED
        POPUP "&More", INACTIVE
        BEGIN
          MENUITEM "Deep", 300 MENUBREAK
        END
      }
      MENUITEM "&Help", 900, HELP
      MENUITEM "Bar\aRight", 901, MENUBARBREAK
    END)");
  ASSERT_EQ(s.menus.size(), 1u);
  EXPECT_EQ(s.menus[0].id, 1000);
  struct Row {
    uint16_t id, flags;
    const char* text;
    bool end;
  };
  // The nested menu becomes one flat list in which a row with end set closes the innermost open
  // level. The two such rows after "Deep" close "&More" and then "&File", and the last one closes
  // the menu itself. Popups have id 0, and INACTIVE comes out as the disabled flag.
  const Row want[] = {
      {0, rc::kMfPopup, "&File", false},
      {102, 0, "&Open...\tCtrl+O", false},
      {0, rc::kMfSeparator, nullptr, false},
      {199, rc::kMfGrayed | rc::kMfChecked, "E&xit", false},
      {0, rc::kMfPopup | rc::kMfDisabled, "&More", false},
      {300, rc::kMfMenuBreak, "Deep", false},
      {0, 0, nullptr, true},
      {0, 0, nullptr, true},
      {900, rc::kMfHelp, "&Help", false},
      {901, rc::kMfMenuBarBreak, "Bar\aRight", false},
      {0, 0, nullptr, true},
  };
  const auto& items = s.menus[0].items;
  ASSERT_EQ(items.size(), std::size(want));
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i].id, want[i].id);
    EXPECT_EQ(items[i].flags, want[i].flags);
    EXPECT_EQ(items[i].end_popup, want[i].end);
    // Must be fatal, because the text is dereferenced next. A separator has no text at all, which
    // differs from an empty one.
    ASSERT_EQ(items[i].text.has_value(), want[i].text != nullptr);
    if (want[i].text) {
      EXPECT_EQ(*items[i].text, want[i].text);
    }
  }
}

TEST(RcAccelerators, CharacterAndVirtualKeyForms) {
  rc::Script s = parse(R"(
    #define CMD_SAVE 110
    1 ACCELERATORS
    BEGIN
      "^E", 231, ASCII, NOINVERT
      "^e", 232
      "a", 233
      65, 234
      "a", 235, VIRTKEY
      VK_F1, 901, VIRTKEY
      VK_PRIOR, 311, VIRTKEY, CONTROL, NOINVERT
      VK_INSERT, CMD_SAVE, VIRTKEY, SHIFT, ALT
    END)");
  ASSERT_EQ(s.accels.size(), 1u);
  // "^E" and "^e" both give control code 5, which is 'E' (69) minus 64. A plain "a" keeps its case
  // and is 97, but with VIRTKEY it becomes the key code 'A', 65, because virtual keys know no
  // case. The defined name CMD_SAVE has to arrive as 110.
  const rc::AccelEntry want[] = {
      {rc::kFNoInvert, 5, 231},
      {0, 5, 232},
      {0, 'a', 233},
      {0, 65, 234},
      {rc::kFVirtKey, 'A', 235},
      {rc::kFVirtKey, 0x70, 901},
      {rc::kFVirtKey | rc::kFControl | rc::kFNoInvert, 0x21, 311},
      {rc::kFVirtKey | rc::kFShift | rc::kFAlt, 0x2D, 110},
  };
  const auto& e = s.accels[0].entries;
  ASSERT_EQ(e.size(), std::size(want));
  for (size_t i = 0; i < e.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(e[i].flags, want[i].flags);
    EXPECT_EQ(e[i].key, want[i].key);
    EXPECT_EQ(e[i].cmd, want[i].cmd);
  }
}

TEST(RcStrings, EscapesQuotesAndCodePage) {
  // The text passes through two levels of escapes: C++ removes one, and the script parser sees
  // what is left. In string 5 it meets \p and \f, which are not escapes to it, so the backslashes
  // stay.
  rc::Script s = parse(
      "STRINGTABLE\n"
      "BEGIN\n"
      "  1, \"tab\\tcr\\rlf\\nbs\\\\q\\\"end\"\n"
      "  2 \"say \"\"hi\"\"\"\n"
      "  3, \"\\x41\\101\\x4a!\"\n"
      "  4, \"a\\0b\"\n"
      "  5, \"c:\\path\\file.ext\"\n"
      "  6, \"caf\xC3\xA9 \xE2\x82\xAC\"\n"  // UTF-8 in the script
      "  7, \"old \xE9\"\n"                  // already Windows-1252
      "  8, \"one \" \"two\"\n"
      "END\n");
  // \x41 and octal \101 are both 'A'. The bytes C3 A9 are valid UTF-8 and become E9, and the euro
  // sign becomes 80, while a lone E9 is not valid UTF-8 and is kept. Both kinds stand in one
  // script, so the choice cannot be made once for the whole file. String 4 needs its length
  // because of the NUL inside.
  const std::map<uint16_t, std::string> want = {
      {1, "tab\tcr\rlf\nbs\\q\"end"},
      {2, "say \"hi\""},
      {3, "AAJ!"},
      {4, std::string("a\0b", 3)},
      {5, "c:\\path\\file.ext"},
      {6, "caf\xE9 \x80"},
      {7, "old \xE9"},
      {8, "one two"},
  };
  EXPECT_EQ(s.strings, want);
}

TEST(RcPreprocessor, IncludesDefinesAndConditions) {
  TempDir d;
  d.write("inc/ids.h",
          "#pragma once\n"
          "#ifndef IDS_H\n#define IDS_H\n"
          "#define IDS_BASE 100 /* base */\n"
          "#define IDS_TWO (IDS_BASE + 2)\n"
          "struct NotForRc { int x; };  // a C++ line, ignored in a header\n"
          "#endif\n");
  // "ids.h" lies beside this header and not in the folder given to parse, so it is found only if
  // the search starts from the including file's folder.
  d.write("inc/ids2.h", "#include \"ids.h\"\n#define FEATURE\n");
  rc::Script s = parse(
      "#include \"inc/ids2.h\"\n"
      "#include <windows.h>\n"
      "/* a comment\n   over lines */\n"
      "STRINGTABLE BEGIN\n"
      "  IDS_BASE, \"base\"\n"
      "  IDS_TWO | 0x1000, \"expression\"\n"
      "#if defined(FEATURE) && IDS_BASE > 50\n"
      "  7, \"on\"\n"
      "#elif 1\n"
      "  8, \"never\"\n"
      "#else\n"
      "  9, \"never\"\n"
      "#endif\n"
      "#ifdef MISSING\n  10, \"no\"\n#endif\n"
      "END\n",
      d.path.string());
  // IDS_TWO is 100 + 2, and 102 | 0x1000 is 4198. String 8 must be missing although its #elif
  // condition is true, because an earlier branch was already taken. No windows.h was written to
  // the folder, yet including it must work.
  const std::map<uint16_t, std::string> want = {
      {100, "base"}, {7, "on"}, {0x1000 | 102, "expression"}};
  EXPECT_EQ(s.strings, want);
}

TEST(RcDialog, HeaderStatementsAndControlDefaults) {
  rc::Script s = parse(R"(
    2300 DIALOG 40, 60, 170, 60
    STYLE WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME
    CAPTION "Goto Record"
    FONT 8, "MS Sans Serif"
    CLASS "MyDlg"
    MENU 5
    BEGIN
      LTEXT "l", 1, 1, 2, 3, 4
      RTEXT "&Record:", -1, 30, 13, 27, 9
      CTEXT "c", 3, 0, 0, 1, 1
      PUSHBUTTON "p", 4, 0, 0, 1, 1
      DEFPUSHBUTTON "OK", IDOK, 135, 10, 30, 14
      CHECKBOX "x", 6, 0, 0, 1, 1
      AUTOCHECKBOX "x", 7, 0, 0, 1, 1
      RADIOBUTTON "r", 8, 0, 0, 1, 1
      AUTORADIOBUTTON "&Hex", 102, 69, 28, 39, 10, NOT WS_TABSTOP
      GROUPBOX " Files ", -1, 6, 4, 118, 47
      EDITTEXT 101, 60, 11, 60, 12, ES_UPPERCASE | ES_AUTOHSCROLL | NOT WS_BORDER
      LISTBOX 12, 0, 0, 1, 1, LBS_SORT | WS_VSCROLL
      COMBOBOX 13, 0, 0, 1, 1, CBS_DROPDOWNLIST
      SCROLLBAR 14, 0, 0, 1, 1, SBS_VERT
      ICON 2300, -1, 6, 9, 18, 20
      ICON "named", 16, 1, 2
      CONTROL "t", 17, "button", BS_OWNERDRAW | WS_TABSTOP, 1, 2, 3, 4
      CONTROL 1000, 18, static, SS_ICON, 1, 2, 0, 0
      CONTROL "", 19, "MyClass", 0x1234 | NOT WS_VISIBLE, 5, 6, 7, 8
    END)");
  ASSERT_EQ(s.dialogs.size(), 1u);
  const rc::Dialog& d = s.dialogs[0];
  EXPECT_EQ(d.id, 2300);
  EXPECT_EQ(std::make_tuple(d.x, d.y, d.cx, d.cy), std::make_tuple(40, 60, 170, 60));
  // The last bit, 0x40, is not in the STYLE line: it is DS_SETFONT, which the FONT statement adds.
  EXPECT_EQ(d.style, 0x80000000u | 0x10000000u | 0x00C00000u | 0x00080000u | 0x80u | 0x40u);
  EXPECT_EQ(d.caption, "Goto Record");
  EXPECT_EQ(d.font_face, "MS Sans Serif");
  EXPECT_EQ(d.font_points, 8);
  EXPECT_EQ(d.class_name, "MyDlg");
  // A menu given by number is stored as '#' and the number, which lets one string field hold names
  // and numbers. Icon and static controls below use the same form in their text.
  EXPECT_EQ(d.menu, "#5");

  // 0x50000000 is WS_CHILD and WS_VISIBLE together, which controls get without asking.
  const uint32_t kChild = 0x50000000, kGroup = 0x20000, kTab = 0x10000, kBorder = 0x800000;
  struct Row {
    const char* cls;
    const char* text;
    uint16_t id;
    uint32_t style;
  };
  // Written styles are added to the defaults of the statement, and NOT takes a default away:
  // "&Hex" loses its tab stop, the edit field its border, and the last control WS_VISIBLE, leaving
  // 0x40000000. An id of -1 is stored in 16 bits as 0xFFFF. Standard class names come out in
  // capitals, while "MyClass" keeps its spelling.
  const Row want[] = {
      {"STATIC", "l", 1, kChild | kGroup | 0x0},
      {"STATIC", "&Record:", 0xFFFF, kChild | kGroup | 0x2},
      {"STATIC", "c", 3, kChild | kGroup | 0x1},
      {"BUTTON", "p", 4, kChild | kTab | 0x0},
      {"BUTTON", "OK", 1, kChild | kTab | 0x1},
      {"BUTTON", "x", 6, kChild | kTab | 0x2},
      {"BUTTON", "x", 7, kChild | kTab | 0x3},
      {"BUTTON", "r", 8, kChild | kTab | 0x4},
      {"BUTTON", "&Hex", 102, kChild | 0x9},
      {"BUTTON", " Files ", 0xFFFF, kChild | 0x7},
      {"EDIT", "", 101, kChild | kTab | 0x88},
      {"LISTBOX", "", 12, kChild | kBorder | 0x200000 | 0x1 | 0x2},
      {"COMBOBOX", "", 13, kChild | kTab | 0x3},
      {"SCROLLBAR", "", 14, kChild | 0x1},
      {"STATIC", "#2300", 0xFFFF, kChild | 0x3},
      {"STATIC", "named", 16, kChild | 0x3},
      {"BUTTON", "t", 17, kChild | kTab | 0xB},
      {"STATIC", "#1000", 18, kChild | 0x3},
      {"MyClass", "", 19, 0x40000000 | 0x1234},
  };
  ASSERT_EQ(d.items.size(), std::size(want));
  for (size_t i = 0; i < d.items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(d.items[i].class_name, want[i].cls);
    EXPECT_EQ(d.items[i].text, want[i].text);
    EXPECT_EQ(d.items[i].id, want[i].id);
    EXPECT_EQ(d.items[i].style, want[i].style);
  }
  EXPECT_EQ(std::make_tuple(d.items[1].x, d.items[1].y, d.items[1].cx, d.items[1].cy),
            std::make_tuple(30, 13, 27, 9));
  EXPECT_EQ(std::make_tuple(d.items[14].x, d.items[14].y, d.items[14].cx, d.items[14].cy),
            std::make_tuple(6, 9, 18, 20));
}

TEST(RcDialog, DefaultStyleWithoutStyleStatement) {
  rc::Script s = parse("1 DIALOG 0, 0, 10, 10\nCAPTION \"c\"\nBEGIN END\n2 DIALOG 0,0,1,1 { }");
  ASSERT_EQ(s.dialogs.size(), 2u);
  // The last term, WS_CAPTION, comes from the CAPTION statement. The second dialog has no such
  // statement and keeps only popup, border and system menu.
  EXPECT_EQ(s.dialogs[0].style, 0x80000000u | 0x00800000u | 0x00080000u | 0x00C00000u);
  EXPECT_EQ(s.dialogs[1].style, 0x80000000u | 0x00800000u | 0x00080000u);
  EXPECT_FALSE(s.dialogs[1].caption.has_value());
  EXPECT_FALSE(s.dialogs[1].font_face.has_value());
}

TEST(RcPictures, XpmAndBmpBecomeArgbPixels) {
  TempDir d;
  // The first string means 3 wide, 2 high, 4 colours and 1 character per pixel. A blank is a valid
  // pixel character here and stands for transparent. The short form #0f8 doubles each digit to
  // 00FF88.
  d.write("pics/a.xpm",
          "/* XPM */\nstatic char *a[] = {\n\"3 2 4 1\",\n\"  c None\",\n\". c #FF0000\",\n"
          "\"X c black\",\n\"o c #0f8\",\n\" .X\",\n\"Xo \"};\n");
  // A 4-bit BMP of 3 x 2, bottom-up: palette 0 = blue, 1 = white.
  std::string bmp = "BM";
  // BMP numbers are stored with the lowest byte first, whatever the machine's own order.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp += static_cast<char>(v >> (8 * i));
  };
  auto u16 = [&](uint16_t v) {
    bmp += static_cast<char>(v);
    bmp += static_cast<char>(v >> 8);
  };
  // File header, info header, 16 palette entries of 4 bytes, and the pixels. Three pixels of 4
  // bits need 2 bytes, padded to 4 per row, so two rows take 8.
  u32(14 + 40 + 64 + 8);
  u32(0);
  u32(14 + 40 + 64);
  u32(40);
  u32(3);
  u32(2);
  u16(1);
  u16(4);
  u32(0);
  u32(8);
  u32(0);
  u32(0);
  u32(0);
  u32(0);
  // Palette bytes are in the order blue, green, red, so 0x0000FF written lowest byte first is
  // blue.
  for (int i = 0; i < 16; ++i) u32(i == 0 ? 0x0000FF : i == 1 ? 0xFFFFFF : 0);
  // The left pixel is in the upper half of a byte, so 10 00 reads 1, 0, 0. The length is given
  // because the literal contains NULs.
  bmp += std::string("\x10\x00\x00\x00", 4);  // bottom row: white, blue, blue
  bmp += std::string("\x00\x10\x00\x00", 4);  // top row: blue, blue, white
  d.write("pics/b.bmp", bmp);
  rc::Script s = parse("7 ICON pics/a.xpm\n8 BITMAP \"pics/b.bmp\"\n", d.path.string());
  ASSERT_EQ(s.icons.size(), 1u);
  EXPECT_EQ(s.icons[0].id, 7);
  EXPECT_EQ(s.icons[0].width, 3);
  EXPECT_EQ(s.icons[0].height, 2);
  EXPECT_EQ(s.icons[0].pixels, (std::vector<uint32_t>{0x00000000, 0xFFFF0000, 0xFF000000,
                                                      0xFF000000, 0xFF00FF88, 0x00000000}));
  ASSERT_EQ(s.bitmaps.size(), 1u);
  // The result starts with the top row, although the file stores the bottom one first.
  EXPECT_EQ(s.bitmaps[0].pixels, (std::vector<uint32_t>{0xFF0000FF, 0xFF0000FF, 0xFFFFFFFF,
                                                        0xFFFFFFFF, 0xFF0000FF, 0xFF0000FF}));
}

// Heights that have no positive counterpart or none at all are refused, not negated.
TEST(RcPictures, ABmpOfImpossibleHeightIsRefused) {
  // 0x80000000 is the smallest 32-bit signed number, and negating it overflows. 0xFFFFEC78 is
  // -5000, which in a BMP means 5000 rows stored from the top, so the limit on size has to hold
  // for both signs.
  for (uint32_t height : {0x80000000u, 0u, 5000u, 0xFFFFEC78u}) {
    TempDir d;
    std::string bmp = "BM";
    auto u32 = [&](uint32_t v) {
      for (int i = 0; i < 4; ++i) bmp += static_cast<char>(v >> (8 * i));
    };
    auto u16 = [&](uint16_t v) {
      bmp += static_cast<char>(v);
      bmp += static_cast<char>(v >> 8);
    };
    u32(14 + 40 + 64 + 8);
    u32(0);
    u32(14 + 40 + 64);
    u32(40);
    u32(3);
    u32(height);
    u16(1);
    u16(4);
    u32(0);
    u32(8);
    u32(0);
    u32(0);
    u32(0);
    u32(0);
    for (int i = 0; i < 16; ++i) u32(0);
    bmp += std::string(8, '\0');
    // The rest of the header matches the valid picture of the test above, so the height is what
    // causes the refusal.
    d.write("p.bmp", bmp);
    EXPECT_THROW(rc::load_picture((d.path / "p.bmp").string()), std::exception) << height;
  }
}

// Each faulty script names its file and line, and says what is wrong.
TEST(RcErrors, ReportFileLineAndCause) {
  TempDir d;
  // The header promises two rows of 2 pixels, but the second row has only 1.
  d.write("short.xpm", "/* XPM */\n\"2 2 1 1\",\n\". c #000000\",\n\"..\",\n\".\"\n");
  struct Case {
    const char* script;
    int line;
    const char* says;
  };
  const Case cases[] = {
      {"1 MENU\nBEGIN\n  MENUITEM \"x\" 5\nEND", 3, "comma"},
      {"1 MENU\nBEGIN\n  POPUP \"x\"\n  BEGIN\n", 5, "not closed"},
      {"1 MENU BEGIN\n MENUITEM \"x\", 5, BOLD\nEND", 2, "BOLD"},
      {"STRINGTABLE BEGIN\n 1 \"a\"\n 1 \"b\"\nEND", 3, "twice"},
      {"STRINGTABLE BEGIN\n 1 \"open\nEND", 2, "not closed"},
      {"FOO MENU BEGIN END", 1, "FOO"},
      {"1 ACCELERATORS BEGIN\n \"ab\", 1\nEND", 2, "one character"},
      {"1 ACCELERATORS BEGIN\n \"^C\", 1, VIRTKEY\nEND", 2, "CONTROL"},
      {"1 ACCELERATORS BEGIN\n \"c\", 1, CONTROL\nEND", 2, "VIRTKEY"},
      {"\n1 DIALOG 0, 0, 10\nBEGIN END", 3, "height"},
      {"1 DIALOG 0,0,1,1\nBEGIN\n  BUTTONX \"a\", 1, 0,0,1,1\nEND", 3, "BUTTONX"},
      {"1 DIALOG 0,0,1,1\nSTYLE WS_CHILD | WS_NONSENSE\nBEGIN END", 2, "WS_NONSENSE"},
      {"1 RCDATA BEGIN END", 1, "RCDATA"},
      {"\n\n#define F(x) x", 3, "arguments"},
      {"#include \"none.h\"", 1, "none.h"},
      {"#if 1\nSTRINGTABLE BEGIN END", 2, "#endif"},
      {"1 ICON missing.xpm", 1, "missing.xpm"},
      {"\n1 BITMAP short.xpm", 2, "short.xpm"},
      {"/* never closed", 1, "never closed"},
      {"STRINGTABLE BEGIN 70000, \"big\" END", 1, "16 bits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    try {
      parse(c.script, d.path.string());
      // Reached only when parse returns normally. An exception of another type is not caught here
      // and fails the test through GoogleTest.
      ADD_FAILURE() << "no error";
    } catch (const rc::Error& e) {
      EXPECT_EQ(e.file, "test.rc");
      EXPECT_EQ(e.line, c.line);
      std::string what = e.what();
      // rfind with position 0 can match only at the start, so the message must begin with the
      // file, line and "error:".
      EXPECT_EQ(what.rfind("test.rc:" + std::to_string(c.line) + ": error: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.says), std::string::npos) << what;
    }
  }
}

TEST(RcEmit, RegistersTheModuleUnderItsRole) {
  rc::Script s = parse("STRINGTABLE BEGIN 1, \"a\\0\\\"b\" END");
  std::string program = rc::emit_cpp(s, "bytana_resources", "x.rc");
  // The name passed to emit_cpp decides the role: one known name gives Program, the other gives
  // Layer, and an unknown name is refused with an exception.
  EXPECT_NE(program.find("register_module(ModuleRole::Program, &bytana_resources)"),
            std::string::npos);
  // The NUL is written as three octal digits, so a digit following it could not be taken as part
  // of the escape. The length 4 counts a, NUL, the quote and b, since the text cannot be measured
  // by its first NUL.
  EXPECT_NE(program.find("{1, \"a\\000\\\"b\", 4}"), std::string::npos) << program;
  std::string layer = rc::emit_cpp(s, "win16_layer_resources", "x.rc");
  EXPECT_NE(layer.find("register_module(ModuleRole::Layer, &win16_layer_resources)"),
            std::string::npos);
  EXPECT_THROW(rc::emit_cpp(s, "other", "x.rc"), std::invalid_argument);
}

}  // namespace
