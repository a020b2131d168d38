// Printing to the PDF file printer through the program's own Print command: the pages,
// the range and copies, the texts on the page, the dialogs' keyboard use, cancelling a
// long job and the faults a job can meet. The PDFs are read back with poppler's tools.
#include "print/print.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "harness.h"
#include "run_tool.h"
#include "wapi/wapi.h"
#include "win16/commdlg_ids.h"
#include "win16/testing_files.h"

using bytana::test::Scenario;
namespace fs = std::filesystem;

namespace {

// Runs a tool that must succeed and returns what it wrote on its standard output.
using bytana::test::tool_output;

std::string pdf_text(const std::string& pdf) {
  return tool_output({"pdftotext", "-layout", pdf, "-"});
}

std::string pdf_info(const std::string& pdf, const std::string& field) {
  std::string info = tool_output({"pdfinfo", pdf});
  size_t at = info.find(field + ":");
  if (at == std::string::npos) return {};
  size_t start = info.find_first_not_of(' ', at + field.size() + 1);
  return info.substr(start, info.find('\n', start) - start);
}

// The texts of the pages, split at the form feeds pdftotext puts between them.
std::vector<std::string> pages_of(const std::string& text) {
  std::vector<std::string> pages;
  size_t start = 0;
  for (size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1)
    pages.push_back(text.substr(start, ff - start));
  return pages;
}

std::string pattern_file(size_t size) {
  std::string data(size, 0);
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  return data;
}

// The folder holds no file but these (a job leaves no temporary file behind).
std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The lines a message box shows, joined by "|": the box is drawn again with the trace of
// drawn texts on.
std::string box_text(Scenario& s, HWND box) {
  win16::testing::trace_enable(true);
  InvalidateRect(box, nullptr, TRUE);
  s.settle();
  std::string all;
  for (const auto& t : win16::testing::trace_take())
    if (t.window == box) all += t.text + "|";
  win16::testing::trace_enable(false);
  return all;
}

class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No CUPS server answers here, so the PDF file printer is the only printer.
    setenv("CUPS_SERVER", "/nonexistent/bytana-test/cups.sock", 1);
  }

  // Opens a file of the given bytes.
  void open_file(const std::string& name, const std::string& data) {
    path = s.dir() + "/" + name;
    Scenario::write_file(path, data);
    s.start_with_command_line(path);
    ASSERT_EQ(Editor->Doc.FileHandle != 0, true);
    out_dir = s.dir() + "/out";
    mkdir(out_dir.c_str(), 0700);
  }

  // From the Print dialog on: OK, then the output file in "Print To File".
  void confirm_and_write(const std::string& pdf) {
    s.key(VK_RETURN);
    ASSERT_TRUE(s.find("Print To File"));
    s.type(pdf);
    s.key(VK_RETURN);
    EXPECT_TRUE(s.settle(60000));
  }

  void print_all(const std::string& pdf) {
    s.ctrl('P');
    ASSERT_TRUE(s.find("Print"));
    confirm_and_write(pdf);
  }

  Scenario s;
  std::string path, out_dir;
};

