// The compiled resources as the program and the layer link them: the program's menu,
// keys, texts and pictures, the layer's icons, and the calls that load them.
#include "kernel/resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "gdi/gdi_internal.h"
#include "res/ids.h"
#include "win16.h"

namespace {

using namespace win16::res;

const HINSTANCE kInstance = 1;  // any instance but 0 is the program's

// The key a menu item's label names after its tab ("Ctrl+O", "PgDn", "Esc", "F3"), as the
// accelerator table writes it: Ctrl+letter as its control character, the rest as virtual
// keys. False for a label this test does not know.
bool key_of_label(const std::string& label, std::pair<uint8_t, uint16_t>& key) {
  std::string rest = label;
  uint8_t ctrl = 0;
  if (rest.rfind("Ctrl+", 0) == 0) {
    ctrl = FCONTROL;
    rest = rest.substr(5);
  }
  if (ctrl && rest.size() == 1 && rest[0] >= 'A' && rest[0] <= 'Z') {
    key = {0, static_cast<uint16_t>(rest[0] - '@')};
    return true;
  }
  static const std::map<std::string, uint16_t> named = {{"Esc", VK_ESCAPE}, {"PgUp", VK_PRIOR},
                                                        {"PgDn", VK_NEXT},  {"F1", VK_F1},
                                                        {"F2", VK_F2},      {"F3", VK_F3}};
  auto it = named.find(rest);
  if (it == named.end()) return false;
  key = {static_cast<uint8_t>(FVIRTKEY | ctrl), it->second};
  return true;
}

// The menu is well formed (every pop-up closed, every command a command id, each once),
// and the shortcut an item shows is the key its command has in the accelerator table, and
// every key of the table is shown on its item: a label and a key that disagree teach the
// user a key that does something else.
TEST(ProgramMenu, EveryShortcutShownIsTheCommandsKey) {
  const Menu* m = find_menu(program_module(), RES_MAIN);
  ASSERT_NE(m, nullptr);
  std::map<uint16_t, std::pair<uint8_t, uint16_t>> shown;
  std::set<uint16_t> commands;
  int open = 1;  // the bar itself is closed by the last mark
  for (uint16_t i = 0; i < m->count; ++i) {
    const MenuItem& it = m->items[i];
    SCOPED_TRACE(i);
    if (it.end_popup) {
      EXPECT_GT(open, 0);
      --open;
      continue;
    }
    if (it.flags & MF_POPUP) {
      ++open;
      continue;
    }
    if (it.flags & MF_SEPARATOR) continue;
    ASSERT_NE(it.text, nullptr);
    EXPECT_GE(it.id, CMD_FIRST);
    EXPECT_LE(it.id, CMD_LAST);
    EXPECT_TRUE(commands.insert(it.id).second) << it.id << " twice";
    const char* tab = std::strchr(it.text, '\t');
    if (!tab) continue;
    std::pair<uint8_t, uint16_t> key;
    ASSERT_TRUE(key_of_label(tab + 1, key)) << it.text;
    shown[it.id] = key;
  }
  EXPECT_EQ(open, 0);

  const AccelTable* t = find_accel(program_module(), RES_MAIN);
  ASSERT_NE(t, nullptr);
  std::map<uint16_t, std::pair<uint8_t, uint16_t>> keys;
  for (uint16_t i = 0; i < t->count; ++i) {
    const AccelEntry& e = t->entries[i];
    EXPECT_TRUE(e.flags & FNOINVERT) << e.cmd << ": a key does not invert the menu bar";
    EXPECT_TRUE(keys.emplace(e.cmd, std::make_pair(uint8_t(e.flags & ~FNOINVERT), e.key)).second)
        << e.cmd;
  }
  EXPECT_FALSE(shown.empty());
  EXPECT_EQ(keys, shown);
}

// Every string the program names in res/ids.h is in the table, and nothing else is; a
// report that names the failed call ("%s(Call): ...") has the "): " at which the message
// box breaks its line.
TEST(ProgramStrings, EveryNamedStringIsInTheTable) {
  std::ifstream ids(std::string(BYTANA_SOURCE_DIR) + "/res/ids.h");
  ASSERT_TRUE(ids) << "res/ids.h";
  const std::regex define(R"(^#define\s+((ERR|STR)_\w+)\s+(\d+))");
  std::map<uint16_t, std::string> named;
  for (std::string line; std::getline(ids, line);) {
    std::smatch m;
    if (std::regex_search(line, m, define)) named[static_cast<uint16_t>(std::stoi(m[3]))] = m[1];
  }
  ASSERT_FALSE(named.empty());
  for (const auto& [id, name] : named) {
    const char* got = find_string(program_module(), id);
    ASSERT_NE(got, nullptr) << name;
    std::string s = got;
    EXPECT_FALSE(s.empty()) << name;
    if (s.rfind("%s(", 0) == 0) {
      EXPECT_NE(s.find("): "), std::string::npos) << name << ": " << s;
    }
  }
  EXPECT_EQ(program_module()->string_count, named.size()) << "a string without a name in res/ids.h";
}

// Every picture uses only the 16 colours of the VGA palette; bitmaps are opaque.
void expect_vga(const Picture& p, bool opaque) {
  static const std::set<uint32_t> vga = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                         0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                         0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  for (int i = 0; i < p.width * p.height; ++i) {
    uint32_t v = p.pixels[i];
    if (!opaque && (v >> 24) == 0) continue;
    ASSERT_EQ(v >> 24, 0xFFu) << "picture " << p.id << " pixel " << i;
    ASSERT_TRUE(vga.count(v & 0xFFFFFF))
        << "picture " << p.id << " pixel " << i << std::hex << " " << v;
  }
}

TEST(ProgramPictures, SplashToolbarAndIconSizes) {
  const ResModule* m = program_module();
  const Picture* splash = find_bitmap(m, RES_MAIN);
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->width, 449);
  EXPECT_EQ(splash->height, 180);
  expect_vga(*splash, true);
  const uint16_t buttons[] = {
      TOOL_OPEN,       TOOL_CLOSE,   TOOL_SAVE,       TOOL_PRINT,    TOOL_INFO,     TOOL_EDITHEX,
      TOOL_EDITSTRING, TOOL_STOP,    TOOL_GOTO,       TOOL_TOP,      TOOL_PREVIOUS, TOOL_NEXT,
      TOOL_END,        TOOL_FINDHEX, TOOL_FINDSTRING, TOOL_FINDNEXT, TOOL_OPTIONS,  TOOL_ABOUT};
  for (uint16_t n : buttons) {
    for (uint16_t id : {n, uint16_t(n + PIC_DISABLED), uint16_t(n + PIC_PRESSED)}) {
      const Picture* p = find_bitmap(m, id);
      ASSERT_NE(p, nullptr) << id;
      EXPECT_EQ(p->width, 24) << id;
      EXPECT_EQ(p->height, 22) << id;
      expect_vga(*p, true);
    }
    // The three states of a button are three different pictures.
    auto pixels = [&](uint16_t id) {
      const Picture* p = find_bitmap(m, id);
      return std::vector<uint32_t>(p->pixels, p->pixels + 24 * 22);
    };
    EXPECT_NE(pixels(n), pixels(n + PIC_DISABLED)) << n;
    EXPECT_NE(pixels(n), pixels(n + PIC_PRESSED)) << n;
  }
  EXPECT_EQ(m->bitmap_count, 1 + 3 * std::size(buttons));

