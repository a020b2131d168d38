// Date and time texts from [Intl] of WIN.INI, for Friday 5 January 1996, 15:07:42 local
// time unless a case says otherwise: the element table, the picture's tokens, the hour
// forms, the suffixes, long strings, the destination rules, TZ and the user's locale.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "wapi/wapi.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

class DateTime : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new std::string(fs::temp_directory_path() /
                           ("bytana-datetime-" + std::to_string(getpid())));
    fs::create_directories(*dir_ + "/win16");
    setenv("XDG_CONFIG_HOME", dir_->c_str(), 1);
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(*dir_, ec);
    delete dir_;
  }
  void SetUp() override {
    setenv("TZ", "CET-1", 1);
    tzset();
    intl("");
  }
  // Writes WIN.INI with these lines in [Intl] (none at all when empty).
  static void intl(const std::string& lines) {
    std::ofstream out(*dir_ + "/win16/WIN.INI", std::ios::trunc);
    out << "[windows]\nBeep=yes\n";
    if (!lines.empty()) out << "[Intl]\n" << lines;
  }
  // A calendar time by its local time in the present TZ.
  static time_t at(int day, int hour, int minute, int second = 42) {
    struct tm t {};
    t.tm_year = 96;
    t.tm_mon = 0;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return mktime(&t);
  }
  static std::string date(time_t t) { return DateText(&t, nullptr); }
  static std::string time_of(time_t t) { return TimeText(&t, nullptr); }
  static std::string both(time_t t) { return DateTimeText(&t, nullptr); }
  static std::string* dir_;
};

std::string* DateTime::dir_ = nullptr;

TEST_F(DateTime, WithoutIntlTheDefaults) {
  time_t t = at(5, 15, 7);
  EXPECT_EQ(date(t), "Fri Jan 5 1996 ");
  EXPECT_EQ(time_of(t), "3:07");
  EXPECT_EQ(both(t), "Fri Jan 5 1996   3:07");
}

struct Case {
  const char* intl;  // the [Intl] lines
  int day, hour, minute;
  const char* date;
  const char* time;
};

