// The style painter, pixel by pixel on an image surface.
#include "user/draw3d.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gdi/gdi_internal.h"
#include "win16.h"
#include "win16/testing.h"

namespace {

namespace d3 = win16::user::draw3d;

constexpr uint32_t kFace = 0xC0C0C0, kWhite = 0xFFFFFF, kShadow = 0x808080, kBlack = 0x000000;

class Painter : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 100);
    dc_ = win16::gdi::create_surface_dc(surface_, 0, 0, RECT{0, 0, 200, 100}, 0);
    ASSERT_TRUE(dc_);
    d3::fill(dc_, RECT{0, 0, 200, 100}, RGB(192, 192, 192));
  }
  void TearDown() override {
    win16::gdi::destroy_surface_dc(dc_);
    cairo_surface_destroy(surface_);
  }
  uint32_t px(int x, int y) {
    cairo_surface_flush(surface_);
    auto* row =
        cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    return reinterpret_cast<uint32_t*>(row)[x] & 0xFFFFFF;
  }
  // Keeps a picture of what was drawn, to look at.
  void keep(const std::string& name) {
    std::filesystem::create_directories("test-screens");
    cairo_surface_write_to_png(surface_, ("test-screens/draw3d-" + name + ".png").c_str());
  }

  cairo_surface_t* surface_ = nullptr;
  HDC dc_ = 0;
};

TEST_F(Painter, PushButtonsUpPressedAndDefault) {
  struct Case {
    bool pressed, is_default;
    int x;
    // Expected: the outline at (1,0), the pixel at (1,1), at (2,2), at (w-2,h/2), and the
    // face rectangle's left and top.
    uint32_t at_1_1, at_2_2, at_right;
    int face_left, face_top;
  };
  const Case cases[] = {
      {false, false, 0, kWhite, kWhite, kShadow, 3, 3},
      {true, false, 50, kShadow, kFace, kFace, 4, 4},
      {false, true, 100, kBlack, kWhite, kShadow, 4, 4},
      {true, true, 150, kBlack, kShadow, kFace, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pressed " << c.pressed << " default " << c.is_default);
    RECT r{static_cast<int16_t>(c.x), 10, static_cast<int16_t>(c.x + 40), 33};
    RECT face = d3::push_button(dc_, r, c.pressed, c.is_default);
    EXPECT_EQ(px(c.x, 10), kFace);  // the corners are left alone
    EXPECT_EQ(px(c.x + 39, 32), kFace);
    EXPECT_EQ(px(c.x + 1, 10), kBlack);
    EXPECT_EQ(px(c.x, 11), kBlack);
    EXPECT_EQ(px(c.x + 1, 11), c.at_1_1);
    EXPECT_EQ(px(c.x + 2, 12), c.at_2_2);
    EXPECT_EQ(px(c.x + 38 - (c.is_default ? 1 : 0), 21), c.at_right);
    EXPECT_EQ(face.left - c.x, c.face_left);
    EXPECT_EQ(face.top - 10, c.face_top);
  }
  keep("buttons");
}

TEST_F(Painter, TheFocusRectangleGoesAwayWhenDrawnAgain) {
  d3::push_button(dc_, RECT{10, 10, 85, 33}, false, true);
  cairo_surface_flush(surface_);
  auto* data = cairo_image_surface_get_data(surface_);
  size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(surface_)) * 100;
  std::string before(reinterpret_cast<char*>(data), bytes);
  RECT f{20, 14, 60, 28};
  DrawFocusRect(dc_, &f);
  // Dotted: every other pixel of the frame is inverted, the inside untouched.
  EXPECT_EQ(px(20, 14), 0x3F3F3Fu);
  EXPECT_EQ(px(21, 14), kFace);
  EXPECT_EQ(px(22, 14), 0x3F3F3Fu);
  EXPECT_EQ(px(30, 20), kFace);
  keep("focus");
  DrawFocusRect(dc_, &f);
  cairo_surface_flush(surface_);
  EXPECT_TRUE(std::string(reinterpret_cast<char*>(data), bytes) == before);
}

