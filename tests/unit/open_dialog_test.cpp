// The Open dialog on a real folder, driven in lockstep on the headless host as a user
// drives it: the mouse on its lists, the keyboard in its fields.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "control_test.h"
#include "win16.h"
#include "win16/commdlg_ids.h"
#include "win16/headless.h"
#include "win16/testing.h"

namespace {

namespace fs = std::filesystem;
namespace hl = win16::host::headless;
using win16::host::MOD_ALT;
using win16::host::MOD_SHIFT;

// The types the dialog is given; the final zero ends the list.
const char kFilter[] =
    "All Files (*.*)\0*.*\0Text Files (*.txt)\0*.txt\0Binaries (*.bin;*.exe)\0*.bin;*.exe\0"
    "Hidden Files (.*)\0.*\0";

struct Dialog {
  OPENFILENAME ofn{};
  char file[256] = {};
  char title[64] = {};
  BOOL result = -1;
  DWORD error = 0;
};

class OpenDialog : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { bytana::test::test_task("open_dialog_test"); }

  void SetUp() override {
    char tmpl[] = "/tmp/open-dialog-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    dir_ = tmpl;
    // The dialog makes the chosen file's folder the working directory; each test gives
    // back the one it started in, before its folder goes.
    cwd_ = fs::current_path().string();
    for (const char* f : {"a.bin", "B.TXT", ".hidden", "sub/inner.txt", "sub/deeper/x.bin"}) {
      fs::create_directories(fs::path(dir_ + "/" + f).parent_path());
      std::ofstream(dir_ + "/" + f) << "data";
    }
    fs::create_directories(dir_ + "/.config");
    setenv("HOME", dir_.c_str(), 1);
    win16::host::install(host_.get());
  }

  void TearDown() override {
    // A dialog still open at the end is cancelled, as the user would.
    for (int i = 0; i < 10 && program_.joinable() && !done_; ++i) {
      host_->push_events(hl::keystroke(host_->active_window(), VK_ESCAPE));
      host_->run_until_idle(2000);
    }
    if (program_.joinable()) program_.join();
    win16::testing::trace_enable(false);
    win16::testing::reset_task();
    win16::host::install(nullptr);
    std::error_code ec;
    fs::current_path(cwd_, ec);
    fs::remove_all(dir_, ec);
  }

  // Fills a record as a program does and starts the dialog on the program's thread. The
  // record belongs to the fixture, since a dialog left open is cancelled in TearDown.
  Dialog& start(DWORD flags, DWORD filter_index = 1) {
    runs_.push_back(std::make_unique<Dialog>());
    Dialog& r = *runs_.back();
    r.ofn.lStructSize = sizeof(OPENFILENAME);
    r.ofn.lpstrFilter = kFilter;
    r.ofn.nFilterIndex = filter_index;
    r.ofn.lpstrFile = r.file;
    r.ofn.nMaxFile = sizeof r.file;
    r.ofn.lpstrFileTitle = r.title;
    r.ofn.nMaxFileTitle = sizeof r.title;
    r.ofn.lpstrInitialDir = dir_.c_str();
    r.ofn.Flags = flags;
    done_ = false;
    program_ = std::thread([this, &r] {
      r.result = GetOpenFileName(&r.ofn);
      r.error = CommDlgExtendedError();
      done_ = true;
      host_->program_ended();
    });
    EXPECT_TRUE(settle());
    dlg_ = find_class("#32770");
    EXPECT_TRUE(dlg_) << "no dialog";
    return r;
  }
  bool settle() { return host_->run_until_idle(10000); }
  bool finished() {
    for (int i = 0; i < 50 && !done_; ++i) settle();
    if (done_ && program_.joinable()) program_.join();
    return done_;
  }

  static HWND find_class(const std::string& cls) {
    for (HWND h : win16::testing::top_level_windows())
      if (win16::testing::class_name(h) == cls && IsWindowVisible(h)) return h;
    return 0;
  }
  HWND item(int id) { return GetDlgItem(dlg_, id); }

