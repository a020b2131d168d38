// The layer's printing: the Print dialog's record without its window (PD_RETURNDEFAULT
// and the checks of the record), the printer device context and its jobs into PDF files.
// No CUPS server answers here, so the PDF file printer is the default printer.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lock_holder.h"
#include "run_tool.h"
#include "text_cases.h"
#include "win16.h"
#include "win16/testing.h"

namespace fs = std::filesystem;

namespace {

using bytana::test::Holder;
using bytana::test::run_tool;
using bytana::test::tool_output;

class Printer : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("CUPS_SERVER", "/nonexistent/win16-test/cups.sock", 1);
    setenv("LC_PAPER", "C", 1);
    char tmpl[] = "/tmp/win16-printer-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The default printer's context, through the dialog's record as a program fills it.
  HDC default_dc(PRINTDLG& pd) {
    memset(&pd, 0, sizeof pd);
    pd.lStructSize = sizeof pd;
    pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    EXPECT_TRUE(PrintDlg(&pd));
    return pd.hDC;
  }

  void free_blocks(PRINTDLG& pd) {
    EXPECT_EQ(GlobalFree(pd.hDevMode), 0);
    EXPECT_EQ(GlobalFree(pd.hDevNames), 0);
  }

  std::string dir;
};

TEST_F(Printer, TheDefaultPrinterIsThePdfFilePrinterOnTheLocalesPaper) {
  PRINTDLG pd;
  HDC dc = default_dc(pd);
  ASSERT_TRUE(dc);
  // A4 at 300 dots per inch, and a PDF page has no margins.
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2480);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 3508);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 2480);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 3508);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 0);
  EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 210);
  // The device blocks name the printer; the caller owns them.
  auto* dn = static_cast<DEVNAMES*>(GlobalLock(pd.hDevNames));
  ASSERT_TRUE(dn);
  const char* base = reinterpret_cast<const char*>(dn);
  EXPECT_STREQ(base + dn->wDriverOffset, "PDF");
  EXPECT_STREQ(base + dn->wDeviceOffset, "PDF file");
  EXPECT_EQ(dn->wDefault, DN_DEFAULTPRN);
  GlobalUnlock(pd.hDevNames);
  auto* dm = static_cast<DEVMODE*>(GlobalLock(pd.hDevMode));
  ASSERT_TRUE(dm);
  EXPECT_STREQ(dm->dmDeviceName, "PDF file");
  EXPECT_EQ(dm->dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(dm->dmPaperWidth, 2100);
  EXPECT_EQ(dm->dmPrintQuality, 300);
  GlobalUnlock(pd.hDevMode);
  free_blocks(pd);
  EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(Printer, LetterWhereTheLocalesPaperIsLetter) {
  // A locale of Letter paper, compiled for the test into a folder of its own.
  std::string locales = dir + "/locales";
  fs::create_directories(locales);
  bytana::test::ToolRun made =
      run_tool({"localedef", "-i", "en_US", "-f", "UTF-8", locales + "/en_US.UTF-8"});
  if (made.status != 0 || !fs::exists(locales + "/en_US.UTF-8/LC_PAPER"))
    GTEST_SKIP() << "localedef cannot make the en_US locale on this machine: " << made.err;
  setenv("LOCPATH", locales.c_str(), 1);
  setenv("LC_PAPER", "en_US.UTF-8", 1);
  PRINTDLG pd;
  HDC dc = default_dc(pd);
  unsetenv("LOCPATH");
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2550);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 3300);
  auto* dm = static_cast<DEVMODE*>(GlobalLock(pd.hDevMode));
  EXPECT_EQ(dm->dmPaperSize, DMPAPER_LETTER);
  GlobalUnlock(pd.hDevMode);
  free_blocks(pd);
  DeleteDC(dc);
}

