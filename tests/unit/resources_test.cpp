// The compiled resources as the program and the layer link them: the program's menu,
// keys, texts and pictures, the layer's icons, and the calls that load them.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include <cstring>

#include "gdi/gdi_internal.h"
#include "kernel/resources.h"
#include "win16.h"

namespace {

using namespace win16::res;

const HINSTANCE kInstance = 1;  // any instance but 0 is the program's

TEST(ProgramMenu, BarPopupsAndItemsInOrder) {
  const Menu* m = find_menu(program_module(), 1000);
  ASSERT_NE(m, nullptr);
  // The flattened menu: "P" opens a pop-up, "-" is a separator, "." closes a pop-up.
  const std::vector<std::pair<int, std::string>> want = {
      {-1, "&File"}, {102, "&Open...\tCtrl+O"}, {103, "Get &Info..."}, {104, "&Close...\tCtrl+W"},
      {0, "-"}, {110, "&Save\tCtrl+S"}, {113, "&Revert...\tCtrl+R"}, {0, "-"},
      {121, "&Print...\tCtrl+P"}, {0, "-"}, {133, "Op&tions..."}, {0, "-"}, {199, "E&xit\tCtrl+Q"},
      {0, "."},
      {-1, "&Edit"}, {230, "Edit &Hex...\tCtrl+K"}, {231, "Edit &String...\tCtrl+E"}, {0, "-"},
      {240, "Sto&p\tEsc"}, {0, "."},
      {-1, "&View"}, {310, "&Goto Record...\tCtrl+G"}, {0, "-"}, {311, "&Top of File\tCtrl+PgUp"},
      {312, "&Previous Record\tPgUp"}, {313, "&Next Record\tPgDn"}, {314, "&End of File\tCtrl+PgDn"},
      {0, "-"}, {399, "Always &on Top\tCtrl+T"}, {0, "."},
      {-1, "&Search"}, {402, "Find &Hex..."}, {403, "Find &String...\tF2"}, {0, "-"},
      {405, "Find &Next\tF3"}, {0, "."},
      {-1, "&Help"}, {901, "&Contents...\tF1"}, {902, "&Search..."}, {903, "&How to Use Help"},
      {0, "-"}, {999, "&About Bytana..."}, {0, "."},
      {0, "."},
  };
  ASSERT_EQ(m->count, want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    const MenuItem& it = m->items[i];
    const auto& [id, text] = want[i];
    if (text == ".") {
      EXPECT_TRUE(it.end_popup);
    } else if (text == "-") {
      EXPECT_EQ(it.flags, MF_SEPARATOR);
      EXPECT_EQ(it.text, nullptr);
    } else {
      EXPECT_FALSE(it.end_popup);
      EXPECT_EQ(it.flags, id < 0 ? MF_POPUP : 0);
      EXPECT_EQ(it.id, id < 0 ? 0 : id);
      ASSERT_NE(it.text, nullptr);
      EXPECT_STREQ(it.text, text.c_str());
    }
  }
}

TEST(ProgramAccelerators, KeysOfTheCommands) {
  const AccelTable* t = find_accel(program_module(), 1000);
  ASSERT_NE(t, nullptr);
  // Ctrl+letter keys are the control characters; the rest are virtual keys. None inverts
  // the menu bar.
  const std::map<uint16_t, std::pair<uint8_t, uint16_t>> want = {
      {102, {0, 15}}, {104, {0, 23}}, {110, {0, 19}}, {113, {0, 18}}, {121, {0, 16}},
      {199, {0, 17}}, {230, {0, 11}}, {231, {0, 5}}, {310, {0, 7}}, {399, {0, 20}},
      {240, {FVIRTKEY, VK_ESCAPE}}, {311, {FVIRTKEY | FCONTROL, VK_PRIOR}},
      {312, {FVIRTKEY, VK_PRIOR}}, {313, {FVIRTKEY, VK_NEXT}},
      {314, {FVIRTKEY | FCONTROL, VK_NEXT}}, {403, {FVIRTKEY, VK_F2}}, {405, {FVIRTKEY, VK_F3}},
      {901, {FVIRTKEY, VK_F1}},
  };
  std::map<uint16_t, std::pair<uint8_t, uint16_t>> got;
  for (uint16_t i = 0; i < t->count; ++i) {
    const AccelEntry& e = t->entries[i];
    EXPECT_TRUE(e.flags & FNOINVERT) << e.cmd;
    EXPECT_TRUE(got.emplace(e.cmd, std::make_pair(uint8_t(e.flags & ~FNOINVERT), e.key)).second) << e.cmd;
  }
  EXPECT_EQ(got, want);
}

TEST(ProgramStrings, EveryTextOfTheTable) {
  const std::map<uint16_t, std::string> want = {
      {1000,
       "All Files|*.*|Programs|*.exe;*.com;*.bat|Resources|*.bmp;*.ico;*.cur;*.res;*.dlg|Source "
       "Code|*.asm;*.c;*.rc;*.h;*.inc;*.cpp;*.hpp|Text Files|*.txt;*.def;*.ini|Library "
       "Files|*.dll;*.lib;*.vbx|Databases|*.dat;*.dbf;*.mdm|"},
      {1001, "Open File as Binary Hex"},
      {60010, "%s(GetDC): Cannot get screen's device context!"},
      {60011, "%s(LoadBitmap): Cannot load specified picture! (ID:%lu)"},
      {60012, "%s(CreateCompatibleDC): Cannot create device context!"},
      {60013, "%s(SelectObject): Cannot select picture resource! (ID:%lu)"},
      {60014, "%s(GetObject): Cannot load bitmap object data! (ID:%lu)"},
      {60025, "Cannot create Bytana toolbar button (ID:%d)"},
      {60030, "%s(LoadString): Cannot read filter string resource! (ID:%u)"},
      {60040, "%s(item): Invalid help item specified! (item:%d)"},
      {60060, "File Information"},
      {60061, "Cannot access '%s' information!\r\rError Code: %d"},
      {60500, "Cannot register SplashBox window class!"},
      {60501, "Cannot open application splash box!"},
  };
  for (const auto& [id, text] : want) {
    const char* got = find_string(program_module(), id);
    ASSERT_NE(got, nullptr) << id;
    EXPECT_EQ(std::string(got), text) << id;
  }
  // The numbers kept for routines the program does not use hold reports of the same form.
  std::set<uint16_t> kept = {60100, 60101};
  for (uint16_t lo : {60005, 60015, 60031, 60041, 60050, 60070}) {
    uint16_t hi = lo == 60005 ? 60007 : lo == 60015 ? 60020 : lo == 60031 ? 60037
                 : lo == 60041 ? 60043 : lo == 60050 ? 60054 : 60072;
    for (uint16_t id = lo; id <= hi; ++id) kept.insert(id);
  }
  for (uint16_t id : kept) {
    const char* got = find_string(program_module(), id);
    ASSERT_NE(got, nullptr) << id;
    std::string s = got;
    EXPECT_EQ(s.rfind("%s(", 0), 0u) << id << ": " << s;
    EXPECT_NE(s.find("): "), std::string::npos) << id << ": " << s;
  }
  EXPECT_EQ(program_module()->string_count, want.size() + kept.size());
}

// Every picture uses only the 16 colours of the VGA palette; bitmaps are opaque.
void expect_vga(const Picture& p, bool opaque) {
  static const std::set<uint32_t> vga = {
      0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
      0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  for (int i = 0; i < p.width * p.height; ++i) {
    uint32_t v = p.pixels[i];
    if (!opaque && (v >> 24) == 0) continue;
    ASSERT_EQ(v >> 24, 0xFFu) << "picture " << p.id << " pixel " << i;
    ASSERT_TRUE(vga.count(v & 0xFFFFFF)) << "picture " << p.id << " pixel " << i << std::hex << " " << v;
  }
}

TEST(ProgramPictures, SplashToolbarAndIconSizes) {
  const ResModule* m = program_module();
  const Picture* splash = find_bitmap(m, 1000);
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->width, 449);
  EXPECT_EQ(splash->height, 180);
  expect_vga(*splash, true);
  const uint16_t buttons[] = {1102, 1104, 1110, 1121, 1103, 1230, 1231, 1240, 1310,
                              1311, 1312, 1313, 1314, 1402, 1403, 1405, 1133, 1999};
  for (uint16_t n : buttons) {
    for (uint16_t id : {n, uint16_t(n + 1000), uint16_t(n + 2000)}) {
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
    EXPECT_NE(pixels(n), pixels(n + 1000)) << n;
    EXPECT_NE(pixels(n), pixels(n + 2000)) << n;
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
  EXPECT_EQ(icons, (std::set<uint16_t>{525, 530, 1000, 2300, 2400, 2500}));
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
                                              ? d->items[i].style & 0xF : d->items[i].style & 0x3});
  for (auto k : {std::pair<std::string, uint32_t>{"BUTTON", 0}, {"BUTTON", 1}, {"BUTTON", 3},
                 {"BUTTON", 7}, {"BUTTON", 9}, {"STATIC", 0}, {"STATIC", 2}, {"EDIT", 0}})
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
      {kInstance, 1002, 64, 0, ""},   // no such string
      {0, 1001, 64, 0, ""},           // not the program's instance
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
  for (const char* bad : {"Splash", "#", "#65536", "12a", ""}) EXPECT_FALSE(resource_number(bad, id)) << bad;
  EXPECT_FALSE(resource_number(nullptr, id));
}

TEST(LoadBitmap, MakesANewBitmapOfThePictureEachTime) {
  HBITMAP a = LoadBitmap(kInstance, MAKEINTRESOURCE(1000));
  HBITMAP b = LoadBitmap(kInstance, "#1102");
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  BITMAP bm{};
  ASSERT_NE(GetObject(a, sizeof bm, &bm), 0);
  EXPECT_EQ(bm.bmWidth, 449);
  EXPECT_EQ(bm.bmHeight, 180);
  ASSERT_NE(GetObject(b, sizeof bm, &bm), 0);
  EXPECT_EQ(bm.bmWidth, 24);
  EXPECT_EQ(bm.bmHeight, 22);
  HBITMAP again = LoadBitmap(kInstance, MAKEINTRESOURCE(1000));
  EXPECT_NE(again, a);
  EXPECT_EQ(LoadBitmap(kInstance, MAKEINTRESOURCE(4242)), 0);
  EXPECT_EQ(LoadBitmap(0, MAKEINTRESOURCE(1000)), 0);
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

}  // namespace