  std::set<uint16_t> icons;
  for (uint16_t i = 0; i < m->icon_count; ++i) {
    const Picture& p = m->icons[i];
    icons.insert(p.id);
    EXPECT_EQ(p.width, 32) << p.id;
    EXPECT_EQ(p.height, 32) << p.id;
    expect_vga(p, false);
  }
  EXPECT_EQ(icons, (std::set<uint16_t>{ICON_ERRORS, ICON_PRINTING, ICON_MAIN, ICON_GOTO,
                                       ICON_FINDSTRING, ICON_FINDHEX}));
}

TEST(LayerResources, MessageBoxIconsAndTestDialog) {
  const ResModule* m = layer_module();
  ASSERT_NE(m, nullptr);
  for (uint16_t id = 32512; id <= 32516; ++id) {
    const Picture* p = find_icon(m, id);
    ASSERT_NE(p, nullptr) << id;
    EXPECT_EQ(p->width, 32);
    EXPECT_EQ(p->height, 32);
    expect_vga(*p, false);
    EXPECT_EQ(p->pixels[0] >> 24, 0u) << id << ": the corner is transparent";
  }
  const Dialog* d = find_dialog(m, 100);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->style & 0x40) << "DS_SETFONT";
  std::multiset<std::pair<std::string, uint32_t>> kinds;
  for (uint16_t i = 0; i < d->count; ++i)
    kinds.insert({d->items[i].class_name, d->items[i].class_name == std::string("BUTTON")
                                              ? d->items[i].style & 0xF
                                              : d->items[i].style & 0x3});
  for (auto k : {std::pair<std::string, uint32_t>{"BUTTON", 0},
                 {"BUTTON", 1},
                 {"BUTTON", 3},
                 {"BUTTON", 7},
                 {"BUTTON", 9},
                 {"STATIC", 0},
                 {"STATIC", 2},
                 {"EDIT", 0}})
    EXPECT_TRUE(kinds.count(k)) << k.first << " " << k.second;
}