TEST_F(Printer, TheRecordIsCheckedAsWindowsChecksIt) {
  PRINTDLG pd{};
  pd.lStructSize = 40;
  EXPECT_FALSE(PrintDlg(&pd));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
  struct Case {
    DWORD flags;
    UINT from, to, min, max;
  } bad[] = {
      {0, 1, 1, 5, 2},            // minimum above maximum
      {PD_PAGENUMS, 0, 3, 1, 3},  // From under the minimum
      {PD_PAGENUMS, 1, 4, 1, 3},  // To over the maximum
      {PD_PAGENUMS, 3, 2, 1, 3},  // From after To
  };
  for (const Case& c : bad) {
    pd = PRINTDLG{};
    pd.lStructSize = sizeof pd;
    pd.Flags = c.flags;
    pd.nFromPage = c.from;
    pd.nToPage = c.to;
    pd.nMinPage = c.min;
    pd.nMaxPage = c.max;
    EXPECT_FALSE(PrintDlg(&pd)) << c.from << "-" << c.to;
    EXPECT_EQ(CommDlgExtendedError(), PDERR_INITFAILURE);
    EXPECT_EQ(pd.hDC, 0);
  }
  // The default printer only for a caller that holds no device blocks.
  pd = PRINTDLG{};
  pd.lStructSize = 52;
  pd.Flags = PD_RETURNDEFAULT;
  pd.hDevNames = GlobalAlloc(GHND, 16);
  EXPECT_FALSE(PrintDlg(&pd));
  EXPECT_EQ(CommDlgExtendedError(), PDERR_RETDEFFAILURE);
  GlobalFree(pd.hDevNames);
}

TEST_F(Printer, CourierNewHasItsFacesInAFixedOrderRegularFirst) {
  PRINTDLG pd;
  HDC dc = default_dc(pd);
  struct Face {
    int weight, italic, height;
  };
  std::vector<Face> faces;
  EnumFontFamilies(
      dc, "Courier New",
      [](const LOGFONT* lf, const TEXTMETRIC*, int, LPARAM data) -> int {
        reinterpret_cast<std::vector<Face>*>(data)->push_back(
            {lf->lfWeight, lf->lfItalic, lf->lfHeight});
        return 1;
      },
      reinterpret_cast<LPARAM>(&faces));
  ASSERT_EQ(faces.size(), 4u);
  EXPECT_EQ(faces[0].weight, FW_NORMAL);
  EXPECT_EQ(faces[0].italic, 0);
  EXPECT_EQ(faces[1].weight, FW_BOLD);
  EXPECT_EQ(faces[1].italic, 0);
  EXPECT_EQ(faces[2].italic, 1);
  EXPECT_EQ(faces[3].weight, FW_BOLD);
  // Described on the printer: 12 points at 300 dots per inch.
  EXPECT_GT(faces[0].height, 50);
  // A font of 10 points (character height 41) on the printer: Courier New's proportions.
  HFONT font = CreateFont(-41, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FIXED_PITCH,
                          "Courier New");
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  EXPECT_NEAR(tm.tmAveCharWidth, 25, 1);
  EXPECT_NEAR(tm.tmHeight, 47, 1);
  SelectObject(dc, old);
  DeleteObject(font);
  free_blocks(pd);
  DeleteDC(dc);
}

struct Counter {
  int calls = 0;
  int stop_at = 0;  // answers 0 at this call
};
Counter* g_counter = nullptr;

BOOL CALLBACK counting_abort(HDC, int) {
  ++g_counter->calls;
  return g_counter->stop_at == 0 || g_counter->calls < g_counter->stop_at;
}

void draw_page(HDC dc, int n) {
  char text[32];
  snprintf(text, sizeof text, "Page number %d", n);
  TextOut(dc, 300, 300, text, static_cast<int>(strlen(text)));
}

TEST_F(Printer, TitleAndTextKeepTheirCharactersInThePdf) {
  PRINTDLG pd;
  HDC dc = default_dc(pd);
  for (const bytana::test::TextCase& c : bytana::test::kTextCases) {
    SCOPED_TRACE(c.name);
    std::string pdf = dir + "/text.pdf";
    DOCINFO info = {sizeof(DOCINFO), c.bytes.c_str(), pdf.c_str()};
    ASSERT_GT(StartDoc(dc, &info), 0);
    EXPECT_GT(StartPage(dc), 0);
    TextOut(dc, 300, 300, c.bytes.data(), static_cast<int>(c.bytes.size()));
    EXPECT_GE(EndPage(dc), 0);
    ASSERT_EQ(EndDoc(dc), 1);
    std::string info_text = tool_output({"pdfinfo", pdf});
    EXPECT_NE(info_text.find("Title:           " + c.utf8 + "\n"), std::string::npos) << info_text;
    // pdftotext ends the page's one line, then its paragraph, then the page; it gives a
    // no-break space as a space, and so a C1 control, which the page shows as a blank.
    std::string shown = c.utf8;
    for (const char* blank : {"\xC2\xA0", "\xC2\x90"})
      for (size_t at; (at = shown.find(blank)) != std::string::npos;) shown.replace(at, 2, " ");
    EXPECT_EQ(tool_output({"pdftotext", pdf, "-"}), shown + "\n\n\f");
  }
  free_blocks(pd);
  DeleteDC(dc);
}

