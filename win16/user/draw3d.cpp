// The style painter: the grey three-dimensional look of the Windows 3.1 kit, drawn with
// the layer's own GDI calls so that every control shares it.
#include "user/draw3d.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace win16::user::draw3d {

namespace {

COLORREF sys(int index) {
  return GetSysColor(index);
}

void fill_xywh(HDC dc, int x, int y, int w, int h, COLORREF colour) {
  if (w <= 0 || h <= 0) return;
  RECT r{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + w),
         static_cast<int16_t>(y + h)};
  fill(dc, r, colour);
}

// Draws a small picture given as rows of characters; each character names a colour
// through `colour_of`, '.' is left alone.
template <class F>
void draw_pattern(HDC dc, int x, int y, const char* const* rows, int count, F colour_of) {
  for (int row = 0; row < count; ++row) {
    const char* line = rows[row];
    int n = static_cast<int>(strlen(line));
    for (int col = 0; col < n;) {
      char c = line[col];
      if (c == '.') {
        ++col;
        continue;
      }
      // Runs of one colour are filled as one rectangle.
      int run = col;
      while (run < n && line[run] == c) ++run;
      fill_xywh(dc, x + col, y + row, run - col, 1, colour_of(c));
      col = run;
    }
  }
}

// The text shown for a mnemonic text and the position in it of the underlined character.
struct Shown {
  std::string text;
  int underline = -1;
};

Shown strip_prefix(const char* text, int length) {
  Shown s;
  if (!text) return s;
  if (length < 0) length = static_cast<int>(strlen(text));
  for (int i = 0; i < length; ++i) {
    if (text[i] == '&' && i + 1 < length) {
      ++i;
      if (text[i] != '&' && s.underline < 0) s.underline = static_cast<int>(s.text.size());
    }
    s.text += text[i];
  }
  return s;
}

int text_width(HDC dc, const char* text, int length) {
  if (length <= 0) return 0;
  return LOWORD(GetTextExtent(dc, text, length));
}

}  // namespace

void fill(HDC dc, const RECT& r, COLORREF colour) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void frame(HDC dc, const RECT& r, COLORREF colour) {
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  fill_xywh(dc, r.left, r.top, w, 1, colour);
  fill_xywh(dc, r.left, r.bottom - 1, w, 1, colour);
  fill_xywh(dc, r.left, r.top, 1, h, colour);
  fill_xywh(dc, r.right - 1, r.top, 1, h, colour);
}

void bevel(HDC dc, const RECT& r, int width, bool raised) {
  COLORREF light = sys(COLOR_BTNHIGHLIGHT), dark = sys(COLOR_BTNSHADOW);
  COLORREF top_left = raised ? light : dark, bottom_right = raised ? dark : light;
  for (int i = 0; i < width; ++i) {
    int l = r.left + i, t = r.top + i, rr = r.right - 1 - i, b = r.bottom - 1 - i;
    if (rr < l || b < t) break;
    // The shadow takes the corner pixels it shares with the highlight at the bottom left
    // and top right, as the kit draws it.
    fill_xywh(dc, l, t, rr - l, 1, top_left);
    fill_xywh(dc, l, t, 1, b - t, top_left);
    fill_xywh(dc, l, b, rr - l + 1, 1, bottom_right);
    fill_xywh(dc, rr, t, 1, b - t + 1, bottom_right);
  }
}

void sunken_field(HDC dc, const RECT& r) {
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w < 2 || h < 2) return;
  bevel(dc, r, 1, false);
  RECT in = r;
  InflateRect(&in, -1, -1);
  COLORREF black = sys(COLOR_WINDOWFRAME), face = sys(COLOR_BTNFACE);
  fill_xywh(dc, in.left, in.top, in.right - in.left - 1, 1, black);
  fill_xywh(dc, in.left, in.top, 1, in.bottom - in.top - 1, black);
  fill_xywh(dc, in.left, in.bottom - 1, in.right - in.left, 1, face);
  fill_xywh(dc, in.right - 1, in.top, 1, in.bottom - in.top, face);
}