TEST_F(PrintTest, NineRecordsGiveThreePagesUnderTheHeaderAndDocumentName) {
  open_file("Rec9.bin", pattern_file(9 * 256));
  Editor->Doc.Cursor = 37;
  s.ctrl('P');
  HWND dlg = s.find("Print");
  ASSERT_TRUE(dlg);
  HWND printers = GetDlgItem(dlg, IDC_PRINT_PRINTER);
  ASSERT_EQ(SendMessage(printers, CB_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(s.text(printers), "PDF file");
  EXPECT_EQ(s.text(GetDlgItem(dlg, IDC_PRINT_FROM)), "1");
  EXPECT_EQ(s.text(GetDlgItem(dlg, IDC_PRINT_TO)), "3");
  EXPECT_TRUE(IsDlgButtonChecked(dlg, IDC_PRINT_ALL));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_PRINT_SELECTION)));
  s.screenshot("dialog");  // the picture in docs/
  s.key(VK_RETURN);
  HWND ask = s.find("Print To File");
  ASSERT_TRUE(ask);
  // The default path: the document's name in the home folder, selected whole.
  HWND name = GetDlgItem(ask, IDC_PRINTTOFILE_NAME);
  std::string initial = s.dir() + "/home/rec9.bin - Bytana.pdf";
  EXPECT_EQ(s.text(name), initial);
  EXPECT_EQ(GetFocus(), name);
  LRESULT sel = SendMessage(name, EM_GETSEL, 0, 0);
  EXPECT_EQ(LOWORD(sel), 0);
  EXPECT_EQ(HIWORD(sel), initial.size());
  std::string pdf = out_dir + "/nine.pdf";
  s.type(pdf);
  s.key(VK_RETURN);
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_EQ(names_in(out_dir), std::vector<std::string>{"nine.pdf"});
  EXPECT_EQ(pdf_info(pdf, "Pages"), "3");
  EXPECT_EQ(pdf_info(pdf, "Title"), "rec9.bin - Bytana");
  // "Courier New" is Liberation Mono: the regular face for the rows, the bold for the header.
  std::string fonts = tool_output({"pdffonts", pdf});
  EXPECT_NE(fonts.find("LiberationMono-Bold"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("LiberationMono "), std::string::npos) << fonts;
  std::vector<std::string> pages = pages_of(pdf_text(pdf));
  ASSERT_EQ(pages.size(), 3u);
  for (int p = 0; p < 3; ++p) {
    EXPECT_NE(pages[p].find("Bytana - " + path), std::string::npos) << pages[p];
    EXPECT_NE(pages[p].find("- Page " + std::to_string(p + 1) + " -"), std::string::npos);
  }
  // Page 3 holds record 8 only: its 16 rows, and nothing after them.
  EXPECT_NE(pages[2].find("000800:"), std::string::npos);
  EXPECT_NE(pages[2].find("0008F0:"), std::string::npos);
  EXPECT_EQ(pages[2].find("000900:"), std::string::npos);
  EXPECT_NE(pages[0].find("000320:"), std::string::npos);
  // The record on screen is left as it was, and the program takes keys again.
  EXPECT_EQ(Editor->Doc.Cursor, 37);
  EXPECT_EQ(Editor->Doc.CurrentRecord, 0);
  EXPECT_TRUE(IsWindowEnabled(s.main_window()));
  EXPECT_FALSE(CancelBox);
  EXPECT_FALSE(HeaderFont || BodyFont);
  EXPECT_EQ(PrintSetup.hDevMode, 0);
  EXPECT_EQ(PrintSetup.hDevNames, 0);
  // The next Print starts in the folder of this one.
  s.ctrl('P');
  s.key(VK_RETURN);
  ask = s.find("Print To File");
  ASSERT_TRUE(ask);
  EXPECT_EQ(s.text(GetDlgItem(ask, IDC_PRINTTOFILE_NAME)), out_dir + "/rec9.bin - Bytana.pdf");
  int beeps = s.beeps();
  s.key(VK_ESCAPE);
  // Cancelling the file's box calls the job off as quietly as a cancelled Print dialog:
  // no box, the Printing box gone, nothing written, the program takes keys again.
  for (HWND w : win16::testing::top_level_windows())
    EXPECT_FALSE(w != s.main_window() && IsWindowVisible(w)) << "left open: " << s.text(w);
  EXPECT_FALSE(CancelBox);
  EXPECT_EQ(s.beeps(), beeps);
  EXPECT_TRUE(IsWindowEnabled(s.main_window()));
  EXPECT_FALSE(HeaderFont || BodyFont);
  EXPECT_EQ(names_in(out_dir), std::vector<std::string>{"nine.pdf"});
  s.key(VK_RIGHT);
  EXPECT_EQ(Editor->Doc.Cursor, 38);
}

