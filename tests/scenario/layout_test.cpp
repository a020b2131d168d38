// The main window's layout: the toolbar, the record scroll bar and the info fields.
#include <gtest/gtest.h>

#include "app/app.h"
#include "harness.h"
#include "view/view.h"

using bytana::test::Scenario;
namespace hl = win16::host::headless;

namespace {

// How many of the button's pixels differ from the picture's, the picture loaded from the
// program's resources as the program loads it.
int differing_pixels(HWND button, uint16_t picture) {
  // The instance comes from the button itself, so the picture is looked up in the module that
  // created the button.
  HINSTANCE instance = static_cast<HINSTANCE>(GetWindowWord(button, GWW_HINSTANCE));
  HBITMAP bitmap = LoadBitmap(instance, MAKEINTRESOURCE(picture));
  // Callers expect 0, so a picture that fails to load gives -1 and fails the test instead of
  // counting as a perfect match.
  if (!bitmap) return -1;
  BITMAP info{};
  GetObject(bitmap, sizeof info, &info);
  // GetPixel reads from a device context, so the bitmap has to be selected into a memory one
  // first.
  HDC mem = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(mem, bitmap);
  int bad = 0;
  for (int y = 0; y < info.bmHeight; ++y)
    for (int x = 0; x < info.bmWidth; ++x) {
      COLORREF c = GetPixel(mem, x, y);
      // A COLORREF keeps red in its low byte, while client_pixel gives 0xRRGGBB. Pure red,
      // 0x0000FF as a COLORREF, becomes 0xFF0000 here.
      uint32_t rgb = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
      if (win16::testing::client_pixel(button, x, y) != rgb) ++bad;
    }
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back before both are freed.
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bitmap);
  return bad;
}

}  // namespace

TEST(Layout, TheToolbarStandsAtItsPositionsAndShowsTheDisabledPicturesWithNoFile) {
  Scenario s;
  s.start();
  HWND main = s.main_window();
  // Buttons of a group stand 24 pixels apart, exactly their width, so they touch. A new group
  // starts 36 after the last button, which leaves a gap of 12: 58 + 36 = 94.
  const struct {
    uint16_t id;
    int x;
    bool enabled;
  } buttons[] = {
      {TOOL_OPEN, 10, true},         {TOOL_CLOSE, 34, false},     {TOOL_SAVE, 58, false},
      {TOOL_PRINT, 94, false},       {TOOL_INFO, 118, false},     {TOOL_EDITHEX, 154, false},
      {TOOL_EDITSTRING, 178, false}, {TOOL_STOP, 202, false},     {TOOL_GOTO, 238, false},
      {TOOL_TOP, 274, false},        {TOOL_PREVIOUS, 298, false}, {TOOL_NEXT, 322, false},
      {TOOL_END, 346, false},        {TOOL_FINDHEX, 382, false},  {TOOL_FINDSTRING, 406, false},
      {TOOL_FINDNEXT, 430, false},   {TOOL_OPTIONS, 466, true},   {TOOL_ABOUT, 490, true},
  };
  for (const auto& b : buttons) {
    HWND button = GetDlgItem(main, b.id);
    ASSERT_TRUE(button) << b.id;
    RECT r;
    GetWindowRect(button, &r);
    // GetWindowRect answers in screen coordinates. Subtracting the client area's origin makes the
    // expected positions independent of where the main window stands.
    POINT origin = {0, 0};
    ClientToScreen(main, &origin);
    EXPECT_EQ(r.left - origin.x, b.x) << b.id;
    EXPECT_EQ(r.top - origin.y, 3) << b.id;
    EXPECT_EQ(r.right - r.left, 24) << b.id;
    EXPECT_EQ(r.bottom - r.top, 22) << b.id;
    EXPECT_EQ(IsWindowEnabled(button) != 0, b.enabled) << b.id;
    // A button's id is also the resource id of its normal picture, and the disabled picture is
    // found 1000 above it.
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
  // With no file open the labels already have their text, while the record and file fields are
  // empty.
  const struct {
    int id;
    const char* text;
    int x, right;
  } fields[] = {{ID_RECORD_LABEL, "Record:", 11, 56},
                {ID_RECORD, "", 61, 141},
                {ID_FILE_LABEL, "File:", 170, 210},
                {ID_FILE, "", 215, 575},
                {ID_MODE_LABEL, "Mode:", 170, 210}};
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
  // With records of 256 bytes, 700 bytes make two full records and a rest of 188, so there is a
  // next record to go to.
  Scenario::write_file(path, std::string(700, 'x'));
  s.start_with_command_line(path);
  HWND main = s.main_window();
  for (uint16_t id : {TOOL_CLOSE, TOOL_PRINT, TOOL_INFO, TOOL_EDITHEX, TOOL_EDITSTRING, TOOL_GOTO,
                      TOOL_NEXT, TOOL_END, TOOL_FINDHEX, TOOL_FINDSTRING})
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(main, id))) << id;
  // The file has just opened on its first record, with nothing changed, edited or searched for
  // yet.
  for (uint16_t id : {TOOL_SAVE, TOOL_STOP, TOOL_TOP, TOOL_PREVIOUS, TOOL_FINDNEXT})
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(main, id))) << id;
  EXPECT_EQ(differing_pixels(GetDlgItem(main, TOOL_NEXT), TOOL_NEXT), 0);
  s.screenshot("main-with-file");
}