TEST_F(Painter, ChecksRadiosArrowsAndMarks) {
  d3::check_box(dc_, RECT{10, 10, 23, 23}, false, false, false);
  d3::check_box(dc_, RECT{30, 10, 43, 23}, true, false, false);
  d3::radio_button(dc_, RECT{50, 10, 62, 22}, false, false);
  d3::radio_button(dc_, RECT{70, 10, 82, 22}, true, false);
  d3::scroll_arrow(dc_, RECT{90, 10, 107, 27}, d3::Arrow::Up, false, false);
  d3::scroll_arrow(dc_, RECT{110, 10, 127, 27}, d3::Arrow::Down, true, false);
  d3::scroll_arrow(dc_, RECT{130, 10, 147, 27}, d3::Arrow::Left, false, true);
  d3::scroll_thumb(dc_, RECT{150, 10, 167, 27});
  d3::menu_check(dc_, RECT{170, 10, 185, 28}, RGB(0, 0, 0));
  // An empty box: sunken edges, white well; a checked one has the cross through its middle.
  EXPECT_EQ(px(10, 10), kShadow);
  EXPECT_EQ(px(11, 11), kBlack);
  EXPECT_EQ(px(16, 16), kWhite);
  EXPECT_EQ(px(36, 16), kBlack);
  EXPECT_EQ(px(12, 22), kWhite);
  // The radio dot.
  EXPECT_EQ(px(56, 16), kWhite);
  EXPECT_EQ(px(76, 16), kBlack);
  // Arrows: black on the raised face, grey when disabled; the pressed face is flat.
  EXPECT_EQ(px(90, 10), kWhite);
  EXPECT_EQ(px(106, 26), kShadow);
  EXPECT_EQ(px(98, 17), kBlack);
  EXPECT_EQ(px(110, 10), kShadow);
  EXPECT_EQ(px(126, 26), kFace);
  bool grey_arrow = false, black_arrow = false;
  for (int x = 131; x < 146; ++x)
    for (int y = 11; y < 26; ++y) {
      grey_arrow = grey_arrow || px(x, y) == kShadow;
      black_arrow = black_arrow || px(x, y) == kBlack;
    }
  EXPECT_TRUE(grey_arrow);
  EXPECT_FALSE(black_arrow);
  EXPECT_EQ(px(150, 10), kBlack);
  EXPECT_EQ(px(151, 11), kWhite);
  keep("marks");
}

TEST_F(Painter, MnemonicTextIsUnderlinedAndMeasuredWithoutTheAmpersand) {
  SelectObject(dc_, GetStockObject(SYSTEM_FONT));
  SIZE with = d3::mnemonic_text_extent(dc_, "&Yes", -1);
  SIZE plain{};
  GetTextExtentPoint(dc_, "Yes", 3, &plain);
  EXPECT_EQ(with.cx, plain.cx);
  SIZE amp = d3::mnemonic_text_extent(dc_, "A&&B", -1);
  GetTextExtentPoint(dc_, "A&B", 3, &plain);
  EXPECT_EQ(amp.cx, plain.cx);
  win16::testing::trace_enable(true);
  win16::testing::trace_take();
  SetTextColor(dc_, RGB(0, 0, 0));
  d3::mnemonic_text(dc_, 10, 40, "&Yes", -1);
  d3::disabled_text(dc_, 60, 40, "&No", -1, true, true);
  auto trace = win16::testing::trace_take();
  win16::testing::trace_enable(false);
  ASSERT_GE(trace.size(), 2u);
  EXPECT_EQ(trace[0].text, "Yes");
  TEXTMETRIC tm{};
  GetTextMetrics(dc_, &tm);
  // The underline under the Y, one pixel below the base line; none under the rest.
  int line = 40 + tm.tmAscent + 1;
  int y_w = LOWORD(GetTextExtent(dc_, "Y", 1));
  int dark = 0;
  for (int x = 10; x < 10 + y_w; ++x) dark += px(x, line) == kBlack;
  EXPECT_GE(dark, y_w - 1);
  EXPECT_NE(px(10 + with.cx - 1, line), kBlack);
  // Disabled text is grey, engraved with white below it.
  bool grey = false, white = false;
  for (int x = 60; x < 100; ++x)
    for (int y = 40; y < 40 + tm.tmHeight + 1; ++y) {
      grey = grey || px(x, y) == kShadow;
      white = white || px(x, y) == kWhite;
    }
  EXPECT_TRUE(grey);
  EXPECT_TRUE(white);
  keep("text");
}

}  // namespace