RECT push_button(HDC dc, const RECT& r, bool pressed, bool is_default) {
  int w = r.right - r.left, h = r.bottom - r.top;
  RECT face = r;
  if (w < 4 || h < 4) return face;
  COLORREF black = sys(COLOR_WINDOWFRAME);
  // The outline, without its four corner pixels.
  fill_xywh(dc, r.left + 1, r.top, w - 2, 1, black);
  fill_xywh(dc, r.left + 1, r.bottom - 1, w - 2, 1, black);
  fill_xywh(dc, r.left, r.top + 1, 1, h - 2, black);
  fill_xywh(dc, r.right - 1, r.top + 1, 1, h - 2, black);
  InflateRect(&face, -1, -1);
  if (is_default) {
    frame(dc, face, black);
    InflateRect(&face, -1, -1);
  }
  fill(dc, face, sys(COLOR_BTNFACE));
  if (pressed) {
    COLORREF shadow = sys(COLOR_BTNSHADOW);
    fill_xywh(dc, face.left, face.top, face.right - face.left, 1, shadow);
    fill_xywh(dc, face.left, face.top, 1, face.bottom - face.top, shadow);
    // The text moves right and down, as if the face sank under the finger.
    OffsetRect(&face, 1, 1);
  } else {
    bevel(dc, face, 2, true);
  }
  InflateRect(&face, -2, -2);
  return face;
}

void focus_rect(HDC dc, const RECT& r) {
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  // Every other pixel along the frame, in a checker pattern fixed to the DC's origin so
  // that the dots of neighbouring edges meet cleanly.
  auto dot = [&](int x, int y) {
    if (((x + y) & 1) == 0) PatBlt(dc, x, y, 1, 1, DSTINVERT);
  };
  for (int x = r.left; x < r.right; ++x) {
    dot(x, r.top);
    if (h > 1) dot(x, r.bottom - 1);
  }
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    dot(r.left, y);
    if (w > 1) dot(r.right - 1, y);
  }
}

void check_box(HDC dc, const RECT& box, bool checked, bool grayed, bool pressed) {
  constexpr int kSize = 13;
  RECT outer{box.left, box.top, static_cast<int16_t>(box.left + kSize),
             static_cast<int16_t>(box.top + kSize)};
  // The sunken field of the kit, the inside white (grey while pressed or in the third
  // state).
  sunken_field(dc, outer);
  RECT well = outer;
  InflateRect(&well, -2, -2);
  fill(dc, well, (pressed || grayed) ? sys(COLOR_BTNFACE) : sys(COLOR_WINDOW));
  if (!checked && !grayed) return;
  // The cross of the kit: two diagonals one pixel in from the well's edges.
  COLORREF mark = grayed ? sys(COLOR_BTNSHADOW) : sys(COLOR_WINDOWTEXT);
  int n = well.right - well.left;
  for (int i = 0; i < n; ++i) {
    fill_xywh(dc, well.left + i, well.top + i, 1, 1, mark);
    fill_xywh(dc, well.right - 1 - i, well.top + i, 1, 1, mark);
  }
}

void radio_button(HDC dc, const RECT& box, bool checked, bool pressed) {
  // 12 x 12, the rings parted along the rising diagonal: D shadow and K black above it,
  // H highlight and F face below it, W the white well, '.' untouched.
  static const char* const kCircle[] = {
      "....DDDD....", "..DDKKKKDD..", ".DKKWWWWKFH.", ".DKWWWWWWFH.",
      "DKWWWWWWWWFH", "DKWWWWWWWWFH", "DKWWWWWWWWFH", "DKWWWWWWWWFH",
      ".DKWWWWWWFH.", ".DFFWWWWFFH.", "..HHFFFFHH..", "....HHHH....",
  };
  static const char* const kDot[] = {
      ".KK.",
      "KKKK",
      "KKKK",
      ".KK.",
  };
  COLORREF well = pressed ? sys(COLOR_BTNFACE) : sys(COLOR_WINDOW);
  draw_pattern(dc, box.left, box.top, kCircle, 12, [&](char c) {
    switch (c) {
      case 'D':
        return sys(COLOR_BTNSHADOW);
      case 'K':
        return sys(COLOR_WINDOWFRAME);
      case 'H':
        return sys(COLOR_BTNHIGHLIGHT);
      case 'F':
        return sys(COLOR_BTNFACE);
    }
    return well;
  });
  if (checked)
    draw_pattern(dc, box.left + 4, box.top + 4, kDot, 4,
                 [&](char) { return sys(COLOR_WINDOWTEXT); });
}