TEST(LoadString, CopiesAtMostSizeMinusOne) {
  char buf[64];
  struct Case {
    HINSTANCE instance;
    UINT id;
    int size;
    int result;
    const char* text;
  };
  const Case cases[] = {
      {kInstance, 1001, 64, 23, "Open File as Binary Hex"},
      {kInstance, 1001, 24, 23, "Open File as Binary Hex"},
      {kInstance, 1001, 23, 22, "Open File as Binary He"},
      {kInstance, 1001, 5, 4, "Open"},
      {kInstance, 1001, 1, 0, ""},
      {kInstance, 1002, 64, 0, ""},  // no such string
      {0, 1001, 64, 0, ""},          // not the program's instance
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(LoadString(c.instance, c.id, buf, c.size), c.result);
    EXPECT_STREQ(buf, c.text);
  }
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(LoadString(kInstance, 1001, buf, 0), 0);
  EXPECT_EQ(buf[0], 'x') << "a buffer of no size is not written";
}

TEST(ResourceNumber, IntegerAndTextForms) {
  uint16_t id = 0;
  EXPECT_TRUE(resource_number(MAKEINTRESOURCE(2300), id));
  EXPECT_EQ(id, 2300);
  EXPECT_TRUE(resource_number("#525", id));
  EXPECT_EQ(id, 525);
  EXPECT_TRUE(resource_number("65535", id));
  EXPECT_EQ(id, 65535);
  for (const char* bad : {"Splash", "#", "#65536", "12a", ""})
    EXPECT_FALSE(resource_number(bad, id)) << bad;
  EXPECT_FALSE(resource_number(nullptr, id));
}

TEST(LoadBitmap, MakesANewBitmapOfThePictureEachTime) {
  HBITMAP a = LoadBitmap(kInstance, MAKEINTRESOURCE(RES_MAIN));
  // The Open button's picture, named in the "#number" form.
  HBITMAP b = LoadBitmap(kInstance, ("#" + std::to_string(TOOL_OPEN)).c_str());
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  BITMAP bm{};
  ASSERT_NE(GetObject(a, sizeof bm, &bm), 0);
  EXPECT_EQ(bm.bmWidth, 449);
  EXPECT_EQ(bm.bmHeight, 180);
  ASSERT_NE(GetObject(b, sizeof bm, &bm), 0);
  EXPECT_EQ(bm.bmWidth, 24);
  EXPECT_EQ(bm.bmHeight, 22);
  HBITMAP again = LoadBitmap(kInstance, MAKEINTRESOURCE(RES_MAIN));
  EXPECT_NE(again, a);
  EXPECT_EQ(LoadBitmap(kInstance, MAKEINTRESOURCE(4242)), 0);
  EXPECT_EQ(LoadBitmap(0, MAKEINTRESOURCE(RES_MAIN)), 0);
  for (HBITMAP h : {a, b, again}) EXPECT_TRUE(DeleteObject(h));
}