namespace {

// The etched frame of a group box and the etched line: a shadow edge with a highlight
// edge one pixel inside and below it.
TEST_F(Painter, EtchedFrameAndLine) {
  d3::etched_frame(dc_, RECT{10, 10, 60, 40});
  EXPECT_EQ(px(10, 10), kShadow);  // the shadow frame's corner
  EXPECT_EQ(px(58, 10), kShadow);  // its right edge, one in from the whole
  EXPECT_EQ(px(59, 10), kFace);    // the highlight frame starts a row lower
  EXPECT_EQ(px(59, 39), kWhite);   // the highlight's bottom-right corner
  EXPECT_EQ(px(11, 11), kWhite);   // the highlight inside the shadow
  EXPECT_EQ(px(10, 39), kFace);    // left of the highlight's bottom edge
  EXPECT_EQ(px(11, 38), kShadow);  // the shadow's bottom edge over the highlight's
  EXPECT_EQ(px(30, 25), kFace);    // the inside is left alone
  d3::etched_line(dc_, 70, 120, 50);
  EXPECT_EQ(px(70, 50), kShadow);
  EXPECT_EQ(px(119, 50), kShadow);
  EXPECT_EQ(px(70, 51), kWhite);
  EXPECT_EQ(px(120, 50), kFace);
  EXPECT_EQ(px(70, 52), kFace);
}

// The combo box's drop button: the arrow button face with a down arrow over a bar, black
// when enabled and engraved grey when disabled, moved one pixel when pressed.
TEST_F(Painter, ComboButtonUpPressedAndDisabled) {
  struct Case {
    bool pressed, enabled;
    int x;
    uint32_t top_left, mark;
    int shift;
  };
  const Case cases[] = {
      {false, true, 10, kWhite, kBlack, 0},
      {true, true, 40, kShadow, kBlack, 1},
      {false, false, 70, kWhite, kShadow, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pressed " << c.pressed << " enabled " << c.enabled);
    RECT r{static_cast<int16_t>(c.x), 10, static_cast<int16_t>(c.x + 17), 27};
    d3::combo_button(dc_, r, c.pressed, c.enabled);
    EXPECT_EQ(px(c.x, 10), c.top_left);
    // The glyph's 7 x 7 box, centred: the arrow's widest row, its tip, the gap and the bar.
    int left = c.x + 5 + c.shift, top = 15 + c.shift;
    EXPECT_EQ(px(left, top), c.mark);
    EXPECT_EQ(px(left + 6, top), c.mark);
    EXPECT_EQ(px(left + 3, top + 3), c.mark);
    EXPECT_EQ(px(left + 2, top + 3), kFace);
    EXPECT_EQ(px(left + 3, top + 4), kFace);
    EXPECT_EQ(px(left, top + 5), c.mark);
    EXPECT_EQ(px(left + 6, top + 6), c.mark);
    if (!c.enabled) {
      EXPECT_EQ(px(left + 7, top + 7), kWhite);  // the engraving's light copy
    }
  }
  keep("combo-buttons");
}

}  // namespace