  void key(uint16_t vk, uint8_t mods = 0) {
    host_->push_events(hl::keystroke(host_->active_window(), vk, mods));
    settle();
  }
  void type(const std::string& text) {
    host_->push_events(hl::type_text(host_->active_window(), text));
    settle();
  }
  void click(HWND hwnd, int x, int y, bool twice = false) {
    uint32_t id = 0;
    int hx = 0, hy = 0;
    ASSERT_TRUE(win16::testing::client_to_host(hwnd, x, y, id, hx, hy));
    host_->push_event(hl::mouse_move(id, hx, hy));
    host_->push_events(hl::click(id, hx, hy));
    if (twice) host_->push_events(hl::click(id, hx, hy, 1, true));
    settle();
  }
  // Clicks (or double-clicks) the item of a list box that has this text.
  void click_item(HWND list, const std::string& text, bool twice = false) {
    int i = static_cast<int>(SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(text.c_str())));
    ASSERT_GE(i, 0) << text << " is not in " << testing::PrintToString(items(list));
    SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(i), 0);
    RECT r;
    SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    click(list, r.left + 30, (r.top + r.bottom) / 2, twice);
  }
  // Chooses an entry of a combo box with the mouse: the field, then the item.
  void choose(int combo_id, const std::string& text) {
    HWND cb = item(combo_id);
    RECT r;
    GetClientRect(cb, &r);
    click(cb, r.right - 6, r.bottom / 2);
    HWND list = find_class("LISTBOX");
    ASSERT_TRUE(list) << "the list did not drop";
    click_item(list, text);
  }

  static std::vector<std::string> items(HWND list) {
    std::vector<std::string> out;
    int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char buf[512] = {};
      SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
      out.push_back(buf);
    }
    return out;
  }
  std::vector<std::string> combo_items(int id) {
    std::vector<std::string> out;
    int n = static_cast<int>(SendDlgItemMessage(dlg_, id, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char buf[512] = {};
      SendDlgItemMessage(dlg_, id, CB_GETLBTEXT, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(buf));
      out.push_back(buf);
    }
    return out;
  }
  std::string text(int id) { return win16::testing::window_text(item(id)); }
  std::string selected_folder() {
    HWND l = item(IDC_OPEN_FOLDERS);
    int i = static_cast<int>(SendMessage(l, LB_GETCURSEL, 0, 0));
    return i < 0 ? "" : items(l)[static_cast<size_t>(i)];
  }
  std::string screenshot(const std::string& name) {
    fs::create_directories("test-screens");
    std::string path = "test-screens/OpenDialog-" + name + ".png";
    host_->write_png(win16::testing::host_window(dlg_), path);
    return path;
  }

  // The pixels of `text` as TextOut draws it in a window's font, black on white, against
  // the window's own where the text stands at `box.left` and is centred in `box`'s
  // height: how many differ; -1 when the reference has no ink at all.
  static int differs_from_text_out(HWND w, const RECT& box, const std::string& text) {
    HDC mdc = CreateCompatibleDC(0);
    HBITMAP bm = CreateCompatibleBitmap(mdc, 200, 40);
    HGDIOBJ old_bm = SelectObject(mdc, bm);
    HFONT font = static_cast<HFONT>(SendMessage(w, WM_GETFONT, 0, 0));
    HGDIOBJ old_font = SelectObject(mdc, font ? font : GetStockObject(SYSTEM_FONT));
    RECT all{0, 0, 200, 40};
    FillRect(mdc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(mdc, TRANSPARENT);
    TextOut(mdc, 0, 0, text.data(), static_cast<int>(text.size()));
    TEXTMETRIC tm{};
    GetTextMetrics(mdc, &tm);
    SIZE size{};
    GetTextExtentPoint(mdc, text.data(), static_cast<int>(text.size()), &size);
    int top = box.top + (box.bottom - box.top - tm.tmHeight) / 2;
    int ink = 0, differ = 0;
    for (int y = 0; y < tm.tmHeight; ++y)
      for (int x = 0; x < size.cx; ++x) {
        COLORREF c = GetPixel(mdc, x, y);
        uint32_t want = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        ink += want != 0xFFFFFFu;
        differ += want != win16::testing::client_pixel(w, box.left + x, top + y);
      }
    SelectObject(mdc, old_font);
    DeleteObject(SelectObject(mdc, old_bm));
    DeleteDC(mdc);
    return ink ? differ : -1;
  }

  std::unique_ptr<win16::host::HeadlessHost> host_ = std::make_unique<win16::host::HeadlessHost>();
  std::thread program_;
  std::atomic<bool> done_{false};
  std::vector<std::unique_ptr<Dialog>> runs_;
  std::string dir_;
  std::string cwd_;
  HWND dlg_ = 0;
};

using Names = std::vector<std::string>;

TEST_F(OpenDialog, ListsTheFilesOfEachTypeAndTheFoldersOfThePath) {
  Dialog& r = start(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
  EXPECT_EQ(win16::testing::window_text(dlg_), "Open");
  EXPECT_EQ(combo_items(IDC_OPEN_TYPES), (Names{"All Files (*.*)", "Text Files (*.txt)",
                                                "Binaries (*.bin;*.exe)", "Hidden Files (.*)"}));
  EXPECT_EQ(text(IDC_OPEN_TYPES), "All Files (*.*)");
  // The name field starts empty, with the focus.
  EXPECT_EQ(GetFocus(), item(IDC_OPEN_NAME));
  EXPECT_EQ(text(IDC_OPEN_NAME), "");
  EXPECT_FALSE(IsWindowVisible(item(IDC_OPEN_READONLY)));
  // The folders of the path, from the root down, then the subfolders; dot folders hidden.
  Names chain{"/"};
  for (const auto& part : fs::path(dir_).relative_path()) chain.push_back(part.string());
  Names folders = chain;
  folders.push_back("sub");
  EXPECT_EQ(items(item(IDC_OPEN_FOLDERS)), folders);
  EXPECT_EQ(selected_folder(), chain.back());
  EXPECT_EQ(combo_items(IDC_OPEN_DRIVES), (Names{"/", dir_}));
  EXPECT_EQ(text(IDC_OPEN_DRIVES), dir_);
  screenshot("all-files");
  // The type list drops over the dialog, which stays active; Esc only closes the list.
  RECT tr;
  GetClientRect(item(IDC_OPEN_TYPES), &tr);
  click(item(IDC_OPEN_TYPES), tr.right - 6, tr.bottom / 2);
  EXPECT_TRUE(find_class("LISTBOX"));
  EXPECT_EQ(GetActiveWindow(), dlg_);
  host_->write_png(0, "test-screens/OpenDialog-types-dropped.png");
  key(VK_ESCAPE);
  EXPECT_FALSE(find_class("LISTBOX"));
  EXPECT_TRUE(IsWindowVisible(dlg_));

  struct Case {
    const char* type;
    Names files;
  };
  const Case cases[] = {
      {"Text Files (*.txt)", {"B.TXT"}},  // the extension matches without regard to case
      {"Binaries (*.bin;*.exe)", {"a.bin"}},
      {"Hidden Files (.*)", {".hidden"}},
      {"All Files (*.*)", {"a.bin", "B.TXT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    choose(IDC_OPEN_TYPES, c.type);
    EXPECT_EQ(text(IDC_OPEN_TYPES), c.type);
    EXPECT_EQ(items(item(IDC_OPEN_FILES)), c.files);
  }
  ASSERT_TRUE(win16::testing::find_child(dlg_, "Cancel"));
  HWND cancel = win16::testing::find_child(dlg_, "Cancel");
  RECT br;
  GetClientRect(cancel, &br);
  click(cancel, br.right / 2, br.bottom / 2);
  ASSERT_TRUE(finished());
  EXPECT_EQ(r.result, FALSE);
  EXPECT_EQ(r.error, 0u);
  EXPECT_EQ(r.ofn.nFilterIndex, 1u);  // a cancelled dialog gives nothing back
  EXPECT_STREQ(r.file, "");
}

TEST_F(OpenDialog, EntersFoldersByDoubleClickAndByTypedNames) {
  start(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
  click_item(item(IDC_OPEN_FOLDERS), "sub", true);
  EXPECT_EQ(selected_folder(), "sub");
  EXPECT_EQ(items(item(IDC_OPEN_FILES)), Names{"inner.txt"});
  EXPECT_EQ(items(item(IDC_OPEN_FOLDERS)).back(), "deeper");
  EXPECT_NE(text(IDC_OPEN_PATH).find("sub"), std::string::npos) << text(IDC_OPEN_PATH);
  screenshot("sub");

  // A parent on the path, by double click; then a folder typed relative, and absolute.
  click_item(item(IDC_OPEN_FOLDERS), fs::path(dir_).filename().string(), true);
  EXPECT_EQ(items(item(IDC_OPEN_FILES)), (Names{"a.bin", "B.TXT"}));
  SetFocus(item(IDC_OPEN_NAME));
  type("sub/deeper\n");
  EXPECT_EQ(selected_folder(), "deeper");
  EXPECT_EQ(items(item(IDC_OPEN_FILES)), Names{"x.bin"});
  EXPECT_EQ(text(IDC_OPEN_NAME), "");
  type(dir_ + "\n");
  EXPECT_EQ(items(item(IDC_OPEN_FILES)), (Names{"a.bin", "B.TXT"}));
  // A dot folder is not listed but can be entered by name; "~" is the home folder.
  type(".config\n");
  EXPECT_EQ(selected_folder(), ".config");
  type("~\n");
  EXPECT_EQ(selected_folder(), fs::path(dir_).filename().string());
  // The root "drive".
  choose(IDC_OPEN_DRIVES, "/");
  EXPECT_EQ(selected_folder(), "/");
  EXPECT_EQ(text(IDC_OPEN_DRIVES), "/");
  EXPECT_EQ(text(IDC_OPEN_PATH), "/");
}

TEST_F(OpenDialog, ATypedPatternBecomesTheFilter) {
  start(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
  type("*.BIN\n");
  EXPECT_EQ(items(item(IDC_OPEN_FILES)), Names{"a.bin"});
  EXPECT_EQ(text(IDC_OPEN_NAME), "*.BIN");
  EXPECT_TRUE(IsWindowVisible(dlg_));
  // The pattern stays in force in another folder; a folder part in front enters it.
  type("sub/deeper/*.bin\n");
  EXPECT_EQ(selected_folder(), "deeper");
  EXPECT_EQ(items(item(IDC_OPEN_FILES)), Names{"x.bin"});
  EXPECT_EQ(text(IDC_OPEN_NAME), "*.bin");
  // Choosing a type ends it.
  choose(IDC_OPEN_TYPES, "All Files (*.*)");
  EXPECT_EQ(text(IDC_OPEN_NAME), "");
  EXPECT_EQ(items(item(IDC_OPEN_FILES)), Names{"x.bin"});
}

TEST_F(OpenDialog, AnExistingFileIsChosenWithItsFullPathAndType) {
  Dialog& r = start(OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY, 2);
  EXPECT_EQ(text(IDC_OPEN_TYPES), "Text Files (*.txt)");
  type("B.TXT\n");
  ASSERT_TRUE(finished());
  EXPECT_EQ(r.result, TRUE);
  EXPECT_EQ(std::string(r.file), dir_ + "/B.TXT");
  EXPECT_STREQ(r.title, "B.TXT");
  EXPECT_EQ(r.ofn.nFilterIndex, 2u);
  EXPECT_EQ(r.ofn.nFileOffset, dir_.size() + 1);
  EXPECT_EQ(r.ofn.nFileExtension, dir_.size() + 3);
}

TEST_F(OpenDialog, AMissingFileIsRefusedWithAMessageAndTheDialogStays) {
  Dialog& r = start(OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY);
  win16::testing::trace_enable(true);
  win16::testing::trace_take();
  type("b.txt\n");  // the file is B.TXT: names keep their case
  HWND box = find_class("Win16MessageBox");
  ASSERT_TRUE(box);
  EXPECT_EQ(win16::testing::window_text(box), "Open");
  std::vector<std::string> lines;
  for (const auto& t : win16::testing::trace_take())
    if (t.window == box) lines.push_back(t.text);
  EXPECT_EQ(lines, (Names{dir_ + "/b.txt", "File not found.",
                          "Please verify the correct filename was given."}));
  key(VK_RETURN);
  EXPECT_FALSE(find_class("Win16MessageBox"));
  EXPECT_TRUE(IsWindowVisible(dlg_));
  EXPECT_EQ(GetFocus(), item(IDC_OPEN_NAME));
  EXPECT_EQ(text(IDC_OPEN_NAME), "b.txt");
  EXPECT_EQ(SendMessage(item(IDC_OPEN_NAME), EM_GETSEL, 0, 0), MAKELONG(0, 5));
  // A folder that is not there: the path is refused.
  type("nowhere/a.bin\n");
  box = find_class("Win16MessageBox");
  ASSERT_TRUE(box);
  key(VK_RETURN);
  key(VK_ESCAPE);
  ASSERT_TRUE(finished());
  EXPECT_EQ(r.result, FALSE);
  EXPECT_EQ(r.error, 0u);
}

TEST_F(OpenDialog, TheReadOnlyBoxGoesInAndOut) {
  struct Case {
    DWORD flags;
    bool click;
    bool checked_out;
  };
  const Case cases[] = {
      {OFN_READONLY, false, true}, {OFN_READONLY, true, false}, {0, true, true}, {0, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "in " << c.flags << " click " << c.click);
    Dialog& r = start(c.flags | OFN_FILEMUSTEXIST);
    HWND box = item(IDC_OPEN_READONLY);
    ASSERT_TRUE(IsWindowVisible(box));
    EXPECT_EQ(IsDlgButtonChecked(dlg_, IDC_OPEN_READONLY), (c.flags & OFN_READONLY) ? 1u : 0u);
    if (c.click) {
      RECT br;
      GetClientRect(box, &br);
      click(box, 6, br.bottom / 2);
    }
    click_item(item(IDC_OPEN_FILES), "a.bin", true);
    ASSERT_TRUE(finished());
    EXPECT_EQ(r.result, TRUE);
    EXPECT_EQ(std::string(r.file), dir_ + "/a.bin");
    EXPECT_EQ((r.ofn.Flags & OFN_READONLY) != 0, c.checked_out);
    // The next run on a fresh screen.
    win16::testing::reset_task();
    host_ = std::make_unique<win16::host::HeadlessHost>();
    win16::host::install(host_.get());
  }
}

TEST_F(OpenDialog, KeyboardOnlyTabToTheFilesDownAndEnter) {
  Dialog& r = start(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
  key(VK_TAB);
  EXPECT_EQ(GetFocus(), item(IDC_OPEN_FILES));
  key(VK_DOWN);
  EXPECT_EQ(text(IDC_OPEN_NAME), "a.bin");
  key(VK_RETURN);
  ASSERT_TRUE(finished());
  EXPECT_EQ(r.result, TRUE);
  EXPECT_EQ(std::string(r.file), dir_ + "/a.bin");
  EXPECT_EQ(r.ofn.nFilterIndex, 1u);
}

TEST_F(OpenDialog, KeyboardOnlyTypeListFolderListAndFiles) {
  Dialog& r = start(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
  // The label's mnemonic gives the type list the focus; Enter in the open list only
  // closes it, and the dialog stays.
  key('T', MOD_ALT);
  EXPECT_EQ(GetFocus(), item(IDC_OPEN_TYPES));
  key(VK_DOWN, MOD_ALT);
  EXPECT_TRUE(SendMessage(item(IDC_OPEN_TYPES), CB_GETDROPPEDSTATE, 0, 0));
  key(VK_DOWN);
  key(VK_RETURN);
  EXPECT_FALSE(SendMessage(item(IDC_OPEN_TYPES), CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_TRUE(IsWindowVisible(dlg_));
  EXPECT_EQ(items(item(IDC_OPEN_FILES)), Names{"B.TXT"});
  // Back to the folder list, down to the subfolder, Enter goes into it.
  key(VK_TAB, MOD_SHIFT);
  EXPECT_EQ(GetFocus(), item(IDC_OPEN_FOLDERS));
  key(VK_DOWN);
  EXPECT_EQ(selected_folder(), "sub");
  key(VK_RETURN);
  EXPECT_EQ(items(item(IDC_OPEN_FILES)), Names{"inner.txt"});
  EXPECT_TRUE(IsWindowVisible(dlg_));
  key(VK_TAB, MOD_SHIFT);
  key(VK_DOWN);
  key(VK_RETURN);
  ASSERT_TRUE(finished());
  EXPECT_EQ(r.result, TRUE);
  EXPECT_EQ(std::string(r.file), dir_ + "/sub/inner.txt");
  EXPECT_EQ(r.ofn.nFilterIndex, 2u);
}

// A Linux file name in UTF-8: "café.bin".
const std::string kCafe = "caf\xC3\xA9.bin";

TEST_F(OpenDialog, AUtf8NameIsShownAsUtf8AndChosenAsItIsOnDisk) {
  std::ofstream(dir_ + "/" + kCafe) << "data";
  Dialog& r = start(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
  HWND files = item(IDC_OPEN_FILES);
  ASSERT_EQ(items(files), (Names{"a.bin", "B.TXT", kCafe}));
  click_item(files, kCafe);
  EXPECT_EQ(text(IDC_OPEN_NAME), kCafe);
  HWND name = item(IDC_OPEN_NAME);
  RECT fr;
  SendMessage(name, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&fr));
  EXPECT_EQ(differs_from_text_out(name, fr, kCafe), 0) << "the name field";
  screenshot("utf8-name");
  key(VK_RETURN);
  ASSERT_TRUE(finished());
  EXPECT_EQ(r.result, TRUE);
  EXPECT_EQ(std::string(r.file), dir_ + "/" + kCafe);
  EXPECT_EQ(std::string(r.title), kCafe);
}

TEST_F(OpenDialog, NamesTypedInCp1252FindTheirUtf8FilesFoldersAndPatterns) {
  std::ofstream(dir_ + "/" + kCafe) << "data";
  std::ofstream(dir_ + "/caf\xE9.txt") << "a cp1252 name stays as it is";
  fs::create_directories(dir_ + "/d\xC3\xADr");  // "dír"
  std::ofstream(dir_ + "/d\xC3\xADr/x.bin") << "data";
  Dialog& r = start(OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY);
  // The keyboard gives cp1252: é is E9, í is ED.
  type("caf\xE9*\n");
  EXPECT_EQ(items(item(IDC_OPEN_FILES)), (Names{kCafe, "caf\xE9.txt"}));
  type("caf?.bin\n");  // "?" is one character of a UTF-8 name
  EXPECT_EQ(items(item(IDC_OPEN_FILES)), Names{kCafe});
  type("d\xEDr/*.*\n");
  EXPECT_EQ(selected_folder(), "d\xC3\xADr");
  EXPECT_EQ(items(item(IDC_OPEN_FILES)), Names{"x.bin"});
  type("..\n");
  type("d\xEDr\n");
  EXPECT_EQ(selected_folder(), "d\xC3\xADr");
  type(dir_ + "/caf\xE9.bin\n");
  ASSERT_TRUE(finished());
  EXPECT_EQ(r.result, TRUE);
  EXPECT_EQ(std::string(r.file), dir_ + "/" + kCafe);
}

TEST_F(OpenDialog, ARecordOfTheWrongSizeFailsWithoutADialog) {
  Dialog r;
  r.ofn.lStructSize = 40;
  r.ofn.lpstrFile = r.file;
  r.ofn.nMaxFile = sizeof r.file;
  EXPECT_FALSE(GetOpenFileName(&r.ofn));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
  EXPECT_TRUE(win16::testing::top_level_windows().empty());
}

}  // namespace

// As in Windows: the chosen file's folder becomes the working directory (the next dialog
// opened without a folder starts there), unless OFN_NOCHANGEDIR keeps the directory.
TEST_F(OpenDialog, TheChosenFilesFolderBecomesTheWorkingDirectory) {
  std::string before = fs::current_path().string();
  start(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
  type("sub/inner.txt\n");
  ASSERT_TRUE(finished());
  EXPECT_EQ(fs::current_path().string(), fs::canonical(dir_ + "/sub").string());
  fs::current_path(before);
}

TEST_F(OpenDialog, NoChangeDirKeepsTheWorkingDirectory) {
  std::string before = fs::current_path().string();
  start(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR);
  type("sub/inner.txt\n");
  ASSERT_TRUE(finished());
  EXPECT_EQ(fs::current_path().string(), before);
}

// Both lists draw nothing of their items outside their own rectangle: the dialog's pixels
// round a list that holds more than it shows (scrolled to the middle, so that an item is
// cut at its bottom) are the same as round the list emptied.
TEST_F(OpenDialog, TheListsDrawNothingOutsideTheirFrames) {
  for (int i = 0; i < 40; ++i) {
    std::ofstream(dir_ + "/file" + std::to_string(100 + i) + ".bin") << "x";
    fs::create_directories(dir_ + "/folder" + std::to_string(100 + i));
  }
  start(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
  for (int id : {IDC_OPEN_FILES, IDC_OPEN_FOLDERS}) {
    SCOPED_TRACE(id == IDC_OPEN_FILES ? "files" : "folders");
    HWND list = item(id);
    RECT r;
    GetWindowRect(list, &r);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ScreenToClient(dlg_, &tl);
    ScreenToClient(dlg_, &br);
    // The band of the dialog just outside the list, all round it.
    auto around = [&] {
      std::vector<uint32_t> px;
      for (int y = tl.y - 4; y < br.y + 4; ++y)
        for (int x = tl.x - 4; x < br.x + 4; ++x)
          if (y < tl.y || y >= br.y || x < tl.x || x >= br.x)
            px.push_back(win16::testing::client_pixel(dlg_, x, y));
      return px;
    };
    SendMessage(list, LB_SETTOPINDEX, 17, 0);
    InvalidateRect(dlg_, nullptr, TRUE);
    settle();
    std::vector<uint32_t> full = around();
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    InvalidateRect(dlg_, nullptr, TRUE);
    settle();
    std::vector<uint32_t> empty = around();
    int differ = 0;
    for (size_t i = 0; i < full.size(); ++i) differ += full[i] != empty[i];
    EXPECT_EQ(differ, 0) << "pixels round the list that its items changed";
  }
}

// The Drives box shows a home folder too long for it by its end, after "...", and its
// list holds the whole entry.
TEST_F(OpenDialog, ALongHomeFolderShowsItsEndInTheDrivesBox) {
  std::string home = dir_ + "/a-rather-long-name-for-a-home-folder/and-deeper/Documents";
  fs::create_directories(home);
  setenv("HOME", home.c_str(), 1);
  start(OFN_HIDEREADONLY);
  type(home + "\n");
  HWND drives = item(IDC_OPEN_DRIVES);
  ASSERT_EQ(SendMessage(drives, CB_GETCURSEL, 0, 0), 1);
  char whole[512] = {};
  SendMessage(drives, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(whole));
  EXPECT_EQ(std::string(whole), fs::canonical(home).string());
  win16::testing::trace_enable(true);
  win16::testing::trace_take();
  InvalidateRect(drives, nullptr, TRUE);
  settle();
  std::string shown;
  for (const auto& t : win16::testing::trace_take()) shown += t.text;
  EXPECT_EQ(shown.substr(0, 3), "...") << shown;
  EXPECT_EQ(shown.substr(shown.size() - 10), "/Documents") << shown;
}