TEST(LoadIcon, SharedIconDrawnOverTheBackground) {
  HICON hand = LoadIcon(0, IDI_HAND);
  ASSERT_NE(hand, 0);
  EXPECT_EQ(LoadIcon(0, IDI_HAND), hand) << "the same icon is shared";
  EXPECT_EQ(LoadIcon(kInstance, IDI_HAND), 0) << "the program has no system icons";
  EXPECT_NE(LoadIcon(kInstance, MAKEINTRESOURCE(1000)), 0);
  EXPECT_EQ(LoadIcon(kInstance, MAKEINTRESOURCE(1001)), 0);

  // Draw on green: the transparent corner stays green, the disc's centre is drawn.
  HDC dc = CreateCompatibleDC(0);
  ASSERT_NE(dc, 0);
  std::vector<uint32_t> ground(40 * 40, 0xFF008000);
  HBITMAP target = win16::gdi::create_bitmap_argb(40, 40, ground.data());
  ASSERT_NE(target, 0);
  HGDIOBJ old = SelectObject(dc, target);
  EXPECT_TRUE(DrawIcon(dc, 4, 4, hand));
  const Picture* p = find_icon(layer_module(), 32513);
  auto expected = [&](int x, int y) {
    uint32_t v = p->pixels[y * 32 + x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  };
  EXPECT_EQ(GetPixel(dc, 4, 4), RGB(0, 128, 0));
  EXPECT_EQ(GetPixel(dc, 4 + 16, 4 + 16), expected(16, 16));
  EXPECT_EQ(GetPixel(dc, 4 + 16, 4 + 6), expected(16, 6));
  EXPECT_FALSE(DrawIcon(dc, 0, 0, target)) << "a bitmap is not an icon";
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);

  // Each load is one use: the icon lives until the last use is given back.
  HICON again = LoadIcon(0, IDI_HAND);
  EXPECT_TRUE(DestroyIcon(again));
  EXPECT_TRUE(DestroyIcon(hand));
  EXPECT_TRUE(DestroyIcon(hand));
  EXPECT_FALSE(DestroyIcon(hand)) << "the last use freed it";
}

// The message-box icons in the Windows 3.1 manner: the hand is a red octagonal stop sign
// (its flat top edge reaches where a disc is already round), and the question,
// exclamation and asterisk icons are round (no balloon tail, no triangle corner).
TEST(LoadIcon, TheMessageBoxIconsAreAStopSignAndThreeDiscs) {
  auto alpha = [](const Picture* p, int x, int y) { return p->pixels[y * 32 + x] >> 24; };
  auto rgb = [](const Picture* p, int x, int y) { return p->pixels[y * 32 + x] & 0xFFFFFF; };
  const Picture* hand = find_icon(layer_module(), 32513);
  ASSERT_TRUE(hand);
  EXPECT_NE(alpha(hand, 11, 1), 0u) << "the stop sign's flat top edge";
  EXPECT_NE(alpha(hand, 1, 11), 0u) << "the stop sign's flat left edge";
  EXPECT_EQ(alpha(hand, 2, 2), 0u) << "a cut corner";
  EXPECT_EQ(rgb(hand, 16, 3), 0xFF0000u) << "red";
  for (int id : {32514, 32515, 32516}) {
    SCOPED_TRACE(id);
    const Picture* p = find_icon(layer_module(), id);
    ASSERT_TRUE(p);
    EXPECT_EQ(alpha(p, 2, 28), 0u) << "a triangle's or a balloon's corner";
    EXPECT_EQ(alpha(p, 5, 29), 0u);
    int asymmetric = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) asymmetric += (alpha(p, x, y) != 0) != (alpha(p, y, x) != 0);
    EXPECT_EQ(asymmetric, 0) << "the outline is a disc";
  }
}

}  // namespace