TEST_F(Printer, AJobAppearsWholeAtEndDocUnderItsTitle) {
  PRINTDLG pd;
  HDC dc = default_dc(pd);
  std::string pdf = dir + "/out.pdf";
  std::ofstream(pdf) << "the old file";
  Counter counter;
  g_counter = &counter;
  EXPECT_EQ(SetAbortProc(dc, counting_abort), 1);
  DOCINFO info = {sizeof(DOCINFO), "Caf\xE9 menu", pdf.c_str()};
  EXPECT_EQ(EndPage(dc), SP_ERROR);  // no document
  EXPECT_GT(StartDoc(dc, &info), 0);
  EXPECT_EQ(StartDoc(dc, &info), SP_ERROR);  // one at a time
  for (int p = 1; p <= 3; ++p) {
    EXPECT_GT(StartPage(dc), 0);
    draw_page(dc, p);
    EXPECT_GE(EndPage(dc), 0);
  }
  EXPECT_EQ(EndPage(dc), SP_ERROR);  // no page started
  EXPECT_GE(counter.calls, 3);
  // Until EndDoc the old file stands and the new one is a hidden file beside it.
  std::ifstream old(pdf);
  std::string first;
  std::getline(old, first);
  EXPECT_EQ(first, "the old file");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
  EXPECT_EQ(EndDoc(dc), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  std::string info_text = tool_output({"pdfinfo", pdf});
  EXPECT_NE(info_text.find("Pages:           3"), std::string::npos) << info_text;
  EXPECT_NE(info_text.find("Title:           Caf\xC3\xA9 menu"), std::string::npos) << info_text;
  std::string text = tool_output({"pdftotext", pdf, "-"});
  EXPECT_NE(text.find("Page number 3"), std::string::npos);
  // The same context prints another document.
  EXPECT_GT(StartDoc(dc, &info), 0);
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_GE(EndPage(dc), 0);
  EXPECT_EQ(EndDoc(dc), 1);
  EXPECT_NE(tool_output({"pdfinfo", pdf}).find("Pages:           1"), std::string::npos);
  free_blocks(pd);
  DeleteDC(dc);
}

TEST_F(Printer, AnAbandonedJobLeavesNoFileAndTheOldOneWhole) {
  PRINTDLG pd;
  HDC dc = default_dc(pd);
  std::string pdf = dir + "/out.pdf";
  std::ofstream(pdf) << "the old file";
  DOCINFO info = {10, "doc", pdf.c_str()};
  // AbortDoc.
  EXPECT_GT(StartDoc(dc, &info), 0);
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_GE(EndPage(dc), 0);
  EXPECT_EQ(AbortDoc(dc), 1);
  // The abort procedure says stop at the second page.
  Counter counter;
  counter.stop_at = 2;
  g_counter = &counter;
  SetAbortProc(dc, counting_abort);
  EXPECT_GT(StartDoc(dc, &info), 0);
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_GE(EndPage(dc), 0);
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_EQ(EndPage(dc), SP_APPABORT);
  EXPECT_EQ(StartPage(dc), SP_APPABORT);
  EXPECT_EQ(EndDoc(dc), 0);
  // A context deleted in the middle of a job takes the job with it.
  SetAbortProc(dc, nullptr);
  EXPECT_GT(StartDoc(dc, &info), 0);
  EXPECT_GT(StartPage(dc), 0);
  free_blocks(pd);
  EXPECT_TRUE(DeleteDC(dc));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"out.pdf"});
  std::ifstream old(pdf);
  std::string first;
  std::getline(old, first);
  EXPECT_EQ(first, "the old file");
}