TEST_F(DateTime, TheSettingsChooseOrderWidthHourFormAndSuffix) {
  const Case cases[] = {
      {"sLongDate=dddd, MMMM dd, yyyy\ns2359=PM\n", 5, 15, 7, "Friday January 05 1996 ", "3:07 PM"},
      // The apostrophes split the picture; "de" is no element and is copied without a blank.
      {"sLongDate=d 'de' MMMM 'de' yyyy\n", 5, 15, 7, "5 deJanuary de1996 ", "3:07"},
      {"sLongDate=d\n", 15, 15, 7, "15 ", "3:07"},
      {"sLongDate=ddddd\n", 5, 15, 7, "5 ", "3:07"},
      {"sLongDate=y yyy yy yyyy\n", 5, 15, 7, "96 96 96 1996 ", "3:07"},
      {"sLongDate=m mm mmm mmmm\n", 5, 15, 7, "1 01 Jan January ", "3:07"},
      {"sLongDate=,, ''d,,\n", 5, 15, 7, "5 ", "3:07"},
      {"sLongDate=Tag: d\n", 5, 15, 7, "Tag:5 ", "3:07"},
      {"sLongDate=DD MmM YY\n", 5, 15, 7, "05 Jan 96 ", "3:07"},
      {"sLongDate=dm yd\n", 5, 15, 7, "dmyd", "3:07"},
      {"iTime=1\niTLZero=0\n", 5, 9, 5, "Fri Jan 5 1996 ", "9:05"},
      {"iTime=1\niTLZero=1\n", 5, 9, 5, "Fri Jan 5 1996 ", "09:05"},
      {"iTime=1\n", 5, 0, 30, "Fri Jan 5 1996 ", "0:30"},
      {"iTime=1\ns2359=Uhr\ns1159=vorm\n", 5, 9, 5, "Fri Jan 5 1996 ", "9:05 Uhr"},
      {"iTime=1\ns2359=Uhr\n", 5, 15, 7, "Fri Jan 5 1996 ", "15:07 Uhr"},
      {"iTime=0\n", 5, 0, 30, "Fri Jan 5 1996 ", "12:30"},
      {"iTime=0\ns1159=AM\ns2359=PM\n", 5, 0, 30, "Fri Jan 5 1996 ", "12:30 AM"},
      {"iTime=0\niTLZero=1\ns1159=AM\n", 5, 9, 5, "Fri Jan 5 1996 ", "09:05 AM"},
      {"sTime=.\n", 5, 15, 7, "Fri Jan 5 1996 ", "3.07"},
      // The separator and the suffix are part of the format: a "%" in them converts.
      {"sTime=:%S:\n", 5, 15, 7, "Fri Jan 5 1996 ", "3:42:07"},
      {"s2359=%p (%a)\n", 5, 15, 7, "Fri Jan 5 1996 ", "3:07 PM (Fri)"},
      {"sTime=%%\n", 5, 15, 7, "Fri Jan 5 1996 ", "3%07"},
      {"s2359=100%\n", 5, 15, 7, "Fri Jan 5 1996 ", "3:07 100%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.intl);
    intl(c.intl);
    time_t t = at(c.day, c.hour, c.minute);
    EXPECT_EQ(date(t), c.date);
    EXPECT_EQ(time_of(t), c.time);
    EXPECT_EQ(both(t), std::string(c.date) + "  " + c.time);
  }
}

TEST_F(DateTime, OverlongStringsAreCutAt255) {
  std::string pm(300, 'P');
  intl("s2359=" + pm + "\n");
  time_t t = at(5, 15, 7);
  // The format is cut at 255 characters, and the hour's zero dropped after formatting.
  std::string text = time_of(t);
  EXPECT_EQ(text, "3:07 " + std::string(249, 'P'));
  EXPECT_EQ(both(t).size(), 255u);
  EXPECT_EQ(both(t).substr(0, 21), "Fri Jan 5 1996   3:07");
  // Conversions that expand past the limit are cut too, never left half-made.
  std::string wide;
  for (int i = 0; i < 120; ++i) wide += "%A";
  intl("sTime=" + wide + "\n");
  text = time_of(t);
  std::string fridays;
  for (int i = 0; i < 50; ++i) fridays += "Friday";
  EXPECT_EQ(text, "3" + fridays.substr(0, 253));
  // A huge field width gives nothing for its conversion, and the rest still stands.
  intl("sTime=%999999A:\n");
  EXPECT_EQ(time_of(t), "3:07");
  // A long picture of plain tokens stops at 255 as well.
  intl("sLongDate=" + std::string(79, 'x') + "\n");
  EXPECT_EQ(date(t), std::string(79, 'x'));
}

TEST_F(DateTime, TheSettingsAreReadAfreshAtEveryCall) {
  time_t t = at(5, 15, 7);
  EXPECT_EQ(time_of(t), "3:07");
  intl("iTime=1\n");
  EXPECT_EQ(time_of(t), "15:07");
  intl("iTime=1\nsTime=h\n");
  EXPECT_EQ(time_of(t), "15h07");
}

TEST_F(DateTime, TheDestinationAndTheStaticBuffers) {
  time_t t1 = at(5, 15, 7), t2 = at(6, 9, 5);
  char dest[256];
  EXPECT_EQ(DateText(&t1, dest), dest);
  EXPECT_STREQ(dest, "Fri Jan 5 1996 ");
  EXPECT_EQ(TimeText(&t1, dest), dest);
  EXPECT_STREQ(dest, "3:07");
  EXPECT_EQ(DateTimeText(&t1, dest), dest);
  EXPECT_STREQ(dest, "Fri Jan 5 1996   3:07");
  // Without a destination a second call of the same routine overwrites the first text;
  // the routines keep buffers of their own.
  char* first = DateText(&t1, nullptr);
  char* time_first = TimeText(&t1, nullptr);
  char* second = DateText(&t2, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "Sat Jan 6 1996 ");
  EXPECT_STREQ(time_first, "3:07");
  EXPECT_NE(DateTimeText(&t1, nullptr), first);
}

TEST_F(DateTime, NullIsTheCurrentTime) {
  time_t before = time(nullptr);
  std::string now = DateTimeText(nullptr, nullptr);
  time_t after = time(nullptr);
  EXPECT_TRUE(now == both(before) || now == both(after)) << now;
}

TEST_F(DateTime, LocalTimeFollowsTZ) {
  time_t t = at(5, 15, 7);  // 14:07 UTC
  setenv("TZ", "UTC0", 1);
  EXPECT_EQ(time_of(t), "2:07");
  setenv("TZ", "EST5", 1);
  EXPECT_EQ(time_of(t), "9:07");
  setenv("TZ", "JST-9", 1);
  EXPECT_EQ(both(t), "Fri Jan 5 1996   11:07");
  setenv("TZ", "NZST-13", 1);  // past midnight there: the next day
  EXPECT_EQ(date(t), "Sat Jan 6 1996 ");
}

// Compiles a German locale into a folder of the test's own, so that the test does not
// depend on which locales the machine has generated.
bool make_german_locale(const std::string& folder) {
  fs::create_directories(folder);
  std::string out = folder + "/de_DE.UTF-8";
  const char* argv[] = {"localedef", "-i", "de_DE", "-f", "UTF-8", out.c_str(), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "localedef", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
    return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::exists(out + "/LC_TIME");
}

TEST_F(DateTime, TheNamesAreEnglishWhateverTheUsersLocale) {
  std::string folder = *dir_ + "/locales";
  ASSERT_TRUE(make_german_locale(folder))
      << "localedef and the de_DE source (Debian package locales) are needed";
  setenv("LOCPATH", folder.c_str(), 1);
  setenv("LANG", "de_DE.UTF-8", 1);
  ASSERT_TRUE(setlocale(LC_ALL, ""));
  // The process really speaks German now ...
  time_t t = at(5, 15, 7);
  struct tm parts;
  localtime_r(&t, &parts);
  char german[64];
  strftime(german, sizeof german, "%a %B", &parts);
  EXPECT_STREQ(german, "Fr Januar");
  // ... and the texts are still English.
  intl("sLongDate=dddd, MMMM dd, yyyy\ns2359=%p\n");
  EXPECT_EQ(both(t), "Friday January 05 1996   3:07 PM");
  intl("");
  EXPECT_EQ(both(t), "Fri Jan 5 1996   3:07");
  setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
  unsetenv("LANG");
}

}  // namespace
