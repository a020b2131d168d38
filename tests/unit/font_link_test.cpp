// Characters that the dialog font and its fallback lack are drawn from another installed
// font that has them, found through fontconfig, as Windows links fonts; a character that
// no installed font has keeps the default box. (fonts-droid-fallback, which the bootstrap
// installs, has the Chinese and Japanese characters.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win16.h"

namespace {

// The pixels of a text drawn black on white in the dialogs' font, at the same place.
std::vector<COLORREF> drawn(const std::string& utf8) {
  HDC dc = CreateCompatibleDC(0);
  HBITMAP bm = CreateCompatibleBitmap(dc, 40, 24);
  HGDIOBJ old_bm = SelectObject(dc, bm);
  HFONT font =
      CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
  HGDIOBJ old_font = SelectObject(dc, font);
  RECT all{0, 0, 40, 24};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  TextOut(dc, 2, 2, utf8.data(), static_cast<int>(utf8.size()));
  std::vector<COLORREF> px;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x) px.push_back(GetPixel(dc, x, y));
  SelectObject(dc, old_font);
  DeleteObject(font);
  SelectObject(dc, old_bm);
  DeleteObject(bm);
  DeleteDC(dc);
  return px;
}

int differing(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

}  // namespace

TEST(FontLinking, CharactersTheFontLacksComeFromAnInstalledFontThatHasThem) {
  // U+10FFFD is a private-use character of plane 16 that no installed font has: the box.
  std::vector<COLORREF> box = drawn("\xF4\x8F\xBF\xBD");
  const struct {
    const char* name;
    const char* text;
  } cases[] = {{"Chinese zhong", "\xE4\xB8\xAD"}, {"Japanese hiragana a", "\xE3\x81\x82"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<COLORREF> shown = drawn(c.text);
    int ink = 0;
    for (COLORREF p : shown) ink += p != RGB(255, 255, 255);
    EXPECT_GT(ink, 10) << "nothing drawn";
    EXPECT_GT(differing(shown, box), 10) << "drawn as the default box";
  }
  // Two characters no font has are the same box.
  EXPECT_EQ(differing(drawn("\xF4\x8F\xBF\xBC"), box), 0);
}