// A job removes the temporary files that killed jobs left in its folder: ours by name,
// of this user's, of a process that is gone and locked by nobody. Nothing else goes: not
// a file of a live job of this process or another, nor one locked by a process whose id
// means nothing here (another machine's, another namespace's), nor anything not ours.
TEST_F(Printer, AJobRemovesTheTemporariesOfKilledJobsOnly) {
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  auto temp = [&](const std::string& lead, long pid, const std::string& rest = "aB3xY9.printing") {
    return dir + "/" + lead + "." + std::to_string(pid) + "." + rest;
  };
  std::string held = temp(".held.pdf", gone);
  Holder holder(geteuid(), held);
  ASSERT_TRUE(holder.holding());
  std::vector<std::string> removed = {
      temp(".out.pdf", gone), temp(".other.pdf", gone, "000000.printing"), temp(".a.b.pdf", gone)};
  std::vector<std::string> kept = {
      held,                                            // locked by a writer
      temp(".live.pdf", holder.pid()),                 // its writer runs
      temp(".mine.pdf", getpid()),                     // this process's
      dir + "/.p.pdf.aB3xY9",                          // a bare mkstemp name: anyone's
      temp(".short.pdf", gone, "aB3xY.printing"),      //
      temp(".more.pdf", gone, "aB3xY9.printing.bak"),  //
      temp("", gone),                                  // no name before the id
      dir + "/.out.pdf.x" + std::to_string(gone) + ".aB3xY9.printing",
  };
  for (const std::string& p : removed) std::ofstream(p) << "%PDF-1.7 cut short";
  for (const std::string& p : kept)
    if (p != held) std::ofstream(p) << "%PDF-1.7 cut short";
  // A link and a folder of the naming, and, where the test may make one, another user's file.
  std::string target = dir + "/target";
  std::ofstream(target) << "x";
  std::string link = temp(".link.pdf", gone), folder = temp(".dir.pdf", gone);
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  kept.insert(kept.end(), {link, folder, target});
  if (geteuid() == 0) {
    std::string theirs = temp(".theirs.pdf", gone);
    std::ofstream(theirs) << "x";
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    kept.push_back(theirs);
  }

  PRINTDLG pd;
  HDC dc = default_dc(pd);
  std::string pdf = dir + "/out.pdf";
  DOCINFO info = {sizeof(DOCINFO), "doc", pdf.c_str()};
  ASSERT_GT(StartDoc(dc, &info), 0);
  for (const std::string& p : removed) EXPECT_FALSE(fs::exists(fs::symlink_status(p))) << p;
  for (const std::string& p : kept) EXPECT_TRUE(fs::exists(fs::symlink_status(p))) << p;
  // A second job into the folder leaves the first one's file alone.
  PRINTDLG pd2;
  HDC dc2 = default_dc(pd2);
  std::string pdf2 = dir + "/second.pdf";
  DOCINFO info2 = {sizeof(DOCINFO), "doc", pdf2.c_str()};
  ASSERT_GT(StartDoc(dc2, &info2), 0);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GE(EndPage(dc), 0);
  EXPECT_EQ(EndDoc(dc), 1);
  ASSERT_GT(StartPage(dc2), 0);
  ASSERT_GE(EndPage(dc2), 0);
  EXPECT_EQ(EndDoc(dc2), 1);
  EXPECT_NE(tool_output({"pdfinfo", pdf}).find("Pages:           1"), std::string::npos);
  EXPECT_NE(tool_output({"pdfinfo", pdf2}).find("Pages:           1"), std::string::npos);
  free_blocks(pd);
  free_blocks(pd2);
  DeleteDC(dc);
  DeleteDC(dc2);
}

// A name as long as a file name may be still gets its temporary file beside it: the name
// part of the temporary's is cut, at a character's start.
TEST_F(Printer, TheLongestFileNamePrints) {
  std::string name = "a";
  for (int i = 0; i < 125; ++i) name += "\xC3\xA9";  // é in UTF-8: byte 200 is inside one
  name += ".pdf";
  ASSERT_EQ(name.size(), 255u);
  std::string pdf = dir + "/" + name;
  PRINTDLG pd;
  HDC dc = default_dc(pd);
  DOCINFO info = {sizeof(DOCINFO), "doc", pdf.c_str()};
  ASSERT_GT(StartDoc(dc, &info), 0);
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string temp = e.path().filename();
    EXPECT_LE(temp.size(), 255u);
    EXPECT_EQ(temp.compare(0, 201, "." + name.substr(0, 199) + "."), 0) << temp;
  }
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GE(EndPage(dc), 0);
  EXPECT_EQ(EndDoc(dc), 1);
  EXPECT_TRUE(fs::exists(pdf));
  free_blocks(pd);
  DeleteDC(dc);
}

