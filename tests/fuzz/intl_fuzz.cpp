// Fuzzes the date and time texts with any [Intl] values of WIN.INI, read as the texts read
// them (through the profile functions, from the file on disk). Whatever the values: every
// text fits its 255 characters and is the same from its static copy and into a buffer;
// the date and time together are the date, two blanks and the time; a date picture with
// no element letter comes out as its words, the separators dropped; a time whose strings
// hold no "%" is the hour, the separator, the minutes and the AM/PM string, as they were
// read, its leading zero dropped unless iTLZero asks for it; and a "%" comes out only
// where a value holds one.
//
// Input: bytes 0-7 the time (seconds since 1970, any 64-bit value), then the values of
// sLongDate, iTime, iTLZero, sTime, s1159 and s2359, one a line; a missing line leaves its
// key out, so that its default is used.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "wapi/wapi.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::string win_ini;

std::string Profile(const char* key, const char* def) {
  char text[256];
  GetProfileString("Intl", key, def, text, sizeof text);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // WIN.INI in a folder of this run's own; the clock's zone is fixed.
  char folder[] = "/tmp/bytana-intl-fuzz-XXXXXX";
  if (!mkdtemp(folder)) std::abort();
  setenv("XDG_CONFIG_HOME", folder, 1);
  setenv("TZ", "UTC", 1);
  tzset();
  // The layer's system folder, made by its first write; the path is asked of the layer.
  WriteProfileString("Intl", "sCountry", "x");
  win_ini = std::string(folder) + "/win16/WIN.INI";
  if (access(win_ini.c_str(), F_OK) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return -1;
  int64_t seconds;
  memcpy(&seconds, data, 8);
  time_t when = static_cast<time_t>(seconds);
  static const char* const keys[] = {"sLongDate", "iTime", "iTLZero", "sTime", "s1159", "s2359"};
  std::string file = "[Intl]\n";
  std::string rest(reinterpret_cast<const char*>(data + 8), size - 8);
  for (const char* key : keys) {
    if (rest.empty()) break;
    size_t end = rest.find('\n');
    file += std::string(key) + "=" + rest.substr(0, end) + "\n";
    rest = end == std::string::npos ? "" : rest.substr(end + 1);
  }
  // Written as another program writes it; the profile functions read the file anew, since
  // it changed just now.
  FILE* f = fopen(win_ini.c_str(), "wb");
  if (!f) std::abort();
  fwrite(file.data(), 1, file.size(), f);
  fclose(f);

  char date[256], time_text[256], both[256];
  memset(date, 0x5A, sizeof date);
  memset(time_text, 0x5A, sizeof time_text);
  memset(both, 0x5A, sizeof both);
  DateText(&when, date);
  TimeText(&when, time_text);
  DateTimeText(&when, both);
  check(strnlen(date, sizeof date) < sizeof date);
  check(strnlen(time_text, sizeof time_text) < sizeof time_text);
  check(strnlen(both, sizeof both) < sizeof both);
  check(strcmp(DateText(&when, nullptr), date) == 0);
  check(strcmp(TimeText(&when, nullptr), time_text) == 0);
  check(strcmp(DateTimeText(&when, nullptr), both) == 0);
  check((std::string(date) + "  " + time_text).substr(0, 255) == both);

  // The values as the texts read them.
  std::string picture = Profile("sLongDate", "ddd, mmm d, yyyy").substr(0, 79);
  std::string separator = Profile("sTime", ":");
  bool hours24 = GetProfileInt("Intl", "iTime", 0) != 0;
  bool lead_zero = GetProfileInt("Intl", "iTLZero", 0) != 0;
  struct tm parts;
  if (!localtime_r(&when, &parts)) memset(&parts, 0, sizeof parts);
  std::string suffix = Profile(hours24 || parts.tm_hour >= 12 ? "s2359" : "s1159", "");

  // A picture without d, m or y has no element: its words, separators dropped.
  if (picture.find_first_of("dDmMyY") == std::string::npos) {
    std::string words;
    for (char c : picture)
      if (c != '\'' && c != ',' && c != ' ') words += c;
    check(words == date);
  }
  if (picture.find('%') == std::string::npos) check(strchr(date, '%') == nullptr);

  bool plain = separator.find('%') == std::string::npos && suffix.find('%') == std::string::npos;
  size_t format_length = 4 + separator.size() + (suffix.empty() ? 0 : 1 + suffix.size());
  if (plain && format_length <= 255) {
    int hour = hours24 ? parts.tm_hour : (parts.tm_hour % 12 == 0 ? 12 : parts.tm_hour % 12);
    char hh[8], mm[8];
    snprintf(hh, sizeof hh, "%02d", hour);
    snprintf(mm, sizeof mm, "%02d", parts.tm_min);
    std::string want = std::string(hh) + separator + mm + (suffix.empty() ? "" : " " + suffix);
    want = want.substr(0, 255);
    if (want[0] == '0' && !lead_zero) want.erase(0, 1);
    check(want == time_text);
  }
  if (plain) check(strchr(time_text, '%') == nullptr);
  return 0;
}