TEST(Layout, APressedToolbarButtonShowsItsPressedPicture) {
  Scenario s;
  s.start();
  HWND about = GetDlgItem(s.main_window(), TOOL_ABOUT);
  uint32_t id;
  int x, y;
  // The point (12, 11) is the middle of the 24 by 22 button.
  ASSERT_TRUE(win16::testing::client_to_host(about, 12, 11, id, x, y));
  s.push(hl::mouse_move(id, x, y));
  // Press and release are pushed separately so that the picture can be compared while the button
  // is still down.
  s.push(hl::mouse_down(id, x, y));
  s.settle();
  EXPECT_EQ(differing_pixels(about, TOOL_ABOUT + PIC_PRESSED), 0);
  s.push(hl::mouse_up(id, x, y));
  s.settle();
  EXPECT_TRUE(s.find("Splash"));  // the About box
  // The normal picture must be back while the About box is still open.
  EXPECT_EQ(differing_pixels(about, TOOL_ABOUT), 0);
  // The kit of three-dimensional controls is registered while the program runs.
  EXPECT_TRUE(win16::testing::ctl3d_registered());
  s.key(VK_SPACE);
  EXPECT_FALSE(s.find("Splash")) << "focus " << GetFocus() << " active " << GetActiveWindow();
  s.ctrl('Q');
  // The kit's registration is checked again only once the program has ended.
  ASSERT_TRUE(s.wait_end()) << "focus " << GetFocus() << " active " << GetActiveWindow() << " main "
                            << s.main_window();
  EXPECT_FALSE(win16::testing::ctl3d_registered());
}

TEST(Layout, HowToUseHelpOpensTheHelpViewer) {
  Scenario s;
  s.start();
  // The viewer is recognised only as one more top-level window, so the count is taken before the
  // menu opens.
  auto before = win16::testing::top_level_windows().size();
  s.alt('H');
  s.key('H');
  EXPECT_EQ(win16::testing::top_level_windows().size(), before + 1);
  s.screenshot("help");
}

TEST(Layout, CtrlQWhileTheAboutBoxShowsEndsTheProgram) {
  Scenario s;
  s.start();
  // Posting returns at once, whereas sending would hold the test until the command's handler
  // returned.
  PostMessage(s.main_window(), WM_COMMAND, CMD_ABOUT, 0);
  s.settle();
  ASSERT_TRUE(s.find("Splash"));
  s.ctrl('Q');
  EXPECT_FALSE(IsWindow(s.main_window())) << win16::testing::top_level_windows().size();
  EXPECT_FALSE(s.find("Splash"));
  ASSERT_TRUE(s.wait_end()) << "focus " << GetFocus() << " active " << GetActiveWindow();
}

TEST(Layout, TheBundledSampleShowsItsFirstRecord) {
  bytana::test::ScenarioOptions o;
  // With FullName=0 the file field is expected to hold the bare name, without the scenario's
  // directory.
  o.settings = "[Options]\nFullName=0\n";
  Scenario s(o);
  std::string path = s.dir() + "/sample.bin";
  Scenario::write_file(path,
                       Scenario::read_file(std::string(BYTANA_SOURCE_DIR) + "/samples/sample.bin"));
  s.start_with_command_line(path);
  EXPECT_EQ(s.text(s.main_window()), "SAMPLE.BIN - Bytana");
  EXPECT_EQ(s.field(ID_FILE), "sample.bin");
  // 1239 / 1024 is 1.21, shown as 1.2. The EOF value is the offset of the last byte, 1238 or
  // 0x4D6, not the size.
  EXPECT_EQ(s.field(ID_SIZE), "1.2 K Bytes (1239) (EOF:0x0004D6)");
  MoveCursor(s.main_window(), 1);
  s.settle();
  // The field shows the byte under the cursor in binary and decimal: 64 + 32 + 16 + 8 + 1 = 121.
  EXPECT_EQ(s.field(ID_BINARY), "01111001 (121)");
  s.screenshot("sample");
}