// The darkest grey of a PDF's first page, rendered at 20 dots per inch (255: all white).
int darkest(const std::string& pdf) {
  std::string pgm = tool_output({"pdftoppm", "-gray", "-r", "20", "-f", "1", "-l", "1", pdf});
  // P5, width, height, 255, then the pixels.
  size_t at = 0;
  for (int fields = 0; fields < 4 && at < pgm.size(); ++fields) {
    while (at < pgm.size() && isspace(static_cast<unsigned char>(pgm[at]))) ++at;
    while (at < pgm.size() && !isspace(static_cast<unsigned char>(pgm[at]))) ++at;
  }
  ++at;
  int low = 255;
  for (; at < pgm.size(); ++at)
    low = std::min(low, static_cast<int>(static_cast<unsigned char>(pgm[at])));
  return low;
}

TEST_F(Printer, TextIsDrawnBeforeWhatIsDrawnOverIt) {
  PRINTDLG pd;
  HDC dc = default_dc(pd);
  std::string pdf = dir + "/order.pdf";
  DOCINFO info = {10, "order", pdf.c_str()};
  HFONT big = CreateFont(-200, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FIXED_PITCH,
                         "Courier New");
  HGDIOBJ old = SelectObject(dc, big);
  RECT line{100, 100, 2400, 400};
  ASSERT_GT(StartDoc(dc, &info), 0);
  // A page with the text alone shows it.
  StartPage(dc);
  DrawText(dc, "HHHHHHHH", -1, &line, DT_SINGLELINE);
  EndPage(dc);
  ASSERT_EQ(EndDoc(dc), 1);
  EXPECT_LT(darkest(pdf), 128);
  // The same text under a white rectangle drawn after it is hidden.
  ASSERT_GT(StartDoc(dc, &info), 0);
  StartPage(dc);
  DrawText(dc, "HHHHHHHH", -1, &line, DT_SINGLELINE);
  RECT cover{0, 0, 2480, 600};
  FillRect(dc, &cover, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EndPage(dc);
  ASSERT_EQ(EndDoc(dc), 1);
  EXPECT_EQ(darkest(pdf), 255);
  SelectObject(dc, old);
  DeleteObject(big);
  free_blocks(pd);
  DeleteDC(dc);
}

// A PDF's first page rendered in grey at 50 dots per inch, read at points of the
// printable area in device units of the DC.
struct Page {
  Page(const std::string& pdf, HDC dc) {
    pgm = tool_output({"pdftoppm", "-gray", "-r", "50", "-f", "1", "-l", "1", pdf});
    std::istringstream in(pgm);
    std::string magic;
    int top = 0;
    in >> magic >> width >> height >> top;
    at = static_cast<size_t>(in.tellg()) + 1;
    if (magic != "P5") width = height = 0;
    ox = GetDeviceCaps(dc, PHYSICALOFFSETX);
    oy = GetDeviceCaps(dc, PHYSICALOFFSETY);
  }
  int grey(int x, int y) const {
    int px = (x + ox) / 6, py = (y + oy) / 6;
    if (px < 0 || py < 0 || px >= width || py >= height) return -1;
    return static_cast<unsigned char>(pgm[at + static_cast<size_t>(py) * width + px]);
  }
  // The darkest grey within a rectangle.
  int darkest(int l, int t, int r, int b) const {
    int low = 255;
    for (int y = t; y < b; y += 6)
      for (int x = l; x < r; x += 6) low = std::min(low, grey(x, y));
    return low;
  }
  std::string pgm;
  size_t at = 0;
  int width = 0, height = 0, ox = 0, oy = 0;
};

TEST_F(Printer, DrawingStacksInTheOrderItWasDrawnAndKeepsToTheClip) {
  PRINTDLG pd;
  HDC dc = default_dc(pd);
  std::string pdf = dir + "/stack.pdf";
  DOCINFO info = {10, "stack", pdf.c_str()};
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  HFONT big = CreateFont(-300, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FIXED_PITCH,
                         "Courier New");
  ASSERT_GT(StartDoc(dc, &info), 0);
  StartPage(dc);
  // A shape (drawn as an image) under a rectangle (a fill of the PDF's own) ...
  SelectObject(dc, black);
  Ellipse(dc, 200, 200, 800, 800);
  RECT left_half{200, 200, 500, 800};
  FillRect(dc, &left_half, white);
  // ... and a rectangle under a shape.
  RECT square{1000, 200, 1600, 800};
  FillRect(dc, &square, black);
  SelectObject(dc, white);
  SelectObject(dc, GetStockObject(WHITE_PEN));
  Ellipse(dc, 1100, 300, 1500, 700);
  // A fill and a text cut to a clip region: only its right half shows.
  HRGN clip = CreateRectRgn(2100, 0, 2400, 3000);
  SelectClipRgn(dc, clip);
  RECT wide{1800, 1000, 2400, 1200};
  FillRect(dc, &wide, black);
  SelectObject(dc, big);
  SetBkMode(dc, TRANSPARENT);
  RECT text{1800, 1400, 2400, 1800};
  DrawText(dc, "HHHH", -1, &text, DT_SINGLELINE | DT_NOCLIP);
  SelectClipRgn(dc, 0);
  DeleteObject(clip);
  EndPage(dc);
  ASSERT_EQ(EndDoc(dc), 1);

  struct Point {
    int x, y;
    bool dark;
  } points[] = {
      {350, 500, false},   {650, 500, true},    // the fill over the shape's left half
      {1300, 500, false},  {1050, 250, true},   // the shape over the fill
      {1950, 1100, false}, {2250, 1100, true},  // the fill cut to the region
  };
  Page page(pdf, dc);
  for (const Point& p : points) {
    int grey = page.grey(p.x, p.y);
    if (p.dark)
      EXPECT_LT(grey, 100) << p.x << "," << p.y;
    else
      EXPECT_GT(grey, 200) << p.x << "," << p.y;
  }
  // The text is cut at the region's edge, and stays text.
  EXPECT_GT(page.darkest(1800, 1400, 2094, 1800), 200);
  EXPECT_LT(page.darkest(2106, 1400, 2400, 1800), 100);
  EXPECT_NE(tool_output({"pdftotext", pdf, "-"}).find("HHHH"), std::string::npos);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(big);
  free_blocks(pd);
  DeleteDC(dc);
}

TEST_F(Printer, OpaqueTextIsWhiteUnderneathWhereSomethingWasDrawnBefore) {
  // Blanks in OPAQUE mode leave no ink of their own: what shows is their white cells. On
  // the black square they must hide it; on blank paper they change nothing. Both the
  // plain line and the general text path (a tab to expand) are asked.
  struct Case {
    const char* name;
    const char* text;
    UINT format;
  } cases[] = {{"plain line", "        ", DT_SINGLELINE | DT_NOPREFIX},
               {"expanded tab", "    \t    ", DT_SINGLELINE | DT_EXPANDTABS}};
  HFONT big = CreateFont(-200, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FIXED_PITCH,
                         "Courier New");
  for (const Case& c : cases) {
    PRINTDLG pd;
    HDC dc = default_dc(pd);
    std::string pdf = dir + "/opaque.pdf";
    DOCINFO info = {10, "opaque", pdf.c_str()};
    ASSERT_GT(StartDoc(dc, &info), 0);
    StartPage(dc);
    RECT square{200, 200, 1400, 1400};
    FillRect(dc, &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HGDIOBJ old = SelectObject(dc, big);
    RECT over{600, 600, 2400, 1000}, beside{600, 2000, 2400, 2400};
    DrawText(dc, c.text, -1, &over, c.format);
    DrawText(dc, c.text, -1, &beside, c.format);
    SelectObject(dc, old);
    EndPage(dc);
    ASSERT_EQ(EndDoc(dc), 1);
    Page page(pdf, dc);
    EXPECT_GT(page.darkest(660, 660, 1340, 780), 200) << c.name << ": the cells hide the square";
    EXPECT_LT(page.grey(400, 400), 60) << c.name << ": the square beside them stays";
    EXPECT_GT(page.darkest(600, 2000, 2400, 2200), 200) << c.name;
    free_blocks(pd);
    DeleteDC(dc);
  }
  DeleteObject(big);
}

TEST_F(Printer, APlainLineIsPlacedAndCutAsTheWholeTextPathDoesIt) {
  // A plain line of DrawText is measured, placed and cut where the PDF page is made; with
  // the text trace on, every line takes the whole text path instead. Both must print the
  // same page: each format that places or cuts a line, and OPAQUE cells over ink.
  auto print = [&](bool whole_path) {
    win16::testing::trace_enable(whole_path);
    PRINTDLG pd;
    HDC dc = default_dc(pd);
    std::string pdf = dir + (whole_path ? "/whole.pdf" : "/plain.pdf");
    DOCINFO info = {10, "lines", pdf.c_str()};
    EXPECT_GT(StartDoc(dc, &info), 0);
    StartPage(dc);
    HFONT big = CreateFont(-120, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FIXED_PITCH,
                           "Courier New");
    HGDIOBJ old = SelectObject(dc, big);
    RECT black{100, 1500, 2000, 1700};
    FillRect(dc, &black, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    struct Line {
      const char* text;
      RECT rect;
      UINT format;
      int mode;
    } lines[] = {
        {"left", {100, 100, 2000, 300}, DT_SINGLELINE | DT_NOPREFIX, TRANSPARENT},
        {"centred", {100, 300, 2000, 500}, DT_SINGLELINE | DT_CENTER | DT_NOPREFIX, TRANSPARENT},
        {"right", {100, 500, 2000, 700}, DT_SINGLELINE | DT_RIGHT, TRANSPARENT},
        {"middle", {100, 700, 2000, 1000}, DT_SINGLELINE | DT_VCENTER | DT_CENTER, TRANSPARENT},
        {"bottom", {100, 1000, 2000, 1300}, DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, TRANSPARENT},
        // Cut at the rectangle's right edge, halfway through the line; and not cut.
        {"CUT HERE AND NOT BEYOND",
         {100, 1300, 1000, 1500},
         DT_SINGLELINE | DT_NOPREFIX,
         TRANSPARENT},
        {"NOT CUT AT ALL", {1200, 1300, 1500, 1500}, DT_SINGLELINE | DT_NOCLIP, TRANSPARENT},
        // White cells over the black bar.
        {"  white  ", {300, 1520, 2000, 1700}, DT_SINGLELINE | DT_NOPREFIX, OPAQUE},
    };
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    for (const Line& l : lines) {
      SetBkMode(dc, l.mode);
      RECT r = l.rect;
      EXPECT_EQ(DrawText(dc, l.text, -1, &r, l.format), tm.tmHeight) << l.text;
    }
    SelectObject(dc, old);
    DeleteObject(big);
    EndPage(dc);
    EXPECT_EQ(EndDoc(dc), 1);
    Page page(pdf, dc);
    free_blocks(pd);
    DeleteDC(dc);
    win16::testing::trace_enable(false);
    win16::testing::trace_take();
    return page;
  };
  Page whole = print(true), plain = print(false);
  ASSERT_GT(whole.width, 0);
  ASSERT_EQ(plain.pgm.size(), whole.pgm.size());
  size_t differ = 0;
  for (size_t i = plain.at; i < plain.pgm.size(); ++i) differ += plain.pgm[i] != whole.pgm[i];
  EXPECT_EQ(differ, 0u);
  // The cut line shows nothing right of its rectangle; the one not cut does.
  EXPECT_EQ(plain.darkest(1010, 1330, 1190, 1480), 255);
  EXPECT_LT(plain.darkest(1500, 1330, 2400, 1480), 100);
  // The blanks' white cells hide the bar under them, and the bar shows beside them.
  EXPECT_GT(plain.darkest(312, 1532, 430, 1640), 200);
  EXPECT_LT(plain.grey(200, 1600), 60);
}

TEST_F(Printer, TextBeyondTheFontsOwnCharactersStaysText) {
  PRINTDLG pd;
  HDC dc = default_dc(pd);
  std::string pdf = dir + "/utf8.pdf";
  DOCINFO info = {10, "utf8", pdf.c_str()};
  ASSERT_GT(StartDoc(dc, &info), 0);
  StartPage(dc);
  // UTF-8 through TextOut: characters of the font, of its fallback face and of a face
  // linked in for them, each from its own embedded font, and all of it readable back.
  const char* text =
      "Gr\xC3\xBC\xC3\x9F"
      "e \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC";
  TextOut(dc, 300, 300, text, static_cast<int>(strlen(text)));
  EndPage(dc);
  ASSERT_EQ(EndDoc(dc), 1);
  std::string shown = tool_output({"pdftotext", pdf, "-"});
  EXPECT_NE(shown.find(text), std::string::npos) << shown;
  free_blocks(pd);
  DeleteDC(dc);
}

}  // namespace
