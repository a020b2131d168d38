// The Goto Record field's number reader: what it reads, what it refuses, and how it names
// a number in either base, whatever its length.
#include "dialogs/record_number.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Case {
  const char* text;
  int16_t hex;
  bool found;
  int fits_value;          // the record number read, or -1 when the number does not fit
  const char* same_base;   // the number written in the base it was read in
  const char* other_base;  // and in the other one
};

const Case kCases[] = {
    {"26", 0, true, 26, "26", "1A"},
    {"26", 1, true, 38, "26", "38"},
    {"1A", 1, true, 26, "1A", "26"},
    {"1a", 1, true, 26, "1A", "26"},
    {"1A", 0, true, 1, "1", "1"},  // decimal reading stops at the A
    {"12XYZ", 0, true, 12, "12", "C"},
    {" 7", 0, true, 7, "7", "7"},
    {"\t 7 8", 1, true, 7, "7", "7"},
    {"+5", 0, true, 5, "5", "5"},
    {"-1", 0, true, -1, "-1", "-1"},
    {"-0", 0, true, 0, "0", "0"},
    {"-1A", 1, true, -1, "-1A", "-26"},
    {"0x1A", 1, true, 26, "1A", "26"},
    {"0X1A", 1, true, 26, "1A", "26"},
    {"0x", 1, true, 0, "0", "0"},  // the 0 is the number; reading stops at the x
    {"0xZ", 1, true, 0, "0", "0"},
    {"0x1A", 0, true, 0, "0", "0"},  // no prefix in decimal
    {"007", 0, true, 7, "7", "7"},
    {"32767", 0, true, 32767, "32767", "7FFF"},
    {"32768", 0, true, -1, "32768", "8000"},
    {"70000", 0, true, -1, "70000", "11170"},
    {"65562", 0, true, -1, "65562", "1001A"},  // its low 16 bits would be 26
    {"4294967322", 0, true, -1, "4294967322", "10000001A"},
    {"99999999999999999999", 0, true, -1, "99999999999999999999", "56BC75E2D630FFFFF"},
    {"10000001A", 1, true, -1, "10000001A", "4294967322"},
    {"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", 1, true, -1, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
     "1393796574908163946345982392040522594123775"},
    {"99999999999999999999999999999999999", 0, true, -1, "99999999999999999999999999999999999",
     "13426172C74D822B878FE7FFFFFFFF"},
    {"00000000000000000000000000000000001", 0, true, 1, "1", "1"},
    {"", 0, false, -1, "", ""},
    {"   ", 1, false, -1, "", ""},
    {"ZZ", 1, false, -1, "", ""},
    {"ZZ", 0, false, -1, "", ""},
    {"-", 0, false, -1, "", ""},
    {"+ 5", 0, false, -1, "", ""},
    {"G1", 1, false, -1, "", ""},
};

TEST(RecordNumber, ReadsAsFormattedInputDoesButKeepsTheWholeNumber) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\" in " + (c.hex ? "hex" : "decimal"));
    RecordEntry e;
    EXPECT_EQ(ReadRecordEntry(c.text, c.hex, &e), c.found ? 1 : 0);
    EXPECT_EQ(e.Found, c.found ? 1 : 0);
    EXPECT_EQ(e.Fits, c.fits_value >= 0 ? 1 : 0);
    if (c.fits_value >= 0) {
      EXPECT_EQ(e.Value, c.fits_value);
    }
    char out[RECORD_NUMBER_TEXT];
    EXPECT_STREQ(RecordEntryText(&e, c.hex, out), c.same_base);
    EXPECT_STREQ(RecordEntryText(&e, !c.hex, out), c.other_base);
  }
}

// A user types at most 35 characters; the field is read up to 47, so that a typed number
// written in the other base is read whole again; the reader reads no more than that,
// however long the text it is given.
TEST(RecordNumber, LooksAtNoMoreThanTheFieldHolds) {
  std::string digits(60, '9');
  RecordEntry e;
  ASSERT_EQ(ReadRecordEntry(digits.c_str(), 0, &e), 1);
  char out[RECORD_NUMBER_TEXT];
  EXPECT_EQ(std::string(RecordEntryText(&e, 0, out)), std::string(RECORD_FIELD_MAX, '9'));
  EXPECT_FALSE(e.Fits);
  // Blanks count against the limit, as they do in the field.
  std::string late = std::string(RECORD_FIELD_MAX, ' ') + "5";
  EXPECT_EQ(ReadRecordEntry(late.c_str(), 0, &e), 0);
  EXPECT_EQ(ReadRecordEntry(nullptr, 0, &e), 0);
  // The longest number read, written in the other base, still fits the text buffer.
  std::string f(RECORD_FIELD_MAX, 'F');
  ASSERT_EQ(ReadRecordEntry(f.c_str(), 1, &e), 1);
  EXPECT_EQ(strlen(RecordEntryText(&e, 0, out)), 57u);
}

// Whatever a user can type, written in the other base and read there, is the same number:
// a base switch there and back changes nothing.
TEST(RecordNumber, EveryTypedNumberSurvivesTheBaseSwitchBothWays) {
  std::vector<std::string> texts;
  for (const Case& c : kCases) texts.push_back(c.text);
  texts.push_back(std::string(RECORD_TEXT_MAX, 'F'));
  texts.push_back(std::string(RECORD_TEXT_MAX, '9'));
  texts.push_back("-" + std::string(RECORD_TEXT_MAX - 1, 'F'));
  texts.push_back("0x" + std::string(RECORD_TEXT_MAX - 2, 'F'));
  for (const std::string& text : texts)
    for (int16_t hex = 0; hex <= 1; ++hex) {
      SCOPED_TRACE(text + (hex ? " in hex" : " in decimal"));
      RecordEntry typed, switched, back;
      char there[RECORD_NUMBER_TEXT], again[RECORD_NUMBER_TEXT], original[RECORD_NUMBER_TEXT];
      if (!ReadRecordEntry(text.c_str(), hex, &typed)) continue;
      RecordEntryText(&typed, hex, original);
      RecordEntryText(&typed, !hex, there);
      ASSERT_LE(strlen(there), static_cast<size_t>(RECORD_FIELD_MAX));
      ASSERT_EQ(ReadRecordEntry(there, !hex, &switched), 1);
      EXPECT_EQ(switched.Fits, typed.Fits);
      EXPECT_EQ(switched.Value, typed.Value);
      RecordEntryText(&switched, hex, again);
      EXPECT_STREQ(again, original);
      ASSERT_EQ(ReadRecordEntry(again, hex, &back), 1);
      EXPECT_STREQ(back.Digits, typed.Digits);
    }
}

}  // namespace
