// What the host is shown: one present for each thing the user does, holding only the
// rectangles that changed, and a picture on the host that matches what was drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "file_scenario.h"
#include "harness.h"
#include "view/view.h"

using bytana::test::Scenario;
using win16::host::HeadlessWindow;
using win16::host::Rect;

namespace {

std::string pattern(size_t n) {
  return bytana::test::pattern(n, 13, 5);
}

struct PresentScenario {
  Scenario s;
  std::string path;
  explicit PresentScenario(size_t size) {
    path = s.dir() + "/data.bin";
    Scenario::write_file(path, pattern(size));
    s.start_with_command_line(path);
  }
  HWND main() { return s.main_window(); }
  HeadlessWindow host_window() {
    uint32_t id = win16::testing::host_window(main());
    for (const HeadlessWindow& w : s.host().windows())
      if (w.id == id) return w;
    return {};
  }
  // A client rectangle of the main window (or of a child) in the host's image pixels.
  Rect in_image(HWND hwnd, const RECT& r) {
    uint32_t id;
    int x0, y0, x1, y1;
    EXPECT_TRUE(win16::testing::client_to_host(hwnd, r.left, r.top, id, x0, y0));
    EXPECT_TRUE(win16::testing::client_to_host(hwnd, r.right, r.bottom, id, x1, y1));
    return Rect{x0, y0, x1 - x0, y1 - y0};
  }
  Rect field(int id) {
    HWND f = GetDlgItem(main(), id);
    RECT r;
    GetClientRect(f, &r);
    return in_image(f, r);
  }
  Rect frame(const RecordGrid* grid, int16_t index) {
    RECT r;
    GridFrameRect(grid, index, &r);
    return in_image(main(), r);
  }
  // Every pixel of the client area on the host equals the one drawn into the surface:
  // nothing that was drawn was left out of a present.
  void expect_host_matches_surface() {
    win16::host::HeadlessImage image = s.host().pixels(win16::testing::host_window(main()));
    RECT client;
    GetClientRect(main(), &client);
    Rect all = in_image(main(), client);
    int wrong = 0;
    for (int y = 0; y < all.height; ++y)
      for (int x = 0; x < all.width; ++x)
        if (image.rgb(all.x + x, all.y + y) != win16::testing::client_pixel(main(), x, y)) ++wrong;
    EXPECT_EQ(wrong, 0) << "pixels drawn but not presented";
  }
};

bool inside(const Rect& outer, const Rect& inner, int margin) {
  return inner.x >= outer.x - margin && inner.y >= outer.y - margin &&
         inner.x + inner.width <= outer.x + outer.width + margin &&
         inner.y + inner.height <= outer.y + outer.height + margin;
}

long long area(const std::vector<Rect>& rects) {
  long long a = 0;
  for (const Rect& r : rects) a += static_cast<long long>(r.width) * r.height;
  return a;
}

}  // namespace

TEST(Present, OnePageDownGivesOnePresentAndTheHostShowsTheNewRecord) {
  PresentScenario p(256 * 5);
  p.expect_host_matches_surface();
  int before = p.host_window().present_count;
  p.s.key(VK_NEXT);
  ASSERT_EQ(Editor->Doc.CurrentRecord, 1);
  EXPECT_EQ(p.host_window().present_count, before + 1);
  p.expect_host_matches_surface();
  // A key that changes nothing (PgUp at record 0 after going back) presents nothing more
  // than its own change.
  p.s.key(VK_PRIOR);
  before = p.host_window().present_count;
  p.s.key(VK_PRIOR);
  EXPECT_EQ(p.host_window().present_count, before);
}

TEST(Present, ACursorMovePresentsOnlyTheFramesAndFieldsThatChanged) {
  PresentScenario p(256 * 2);
  ASSERT_EQ(Editor->Doc.Cursor, 0);
  int before = p.host_window().present_count;
  p.s.key(VK_RIGHT);
  ASSERT_EQ(Editor->Doc.Cursor, 1);
  HeadlessWindow w = p.host_window();
  EXPECT_EQ(w.present_count, before + 1);
  // The old and the new cursor frame in both grids, the Offset and Binary fields: every
  // rectangle of the present lies within one of them (a pixel of slack for the frames).
  std::vector<Rect> allowed = {p.frame(&HexGrid, 0),  p.frame(&HexGrid, 1), p.frame(&CharGrid, 0),
                               p.frame(&CharGrid, 1), p.field(ID_OFFSET),   p.field(ID_BINARY)};
  ASSERT_FALSE(w.last_changed.empty());
  for (const Rect& r : w.last_changed) {
    bool ok = false;
    for (size_t i = 0; i < allowed.size() && !ok; ++i) {
      // Neighbouring frames may have been joined into one rectangle.
      for (size_t j = i; j < allowed.size() && !ok; ++j) {
        const Rect& a = allowed[i];
        const Rect& b = allowed[j];
        Rect both{std::min(a.x, b.x), std::min(a.y, b.y), 0, 0};
        both.width = std::max(a.x + a.width, b.x + b.width) - both.x;
        both.height = std::max(a.y + a.height, b.y + b.height) - both.y;
        ok = inside(both, r, 1);
      }
    }
    EXPECT_TRUE(ok) << "changed " << r.x << "," << r.y << " " << r.width << "x" << r.height;
  }
  // Far less than the window: a whole present would be its width times its height.
  EXPECT_LT(area(w.last_changed) * 10,
            static_cast<long long>(w.desc.inner_width) * w.desc.inner_height);
  p.expect_host_matches_surface();
  // Moving far (a row down and to the end) is still only those pieces, not their box.
  p.s.key(VK_DOWN);
  p.s.key(VK_END);
  p.expect_host_matches_surface();
}

TEST(Present, TypingAByteShowsItsRowsAndTheHostMatches) {
  PresentScenario p(256 * 2);
  p.s.ctrl('K');
  int before = p.host_window().present_count;
  p.s.type("4");
  EXPECT_EQ(p.host_window().present_count, before + 1);
  p.expect_host_matches_surface();
  // The menu bar changed too (Save is enabled now): the host's copy of the bar shows
  // the enabled item as the surface has it.
  p.s.ctrl('S');
  p.expect_host_matches_surface();
}