void arrow(HDC dc, const RECT& r, Arrow dir, int size, COLORREF colour) {
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  bool vertical = dir == Arrow::Up || dir == Arrow::Down;
  // The triangle is `size` rows from tip to base; the base is 2 * size - 1 pixels wide.
  int start = vertical ? cy - size / 2 : cx - size / 2;
  for (int i = 0; i < size; ++i) {
    int half = (dir == Arrow::Up || dir == Arrow::Left) ? i : size - 1 - i;
    if (vertical)
      fill_xywh(dc, cx - half, start + i, 2 * half + 1, 1, colour);
    else
      fill_xywh(dc, start + i, cy - half, 1, 2 * half + 1, colour);
  }
}

RECT arrow_button_face(HDC dc, const RECT& r, bool pressed) {
  fill(dc, r, sys(COLOR_BTNFACE));
  RECT glyph = r;
  COLORREF shadow = sys(COLOR_BTNSHADOW);
  if (pressed) {
    fill_xywh(dc, r.left, r.top, r.right - r.left, 1, shadow);
    fill_xywh(dc, r.left, r.top, 1, r.bottom - r.top, shadow);
    OffsetRect(&glyph, 1, 1);
  } else {
    // One pixel of highlight and two of shadow, as on the kit's arrow buttons.
    bevel(dc, r, 1, true);
    RECT in = r;
    InflateRect(&in, -1, -1);
    fill_xywh(dc, in.left, in.bottom - 1, in.right - in.left, 1, shadow);
    fill_xywh(dc, in.right - 1, in.top, 1, in.bottom - in.top, shadow);
  }
  return glyph;
}

void scroll_arrow(HDC dc, const RECT& r, Arrow dir, bool pressed, bool disabled) {
  RECT glyph = arrow_button_face(dc, r, pressed);
  int extent = std::min(r.right - r.left, r.bottom - r.top);
  int size = std::max(2, (extent - 4) / 3);
  if (disabled) {
    RECT lit = glyph;
    OffsetRect(&lit, 1, 1);
    arrow(dc, lit, dir, size, sys(COLOR_BTNHIGHLIGHT));
    arrow(dc, glyph, dir, size, sys(COLOR_BTNSHADOW));
  } else {
    arrow(dc, glyph, dir, size, sys(COLOR_BTNTEXT));
  }
}

void combo_button(HDC dc, const RECT& r, bool pressed, bool enabled) {
  RECT glyph = arrow_button_face(dc, r, pressed);
  // Seven rows: the arrow (7, 5, 3 and 1 pixels wide), a gap, and a bar of 7 x 2.
  int left = (glyph.left + glyph.right - 7) / 2, top = (glyph.top + glyph.bottom - 7) / 2;
  auto draw = [&](int dx, int dy, COLORREF colour) {
    for (int row = 0; row < 4; ++row)
      fill_xywh(dc, left + dx + row, top + dy + row, 7 - 2 * row, 1, colour);
    fill_xywh(dc, left + dx, top + dy + 5, 7, 2, colour);
  };
  if (enabled) {
    draw(0, 0, sys(COLOR_BTNTEXT));
  } else {
    draw(1, 1, sys(COLOR_BTNHIGHLIGHT));
    draw(0, 0, sys(COLOR_BTNSHADOW));
  }
}