TEST_F(PrintTest, AUtf8FileNameKeepsItsCharactersInTheNameTheClipboardAndThePdf) {
  // "Café Ü.bin", as a Linux file manager names it (UTF-8).
  open_file("Caf\xC3\xA9 \xC3\x9C.bin", pattern_file(256));
  s.ctrl('P');
  ASSERT_TRUE(s.find("Print"));
  s.key(VK_RETURN);
  HWND ask = s.find("Print To File");
  ASSERT_TRUE(ask);
  HWND name = GetDlgItem(ask, IDC_PRINTTOFILE_NAME);
  const std::string document = "caf\xC3\xA9 \xC3\xBC.bin - Bytana";
  EXPECT_EQ(s.text(name), s.dir() + "/home/" + document + ".pdf");
  // Copied, the name reaches the desktop as it shows (it once came out as "cafÃ©").
  s.ctrl('C');
  EXPECT_EQ(s.host().clipboard(), s.dir() + "/home/" + document + ".pdf");
  // A name typed on the keyboard (cp1252) is written under its UTF-8 name.
  s.type(out_dir + "/r\xE9sum\xE9.pdf");
  s.key(VK_RETURN);
  EXPECT_TRUE(s.settle(60000));
  std::string pdf = out_dir + "/r\xC3\xA9sum\xC3\xA9.pdf";
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_EQ(names_in(out_dir), std::vector<std::string>{"r\xC3\xA9sum\xC3\xA9.pdf"});
  EXPECT_EQ(pdf_info(pdf, "Title"), document);
  EXPECT_NE(pdf_text(pdf).find("Bytana - " + path), std::string::npos) << pdf_text(pdf);
}

TEST_F(PrintTest, PagesTwoToTwoHoldRecordsFourToSeven) {
  open_file("rec9.bin", pattern_file(9 * 256));
  s.ctrl('P');
  HWND dlg = s.find("Print");
  ASSERT_TRUE(dlg);
  // Typing a page number chooses Pages.
  s.alt('F');
  s.type("2");
  EXPECT_TRUE(IsDlgButtonChecked(dlg, IDC_PRINT_PAGES));
  s.alt('T');
  s.type("2");
  std::string pdf = out_dir + "/two.pdf";
  confirm_and_write(pdf);
  std::vector<std::string> pages = pages_of(pdf_text(pdf));
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find("- Page 2 -"), std::string::npos);
  EXPECT_NE(pages[0].find("000400:"), std::string::npos);
  EXPECT_NE(pages[0].find("0007F0:"), std::string::npos);
  EXPECT_EQ(pages[0].find("0003F0:"), std::string::npos);
  EXPECT_EQ(pages[0].find("000800:"), std::string::npos);
}

TEST_F(PrintTest, TwoCopiesComeOneAfterTheOther) {
  open_file("rec9.bin", pattern_file(9 * 256));
  s.ctrl('P');
  s.alt('C');
  s.type("2");
  std::string pdf = out_dir + "/copies.pdf";
  confirm_and_write(pdf);
  std::vector<std::string> pages = pages_of(pdf_text(pdf));
  ASSERT_EQ(pages.size(), 6u);
  const int order[] = {1, 2, 3, 1, 2, 3};
  for (int i = 0; i < 6; ++i)
    EXPECT_NE(pages[i].find("- Page " + std::to_string(order[i]) + " -"), std::string::npos) << i;
}

