// The printer's PDF writer on its own, its documents read by real PDF readers: qpdf checks
// the syntax and every stream, poppler extracts the text and renders the pages; each must
// exit 0 and say nothing on its standard error.
#include "print/pdf_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "gdi/fonts.h"
#include "run_tool.h"

namespace fs = std::filesystem;
using namespace win16;
using bytana::test::run_tool;

namespace {

class PdfWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/win16-pdf-writer-XXXXXX";
    dir = mkdtemp(tmpl);
    device.technology = DT_RASPRINTER;
    device.dpi_x = device.dpi_y = 300;
    device.width = 2400;
    device.height = 3200;
  }
  void TearDown() override { fs::remove_all(dir); }

  // A face of Courier New at 10 points on a 300-dpi printer, as the program prints with.
  gdi::RealizedFont& font(const char* face = "Courier New", int weight = FW_NORMAL) {
    LOGFONT lf{};
    lf.lfHeight = -42;
    lf.lfWeight = static_cast<int16_t>(weight);
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face);
    return gdi::realize_font(lf, lf.lfHeight, 0, -1, device);
  }

  print::PdfPageGeometry geometry() const {
    print::PdfPageGeometry g;
    g.width_pt = 612;
    g.height_pt = 792;
    g.offset_x = g.offset_y = 75;
    g.width = device.width;
    g.height = device.height;
    return g;
  }

  // Byte text of a realized font drawn as the printer DC draws a plain line.
  static void line(print::PdfDocument& doc, gdi::RealizedFont& f, int x, int y,
                   const std::string& s) {
    int width = 0;
    for (unsigned char c : s) width += f.byte_glyph[c].advance;
    RECT ink{static_cast<int16_t>(x), static_cast<int16_t>(y - 40), static_cast<int16_t>(x + width),
             static_cast<int16_t>(y + 10)};
    doc.bytes(f, 0, nullptr, x, y, s.data(), static_cast<int>(s.size()), ink, nullptr);
  }

  // Writes the document through its sink into a file and answers the file's path.
  std::string finish(std::unique_ptr<print::PdfDocument>& doc, std::string& bytes) {
    EXPECT_TRUE(doc->finish());
    doc.reset();
    std::string path = dir + "/out.pdf";
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::unique_ptr<print::PdfDocument> document(std::string& bytes, const std::string& title) {
    return std::make_unique<print::PdfDocument>(
        [&bytes](const void* data, size_t size) {
          bytes.append(static_cast<const char*>(data), size);
          return true;
        },
        geometry(), title);
  }

  // Each reader exits 0 and writes nothing on its standard error; answers the text.
  static std::string read_cleanly(const std::string& pdf) {
    bytana::test::ToolRun check = run_tool({"qpdf", "--check", pdf});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_NE(check.out.find("No syntax or stream encoding errors"), std::string::npos)
        << check.out;
    EXPECT_EQ(check.err, "");
    bytana::test::ToolRun text = run_tool({"pdftotext", "-layout", pdf, "-"});
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.err, "");
    bytana::test::ToolRun render = run_tool({"pdftoppm", "-r", "30", "-gray", pdf});
    EXPECT_EQ(render.status, 0);
    EXPECT_EQ(render.err, "");
    EXPECT_GT(render.out.size(), 1000u);
    bytana::test::ToolRun fonts = run_tool({"pdffonts", pdf});
    EXPECT_EQ(fonts.status, 0);
    EXPECT_EQ(fonts.err, "");
    return text.out;
  }

  std::string dir;
  gdi::DeviceDesc device;
};

