// The main window's layout: the toolbar, the record scroll bar and the info fields.
#include <gtest/gtest.h>

#include "app/app.h"
#include "harness.h"
#include "kernel/resources.h"
#include "view/view.h"

using bytana::test::Scenario;

namespace {

// How many of the button's pixels differ from the picture's.
int differing_pixels(HWND button, uint16_t picture) {
  const win16::res::Picture* p = win16::res::find_bitmap(win16::res::program_module(), picture);
  if (!p) return -1;
  int bad = 0;
  for (int y = 0; y < p->height; ++y)
    for (int x = 0; x < p->width; ++x)
      if (win16::testing::client_pixel(button, x, y) != (p->pixels[y * p->width + x] & 0xFFFFFF)) ++bad;
  return bad;
}

}  // namespace

TEST(Layout, TheToolbarStandsAtItsPositionsAndShowsTheDisabledPicturesWithNoFile) {
  Scenario s;
  s.start();
  HWND main = s.main_window();
  const struct {
    uint16_t id;
    int x;
    bool enabled;
  } buttons[] = {
      {1102, 10, true},   {1104, 34, false},  {1110, 58, false},  {1121, 94, false},
      {1103, 118, false}, {1230, 154, false}, {1231, 178, false}, {1240, 202, false},
      {1310, 238, false}, {1311, 274, false}, {1312, 298, false}, {1313, 322, false},
      {1314, 346, false}, {1402, 382, false}, {1403, 406, false}, {1405, 430, false},
      {1133, 466, true},  {1999, 490, true},
  };
  for (const auto& b : buttons) {
    HWND button = GetDlgItem(main, b.id);
    ASSERT_TRUE(button) << b.id;
    RECT r;
    GetWindowRect(button, &r);
    POINT origin = {0, 0};
    ClientToScreen(main, &origin);
    EXPECT_EQ(r.left - origin.x, b.x) << b.id;
    EXPECT_EQ(r.top - origin.y, 3) << b.id;
    EXPECT_EQ(r.right - r.left, 24) << b.id;
    EXPECT_EQ(r.bottom - r.top, 22) << b.id;
    EXPECT_EQ(IsWindowEnabled(button) != 0, b.enabled) << b.id;
    EXPECT_EQ(differing_pixels(button, b.enabled ? b.id : b.id + 1000), 0) << "picture of " << b.id;
  }
  // The record scroll bar and the info fields.
  RECT r;
  GetWindowRect(RecordScroll, &r);
  POINT origin = {0, 0};
  ClientToScreen(main, &origin);
  EXPECT_EQ(r.left - origin.x, 585);
  EXPECT_EQ(r.top - origin.y, 42);
  EXPECT_EQ(r.bottom - r.top, 238);
  const struct {
    int id;
    const char* text;
    int x, right;
  } fields[] = {{5002, "Record:", 11, 56},  {5003, "", 61, 141}, {5010, "File:", 170, 210},
                {5011, "", 215, 575},       {5012, "Mode:", 170, 210}};
  for (const auto& f : fields) {
    HWND field = GetDlgItem(main, f.id);
    ASSERT_TRUE(field) << f.id;
    EXPECT_EQ(s.text(field), f.text);
    GetWindowRect(field, &r);
    EXPECT_EQ(r.left - origin.x, f.x) << f.id;
    EXPECT_EQ(r.right - origin.x, f.right) << f.id;
  }
}

TEST(Layout, OpeningAFileEnablesItsButtons) {
  Scenario s;
  std::string path = s.dir() + "/small.bin";
  Scenario::write_file(path, std::string(700, 'x'));
  s.start_with_command_line(path);
  HWND main = s.main_window();
  for (uint16_t id : {1104, 1121, 1103, 1230, 1231, 1310, 1313, 1314, 1402, 1403})
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(main, id))) << id;
  for (uint16_t id : {1110, 1240, 1311, 1312, 1405}) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(main, id))) << id;
  EXPECT_EQ(differing_pixels(GetDlgItem(main, 1313), 1313), 0);
  s.screenshot("main-with-file");
}
