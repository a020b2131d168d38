// The support library's text helpers and formatting.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "wapi/wapi.h"
#include "win16/testing.h"

// Checks the helpers one by one, mostly from tables of inputs and expected texts. They write into
// a buffer of the caller's, which some tests fill with "unchanged" first, to show that a call
// returning null has left it alone. The wait is measured on a virtual clock, so it takes no real
// second.
TEST(SizeText, ShortTextsOfByteCounts) {
  const struct {
    uint32_t bytes;
    const char* text;
  } cases[] = {
      {0, "0"},         {1023, "1023"},       {1024, "1 K"},    {1536, "1.5 K"},
      {10240, "10 K"},  {1048575, "1024 K"},  {1048576, "1 M"}, {2500000, "2.4 M"},
      {8388606, "8 M"}, {4294967295u, "4 G"},
  };
  // The unit follows from the byte count before rounding: 1048575 is one byte short of 1 M and
  // stays "1024 K". 2500000 / 1048576 is 2.38, shown as "2.4 M".
  for (const auto& c : cases) {
    char out[256];
    EXPECT_STREQ(SizeText(c.bytes, out), c.text) << c.bytes;
  }
}

TEST(NumberText, DigitsInARadix) {
  const struct {
    uint16_t value;
    int16_t radix;
    const char* text;
  } cases[] = {
      {0, 2, "0"},        {255, 2, "11111111"},           {65535, 2, "1111111111111111"},
      {255, 16, "FF"},    {32768, 2, "1000000000000000"}, {65535, 16, "FFFF"},
      {1234, 10, "1234"},
  };
  for (const auto& c : cases) {
    char out[32];
    EXPECT_STREQ(NumberText(c.value, out, c.radix), c.text) << c.value << " radix " << c.radix;
  }
}

TEST(PathParts, NameAndFolderSplitAtTheLastSlash) {
  char out[256] = "unchanged";
  EXPECT_STREQ(FileNameOf("/data/Dump.BIN", out), "dump.bin");  // shown in lower case
  EXPECT_STREQ(FileDirOf("/Data/dump.bin", out), "/Data/");     // keeps its case: it is opened
  EXPECT_STREQ(FileDirOf("/a.bin", out), "/");
  // The buffer still holds the last folder, so it is reset before the call that must not touch it.
  strcpy(out, "unchanged");
  EXPECT_EQ(FileNameOf("a.bin", out), nullptr);
  EXPECT_STREQ(out, "unchanged");
  EXPECT_EQ(FileDirOf(nullptr, out), nullptr);
}

// The dot in ".local" belongs to a folder and the one in ".profile" starts the name, so neither
// begins an extension.
TEST(FileStem, OnlyTheFileNamesExtensionCounts) {
  char out[256] = "unchanged";
  EXPECT_STREQ(FileStemOf("/opt/Bytana/bytana.exe", out), "/opt/Bytana/bytana");
  strcpy(out, "unchanged");
  EXPECT_EQ(FileStemOf("/home/me/.local/bin/bytana", out), nullptr);
  EXPECT_STREQ(out, "unchanged");
  EXPECT_EQ(FileStemOf("/home/me/.profile", out), nullptr);
}

TEST(ReverseText, InPlace) {
  char a[] = "abcde", b[] = "", c[] = "xy";
  EXPECT_STREQ(ReverseText(a), "edcba");
  EXPECT_STREQ(ReverseText(b), "");
  EXPECT_STREQ(ReverseText(c), "yx");
}

// FormatText takes a va_list and no buffer size; the 256 bytes here hold its longest result, 255
// characters and the terminator.
static std::string Format(const char* format, ...) {
  char out[256];
  va_list args;
  va_start(args, format);
  FormatText(out, format, args);
  va_end(args);
  return out;
}

TEST(FormatText, TheConversionsOfTheProgramsTextsAndTheCut) {
  EXPECT_EQ(Format("%s(LoadBitmap): (ID:%lu)", "draw_picture", static_cast<uint32_t>(1000)),
            "draw_picture(LoadBitmap): (ID:1000)");
  EXPECT_EQ(Format("%c|%d|%u|%X|%04X|%06lX", 'A', -5, 65535u, 255u, 0x1Fu,
                   static_cast<uint32_t>(0xABCDE)),
            "A|-5|65535|FF|001F|0ABCDE");
  EXPECT_EQ(Format("%s", std::string(300, 'x').c_str()), std::string(255, 'x'));
}

TEST(Delay, WaitsItsFullTimeWhenTheTickCountWraps) {
  // Starts 256 milliseconds before the wrap, so a wait of 1000 has to cross it.
  win16::testing::use_virtual_clock(true, 0xFFFFFF00u);
  Delay(1);
  // The virtual clock moves one millisecond per reading: the wait lasted 1000 of them,
  // across the wrap at 2^32.
  EXPECT_GE(win16::testing::clock_reads(), 1000u);
  EXPECT_LT(win16::testing::clock_reads(), 1010u);
  win16::testing::use_virtual_clock(false);
}

// The values fit 96 pixels to 72 points with the fraction cut: 11 * 96 / 72 is 14.67 and gives 14.
TEST(PointsToPixels, WholeNumberArithmetic) {
  HDC screen = GetDC(0);
  EXPECT_EQ(PointsToPixels(screen, 11), 14);
  EXPECT_EQ(PointsToPixels(screen, 12), 16);
  EXPECT_EQ(PointsToPixels(screen, 3), 4);
  ReleaseDC(0, screen);
}