TEST_F(PdfWriter, EveryKindOfDrawingReadsCleanlyAndTheTextReadsBack) {
  std::string bytes;
  // The title is UTF-8 beyond the Basic Multilingual Plane.
  auto doc = document(bytes, "Bytana - caf\xC3\xA9 \xF0\x9F\x98\x80.bin");
  gdi::RealizedFont& body = font();
  gdi::RealizedFont& bold = font("Courier New", FW_BOLD);
  // The bytes a literal string must escape, cp1252 beyond ASCII, a control byte.
  line(*doc, body, 100, 100, "(a\\b) \r\n \xE9\xFC\x80 \x01 end");
  line(*doc, bold, 100, 150, "BOLD LINE");
  // A line drawn in three pieces along one baseline, as a row of the hex dump is.
  line(*doc, body, 100, 200, "000010:");
  line(*doc, body, 400, 200, "0.6.<.B.");
  line(*doc, body, 800, 200, "30 B3 36 B9");
  // Glyphs laid out one by one: characters of the face beyond cp1252.
  std::vector<print::PdfGlyph> laid;
  int x = 100;
  for (char32_t c : {U'\u0416', U'\u03A9', U'\u20AC'}) {
    gdi::GlyphInfo g = body.glyph(c);
    laid.push_back({g.index, x, g.advance});
    x += g.advance;
  }
  RECT ink{100, 210, 400, 260};
  doc->glyphs(body.scaled, 0x000080, nullptr, 250, laid.data(), laid.size(), ink);
  // A fill cut to a clip, and an image.
  std::vector<RECT> clip{RECT{100, 300, 300, 400}};
  doc->fill(RECT{50, 280, 350, 450}, 0xFF0000, &clip, false);
  std::vector<unsigned char> pixels(20 * 10 * 4, 0x80);
  doc->image(500, 300, 20, 10, pixels.data(), 20 * 4);
  ASSERT_TRUE(doc->end_page());
  line(*doc, body, 100, 100, "second page");
  ASSERT_TRUE(doc->end_page());
  std::string pdf = finish(doc, bytes);

  std::string text = read_cleanly(pdf);
  EXPECT_NE(text.find("(a\\b)"), std::string::npos) << text;
  EXPECT_NE(text.find("\xC3\xA9\xC3\xBC\xE2\x82\xAC"), std::string::npos) << text;  // é ü €
  EXPECT_NE(text.find("BOLD LINE"), std::string::npos) << text;
  EXPECT_NE(text.find("000010:"), std::string::npos) << text;
  EXPECT_NE(text.find("30 B3 36 B9"), std::string::npos) << text;
  EXPECT_NE(text.find("\xD0\x96\xCE\xA9\xE2\x82\xAC"), std::string::npos) << text;  // Ж Ω €
  EXPECT_NE(text.find("second page"), std::string::npos) << text;

  bytana::test::ToolRun info = run_tool({"pdfinfo", pdf});
  EXPECT_EQ(info.status, 0);
  EXPECT_NE(info.out.find("Title:           Bytana - caf\xC3\xA9 \xF0\x9F\x98\x80.bin"),
            std::string::npos)
      << info.out;
  EXPECT_NE(info.out.find("Pages:           2"), std::string::npos);
  // Every font embedded as a subset, with a map back to its characters.
  std::string fonts = run_tool({"pdffonts", pdf}).out;
  std::regex row("(\\S+) +CID (TrueType|Type 0C) +\\S+ +(yes|no) +(yes|no) +(yes|no)");
  int rows = 0;
  for (std::sregex_iterator it(fonts.begin(), fonts.end(), row), end; it != end; ++it, ++rows) {
    EXPECT_TRUE(std::regex_match((*it)[1].str(), std::regex("[A-Z]{6}\\+.+"))) << (*it)[0];
    EXPECT_EQ((*it)[3], "yes");
    EXPECT_EQ((*it)[4], "yes");
    EXPECT_EQ((*it)[5], "yes");
  }
  EXPECT_GE(rows, 3) << fonts;
}

TEST_F(PdfWriter, AFontGivesWidthsAndOutlinesOnlyForTheGlyphsShownAndACp1252TitleReads) {
  std::string bytes;
  // A title that is not UTF-8 is cp1252 bytes, as every text of the layer.
  auto doc = document(bytes, "caf\xE9 \x80 widths");
  gdi::RealizedFont& body = font();
  line(*doc, body, 100, 100, "ABBA ABBA");
  ASSERT_TRUE(doc->end_page());
  std::string pdf = finish(doc, bytes);
  EXPECT_NE(read_cleanly(pdf).find("ABBA ABBA"), std::string::npos);
  EXPECT_NE(run_tool({"pdfinfo", pdf}).out.find("Title:           caf\xC3\xA9 \xE2\x82\xAC widths"),
            std::string::npos);
  // One font of codes: its widths are for A, B and the blank, three glyphs. The array
  // holds runs "first [w w ...]"; the numbers at depth 2 are widths.
  size_t at = bytes.find("/W [");
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(bytes.find("/W [", at + 1), std::string::npos) << "one font only";
  std::string widths;
  int depth = 0, glyph_widths = 0;
  bool in_number = false;
  for (size_t i = at + 3; i < bytes.size(); ++i) {
    char c = bytes[i];
    widths += c;
    bool digit = (c >= '0' && c <= '9') || c == '.';
    if (digit && !in_number && depth == 2) ++glyph_widths;
    in_number = digit;
    if (c == '[') ++depth;
    if (c == ']' && --depth == 0) break;
  }
  EXPECT_EQ(glyph_widths, 3) << widths;
  // The embedded face keeps no more outlines than those and the default box: the whole
  // document is a small part of the face's file.
  EXPECT_LT(bytes.size(), 20000u);
}

}  // namespace