TEST_F(PrintTest, TheLastRecordOfAShortFilePrintsSixteenRowsWithZerosPastTheEnd) {
  std::string data(1000, 'A');
  data.replace(0, 8, "a&b&&c&d");
  open_file("short&long.bin", data);
  std::string pdf = out_dir + "/short.pdf";
  print_all(pdf);
  std::string text = pdf_text(pdf);
  EXPECT_EQ(pdf_info(pdf, "Pages"), "1");
  // An '&' of the path or of the bytes is printed as it is.
  EXPECT_NE(text.find("Bytana - " + path), std::string::npos) << text;
  EXPECT_NE(text.find("000000: a&b&&c&d AAAAAAAA 61 26 62 26 26 63 26 64"), std::string::npos)
      << text;
  // 1000 bytes end at 0x3E8: the row at 0x3E0 holds 8 letters and 8 zero bytes.
  EXPECT_NE(
      text.find("0003E0: AAAAAAAA ........ 41 41 41 41 41 41 41 41   00 00 00 00 00 00 00 00"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find("0003F0: ........ ........ 00 00 00 00"), std::string::npos);
}

TEST_F(PrintTest, RangeErrorsAreRefusedAndTheDialogStays) {
  open_file("rec9.bin", pattern_file(9 * 256));
  s.ctrl('P');
  HWND dlg = s.find("Print");
  ASSERT_TRUE(dlg);
  s.alt('F');
  s.type("5");
  s.key(VK_RETURN);
  HWND box = s.find("Print");
  ASSERT_NE(box, dlg);  // the message box, captioned as the dialog
  EXPECT_NE(box_text(s, box).find("Enter a number between 1 and 3."), std::string::npos);
  s.key(VK_RETURN);
  EXPECT_EQ(s.find("Print"), dlg);
  // The field in question has the focus with its text selected: typing replaces it.
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_PRINT_FROM));
  s.type("3");
  s.alt('T');
  s.type("2");
  s.key(VK_RETURN);  // From after To
  box = s.find("Print");
  ASSERT_NE(box, dlg);
  s.key(VK_RETURN);
  s.alt('T');
  s.type("3");
  s.alt('C');
  s.type("0");
  s.key(VK_RETURN);  // no copies
  box = s.find("Print");
  ASSERT_NE(box, dlg);
  s.key(VK_RETURN);
  s.key(VK_ESCAPE);
  EXPECT_FALSE(s.find("Print"));
  EXPECT_FALSE(s.find("Print To File"));
  EXPECT_TRUE(IsWindowEnabled(s.main_window()));
}

TEST_F(PrintTest, AnExistingFileIsReplacedOnlyAfterYes) {
  open_file("rec9.bin", pattern_file(9 * 256));
  std::string pdf = out_dir + "/old.pdf";
  Scenario::write_file(pdf, "old contents");
  s.ctrl('P');
  s.key(VK_RETURN);
  s.type(pdf);
  s.key(VK_RETURN);
  ASSERT_TRUE(s.find("Print To File"));
  std::vector<HWND> before = win16::testing::top_level_windows();
  s.key(VK_RETURN);  // No is the default
  EXPECT_EQ(Scenario::read_file(pdf), "old contents");
  HWND ask = s.find("Print To File");
  ASSERT_TRUE(ask);
  EXPECT_EQ(s.text(GetDlgItem(ask, IDC_PRINTTOFILE_NAME)), pdf);
  s.key(VK_RETURN);
  s.alt('Y');
  EXPECT_TRUE(s.settle(60000));
  EXPECT_EQ(pdf_info(pdf, "Pages"), "3");
  EXPECT_EQ(names_in(out_dir), std::vector<std::string>{"old.pdf"});
}

TEST_F(PrintTest, CancelStopsAfterTheCurrentPageAndLeavesNoFile) {
  // Nine copies of the largest file: a job of seconds, so that Cancel surely comes while
  // it runs.
  open_file("long.bin", pattern_file(8388606));
  std::string pdf = out_dir + "/long.pdf";
  s.ctrl('P');
  s.alt('C');
  s.type("9");
  s.key(VK_RETURN);
  s.type(pdf);
  // Enter starts the job; the test presses Cancel in the cancel box while it runs.
  s.host().push_events(bytana::test::hl::keystroke(s.host().active_window(), VK_RETURN));
  uint32_t box = 0;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!box && std::chrono::steady_clock::now() < until) {
    for (const auto& w : s.host().windows())
      if (w.title == "Bytana" && w.state != win16::host::ShowState::Hidden) box = w.id;
    if (!box) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(box);
  // The screen while the job runs (the picture in docs/); the host may be read meanwhile.
  fs::create_directories("test-screens");
  s.host().write_png(0, "test-screens/PrintTest.cancel-box.png");
  s.host().push_events(bytana::test::hl::keystroke(box, VK_ESCAPE));
  ASSERT_TRUE(s.settle(60000));
  EXPECT_FALSE(fs::exists(pdf));
  EXPECT_TRUE(names_in(out_dir).empty());
  EXPECT_FALSE(s.find("Bytana"));  // no box: no "Can't close page"
  EXPECT_TRUE(IsWindowEnabled(s.main_window()));
  EXPECT_FALSE(CancelBox);
  // The next Print works as usual; pages 1 to 1 keep it short.
  s.ctrl('P');
  s.alt('T');
  s.type("1");
  confirm_and_write(pdf);
  EXPECT_EQ(pdf_info(pdf, "Pages"), "1");
}

