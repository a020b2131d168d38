// A high-resolution screen: at scale 2 the program lays out exactly as at scale 1, in its
// own pixels, and the host is shown twice the pixels, drawn at that resolution rather
// than a 1x picture stretched.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/app.h"
#include "harness.h"
#include "view/view.h"

using bytana::test::Scenario;
using bytana::test::ScenarioOptions;
using win16::host::HeadlessImage;

namespace {

// What one run of the program on the bundled sample showed (one program runs at a time).
struct Shown {
  HeadlessImage image;  // the main window as the host shows it
  RECT client{}, window{};
  std::string binary;  // the Binary field
};

Shown run_at(int scale) {
  ScenarioOptions o;
  o.settings = "[Options]\nFullName=0\n";
  o.scale = scale;
  Scenario s(o);
  std::string path = s.dir() + "/sample.bin";
  Scenario::write_file(path,
                       Scenario::read_file(std::string(BYTANA_SOURCE_DIR) + "/samples/sample.bin"));
  s.start_with_command_line(path);
  s.key(VK_RIGHT);
  Shown out;
  out.image = s.host().pixels(win16::testing::host_window(s.main_window()));
  GetClientRect(s.main_window(), &out.client);
  GetWindowRect(s.main_window(), &out.window);
  out.binary = s.text(GetDlgItem(s.main_window(), ID_BINARY));
  if (scale > 1) s.screenshot("scale" + std::to_string(scale), s.main_window());
  return out;
}

// Whether the 1x pixel at (x, y) and those up to two pixels around it have one colour:
// away from every edge of text and lines, where a drawing at twice the resolution must
// give the same colour in the whole 2 x 2 block. (Glyphs drawn at twice the size reach a
// 1x pixel further here and there than the hard-edged 1x glyph: they are drawn anew, not
// doubled.)
bool uniform_around(const HeadlessImage& im, int x, int y) {
  uint32_t c = im.rgb(x, y);
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      if (im.rgb(x + dx, y + dy) != c) return false;
  return true;
}

// The same colour but for a faint anti-aliasing shade.
bool close(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d < -0x30 || d > 0x30) return false;
  }
  return true;
}

std::set<uint32_t> colours_in(const HeadlessImage& im, const RECT& r, int scale) {
  std::set<uint32_t> out;
  for (int y = r.top * scale; y < r.bottom * scale; ++y)
    for (int x = r.left * scale; x < r.right * scale; ++x) out.insert(im.rgb(x, y));
  return out;
}

}  // namespace

TEST(Scale, TwiceTheSizeTheSameLayoutAndFinerTextEdges) {
  Shown one = run_at(1);
  Shown two = run_at(2);
  // The program sees the same window in the same units.
  EXPECT_TRUE(EqualRect(&one.client, &two.client));
  EXPECT_TRUE(EqualRect(&one.window, &two.window));
  EXPECT_EQ(two.binary, one.binary);
  const RECT& client1 = one.client;
  const RECT& client2 = two.client;

  ASSERT_FALSE(one.image.empty());
  ASSERT_EQ(two.image.width, 2 * one.image.width);
  ASSERT_EQ(two.image.height, 2 * one.image.height);

  // Same layout: wherever the 1x picture is flat, the 2x picture has its colour in the
  // whole block, but for the faint grey fringe that anti-aliased text at 2x may leave next
  // to a glyph drawn hard-edged at 1x. A stretched or shifted picture, or one laid out
  // anew, puts other colours there.
  int flat = 0, wrong = 0;
  for (int y = 2; y + 2 < one.image.height; ++y) {
    for (int x = 2; x + 2 < one.image.width; ++x) {
      if (!uniform_around(one.image, x, y)) continue;
      ++flat;
      uint32_t c = one.image.rgb(x, y);
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
          if (!close(two.image.rgb(2 * x + i, 2 * y + j), c)) {
            ++wrong;
            i = j = 2;
          }
    }
  }
  EXPECT_GT(flat, one.image.width * one.image.height / 3);  // most of the window is flat
  EXPECT_EQ(wrong, 0) << "of " << flat << " flat pixels";

  // Text is drawn at twice the resolution: the record view's characters, hard-edged on
  // the 1x screen, have grey edges at 2x, with more distinct levels than the 1x picture
  // and than its doubled pixels would have.
  RECT text = CharPanel;
  InflateRect(&text, -3, -3);
  OffsetRect(&text, 0, two.image.height / 2 - client2.bottom);  // below the menu bar
  size_t levels1 = colours_in(one.image, text, 1).size();
  size_t levels2 = colours_in(two.image, text, 2).size();
  EXPECT_GT(levels2, levels1 + 4) << "1x " << levels1 << ", 2x " << levels2;

  // Lines and frames are twice as thick: the panel's sunken frame is two image pixels
  // per line at 2x, the same colours in the same order.
  int y = (CharPanel.top + CharPanel.bottom) / 2 + (one.image.height - client1.bottom);
  for (int x = CharPanel.left - 1; x < CharPanel.left + 3; ++x) {
    EXPECT_EQ(two.image.rgb(2 * x, 2 * y), one.image.rgb(x, y)) << x;
    EXPECT_EQ(two.image.rgb(2 * x + 1, 2 * y), one.image.rgb(x, y)) << x;
  }
}

TEST(Scale, TheHostCountsInTheProgramsPixelsAtScale2) {
  ScenarioOptions o;
  o.scale = 2;
  Scenario s(o);
  std::string path = s.dir() + "/small.bin";
  Scenario::write_file(path, std::string(600, 'a'));
  s.start_with_command_line(path);
  // A click at a cell in the program's pixels lands on that cell: events stay 1x.
  RECT cell;
  GridFrameRect(&HexGrid, 35, &cell);
  s.click(s.main_window(), (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  EXPECT_EQ(Editor->Doc.Cursor, 35);
  // And the surface pixel the program drew is where a 2x host shows it.
  HeadlessImage im = s.host().pixels(win16::testing::host_window(s.main_window()));
  uint32_t id;
  int hx, hy;
  ASSERT_TRUE(win16::testing::client_to_host(s.main_window(), cell.left, cell.top, id, hx, hy));
  EXPECT_EQ(im.rgb(2 * hx, 2 * hy),
            win16::testing::client_pixel(s.main_window(), cell.left, cell.top));
}