void etched_frame(HDC dc, const RECT& r) {
  RECT shadow{r.left, r.top, static_cast<int16_t>(r.right - 1), static_cast<int16_t>(r.bottom - 1)};
  RECT light{static_cast<int16_t>(r.left + 1), static_cast<int16_t>(r.top + 1), r.right, r.bottom};
  frame(dc, light, sys(COLOR_BTNHIGHLIGHT));
  frame(dc, shadow, sys(COLOR_BTNSHADOW));
}

void etched_line(HDC dc, int left, int right, int y) {
  fill_xywh(dc, left, y, right - left, 1, sys(COLOR_BTNSHADOW));
  fill_xywh(dc, left, y + 1, right - left, 1, sys(COLOR_BTNHIGHLIGHT));
}

void scroll_thumb(HDC dc, const RECT& r) {
  frame(dc, r, sys(COLOR_WINDOWFRAME));
  RECT in = r;
  InflateRect(&in, -1, -1);
  fill(dc, in, sys(COLOR_BTNFACE));
  bevel(dc, in, 1, true);
  COLORREF shadow = sys(COLOR_BTNSHADOW);
  RECT in2 = in;
  InflateRect(&in2, -1, -1);
  fill_xywh(dc, in2.left, in2.bottom - 1, in2.right - in2.left, 1, shadow);
  fill_xywh(dc, in2.right - 1, in2.top, 1, in2.bottom - in2.top, shadow);
}

void scroll_shaft(HDC dc, const RECT& r, bool pressed) {
  fill(dc, r, pressed ? sys(COLOR_WINDOWFRAME) : sys(COLOR_SCROLLBAR));
}

void menu_check(HDC dc, const RECT& cell, COLORREF colour) {
  static const char* const kTick[] = {
      "......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#....",
  };
  int x = cell.left + (cell.right - cell.left - 7) / 2;
  int y = cell.top + (cell.bottom - cell.top - 7) / 2;
  draw_pattern(dc, x, y, kTick, 7, [&](char) { return colour; });
}

void mnemonic_text(HDC dc, int x, int y, const char* text, int length) {
  Shown s = strip_prefix(text, length);
  if (s.text.empty()) return;
  int old_mode = SetBkMode(dc, TRANSPARENT);
  TextOut(dc, x, y, s.text.data(), static_cast<int>(s.text.size()));
  SetBkMode(dc, old_mode);
  if (s.underline < 0) return;
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  int from = text_width(dc, s.text.data(), s.underline);
  int to = text_width(dc, s.text.data(), s.underline + 1);
  // The underline sits one pixel below the base line, inside the cell when it can.
  int line_y = y + std::min<int>(tm.tmAscent + 1, std::max<int>(tm.tmHeight - 1, tm.tmAscent));
  fill_xywh(dc, x + from, line_y, std::max(1, to - from), 1, GetTextColor(dc));
}

SIZE mnemonic_text_extent(HDC dc, const char* text, int length) {
  Shown s = strip_prefix(text, length);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SIZE size{static_cast<int16_t>(text_width(dc, s.text.data(), static_cast<int>(s.text.size()))),
            tm.tmHeight};
  return size;
}

void disabled_text(HDC dc, int x, int y, const char* text, int length, bool embossed,
                   bool mnemonics) {
  if (!text) return;
  if (length < 0) length = static_cast<int>(strlen(text));
  auto draw = [&](int px, int py) {
    if (mnemonics) {
      mnemonic_text(dc, px, py, text, length);
    } else {
      int old_mode = SetBkMode(dc, TRANSPARENT);
      TextOut(dc, px, py, text, length);
      SetBkMode(dc, old_mode);
    }
  };
  COLORREF old = GetTextColor(dc);
  if (embossed) {
    SetTextColor(dc, sys(COLOR_BTNHIGHLIGHT));
    draw(x + 1, y + 1);
  }
  SetTextColor(dc, sys(COLOR_GRAYTEXT));
  draw(x, y);
  SetTextColor(dc, old);
}

}  // namespace win16::user::draw3d

void DrawFocusRect(HDC dc, LPCRECT rect) {
  if (dc && rect) win16::user::draw3d::focus_rect(dc, *rect);
}