TEST_F(PrintTest, AReadFailureSkipsTheRestOfThatCopy) {
  open_file("rec9.bin", pattern_file(9 * 256));
  s.ctrl('P');
  s.alt('C');
  s.type("2");
  s.key(VK_RETURN);
  s.type(out_dir + "/fault.pdf");
  // Records 0 to 3 read, then record 4 (page 2 of the first copy) fails.
  win16::testing::FailFileCall(Editor->Doc.FileHandle, win16::testing::FileCall::Read, 5, EIO);
  s.key(VK_RETURN);
  HWND box = s.find("Bytana");
  ASSERT_TRUE(box);
  std::string all = box_text(s, box);
  EXPECT_NE(all.find("Error detected reading from location 0x000400"), std::string::npos) << all;
  EXPECT_NE(all.find("Error Code: 30"), std::string::npos) << all;
  s.key(VK_RETURN);
  EXPECT_TRUE(s.settle(60000));
  // Copy 1: page 1 and the page that failed; copy 2 whole.
  std::vector<std::string> pages = pages_of(pdf_text(out_dir + "/fault.pdf"));
  ASSERT_EQ(pages.size(), 5u);
  EXPECT_NE(pages[0].find("- Page 1 -"), std::string::npos);
  EXPECT_EQ(pages[1].find("000400:"), std::string::npos);
  EXPECT_NE(pages[2].find("- Page 1 -"), std::string::npos);
  EXPECT_NE(pages[4].find("- Page 3 -"), std::string::npos);
  EXPECT_EQ(Editor->Doc.CurrentRecord, 0);
}

TEST_F(PrintTest, AnUnwritableFolderFailsToStartTheJob) {
  open_file("rec9.bin", pattern_file(9 * 256));
  // Root may write into any folder it owns; no one makes files in /proc.
  std::string folder = out_dir + "/locked";
  mkdir(folder.c_str(), 0500);
  if (geteuid() == 0) folder = "/proc";
  s.ctrl('P');
  s.key(VK_RETURN);
  s.type(folder + "/x.pdf");
  s.key(VK_RETURN);
  HWND box = s.find("Bytana");
  ASSERT_TRUE(box);
  EXPECT_NE(box_text(s, box).find("Can't start the printer job!"), std::string::npos);
  s.key(VK_RETURN);
  EXPECT_TRUE(IsWindowEnabled(s.main_window()));
  EXPECT_FALSE(CancelBox);
  EXPECT_FALSE(s.find("Bytana"));
}

TEST_F(PrintTest, AFullDiskFailsWithTheProgramsBoxesAndLeavesNoFile) {
  open_file("big.bin", pattern_file(1024 * 1024));
  s.ctrl('P');
  s.key(VK_RETURN);
  s.type(out_dir + "/full.pdf");
  win16::testing::FailNextOpenedFile(win16::testing::FileCall::Write, 1, ENOSPC);
  s.key(VK_RETURN);
  // The page whose bytes did not fit is reported, then the job that cannot be ended.
  HWND box = s.find("Bytana");
  ASSERT_TRUE(box);
  EXPECT_NE(box_text(s, box).find("after printing!"), std::string::npos) << box_text(s, box);
  s.key(VK_RETURN);
  box = s.find("Bytana");
  ASSERT_TRUE(box);
  EXPECT_NE(box_text(s, box).find("Can't close the printer job!"), std::string::npos)
      << box_text(s, box);
  s.key(VK_RETURN);
  EXPECT_TRUE(s.settle(60000));
  EXPECT_TRUE(names_in(out_dir).empty());
  EXPECT_TRUE(IsWindowEnabled(s.main_window()));
  EXPECT_FALSE(s.find("Bytana"));
  win16::testing::ClearFileFaults();
}

}  // namespace
