// Date and time texts that follow the international settings in [Intl] of WIN.INI, read
// afresh at every call. The settings choose the order and width of the date elements,
// the hour form, the hour's leading zero, the time separator and the AM/PM strings; the
// element texts themselves (day and month names, numbers) are the C library's English
// ones, whatever the user's locale, since the settings say nothing about names.
#include <clocale>
#include <cstring>
#include <ctime>

#include "wapi/wapi.h"

#define TEXT_MAX 255

// strftime in the C locale, kept for the run: every conversion names it explicitly, so
// that a program or library that switched the process to the user's locale changes no
// name.
static size_t EnglishTime(char* out, size_t size, const char* format, const struct tm* parts) {
  static locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  // The C library builds the C locale without memory, so it is always there; should it
  // not be, the process locale's names are better than none.
  if (!c_locale) return strftime(out, size, format, parts);
  return strftime_l(out, size, format, parts, c_locale);
}

// The local time of `when` (the clock when null). Local time follows TZ as it is now.
static struct tm LocalTime(const time_t* when) {
  time_t t = when ? *when : time(nullptr);
  struct tm parts;
  tzset();
  if (!localtime_r(&t, &parts)) memset(&parts, 0, sizeof parts);
  return parts;
}

// Appends as much of `text` as fits into a result of TEXT_MAX characters.
static void Append(char* result, const char* text) {
  size_t have = strlen(result), add = strlen(text);
  if (have + add > TEXT_MAX) add = TEXT_MAX - have;
  memcpy(result + have, text, add);
  result[have + add] = 0;
}

static char* Deliver(const char* result, char* destination) {
  if (!destination) return const_cast<char*>(result);
  memcpy(destination, result, strlen(result) + 1);
  return destination;
}

// The element of a date picture's token, by its first letter and its length; `drop` says
// whether a leading zero of the element is dropped. Null for a token that is no element.
// A token is an element only when it is one letter repeated (either case): "de" in
// "d 'de' MMMM" is a word of the picture, copied as it stands, not a day.
static const char* DateElement(const char* token, int16_t* drop) {
  size_t length = strlen(token);
  *drop = 0;
  for (size_t i = 1; i < length; ++i)
    if ((token[i] | 0x20) != (token[0] | 0x20)) return nullptr;
  switch (token[0]) {
    case 'd':
    case 'D':
      if (length == 2) return "%d ";
      if (length == 3) return "%a ";
      if (length == 4) return "%A ";
      *drop = 1;
      return "%d ";
    case 'm':
    case 'M':
      if (length == 2) return "%m ";
      if (length == 3) return "%b ";
      if (length == 4) return "%B ";
      *drop = 1;
      return "%m ";
    case 'y':
    case 'Y':
      return length == 4 ? "%Y " : "%y ";
  }
  return nullptr;
}

char* DateText(const time_t* when, char* destination) {
  static char result[TEXT_MAX + 1];
  char picture[80];
  GetProfileString("Intl", "sLongDate", "ddd, mmm d, yyyy", picture, sizeof picture);
  struct tm parts = LocalTime(when);
  result[0] = 0;
  // The picture splits into tokens at apostrophes, commas and blanks, as strtok splits
  // it: runs of separators count as one, and the separators themselves are dropped.
  char* next = nullptr;
  for (char* token = strtok_r(picture, "', ", &next); token;
       token = strtok_r(nullptr, "', ", &next)) {
    int16_t drop;
    const char* element = DateElement(token, &drop);
    if (!element) {
      Append(result, token);
      continue;
    }
    char text[81];
    if (EnglishTime(text, sizeof text, element, &parts) == 0) continue;
    Append(result, drop && text[0] == '0' ? text + 1 : text);
  }
  return Deliver(result, destination);
}

// Formats the local time by a format made of the user's strings, a piece at a time: each
// conversion ("%" with its flags, width and modifier) and each run of plain text alone,
// so that a long expansion is cut at TEXT_MAX characters instead of making the whole text
// indeterminate, as strftime leaves it when its buffer is too small. A "%" at the very end
// stands for itself.
static void FormatTime(char* result, const char* format, const struct tm* parts) {
  result[0] = 0;
  const char* p = format;
  while (*p && strlen(result) < TEXT_MAX) {
    const char* start = p;
    if (*p != '%') {
      while (*p && *p != '%') ++p;
    } else if (p[1] == 0) {
      ++p;
      Append(result, "%");
      continue;
    } else {
      ++p;
      while (*p && strchr("_-0^#", *p)) ++p;
      while (*p >= '0' && *p <= '9') ++p;
      if (*p == 'E' || *p == 'O') ++p;
      if (*p) ++p;
    }
    char piece[TEXT_MAX + 1], text[1024];
    size_t n = static_cast<size_t>(p - start);
    if (n > TEXT_MAX) n = TEXT_MAX;
    memcpy(piece, start, n);
    piece[n] = 0;
    if (EnglishTime(text, sizeof text, piece, parts) > 0) Append(result, text);
  }
}

char* TimeText(const time_t* when, char* destination) {
  static char result[TEXT_MAX + 1];
  int16_t hours24 = GetProfileInt("Intl", "iTime", 0) != 0;
  int16_t lead_zero = GetProfileInt("Intl", "iTLZero", 0) != 0;
  struct tm parts = LocalTime(when);
  char separator[256], suffix[256], format[TEXT_MAX + 1];
  GetProfileString("Intl", "sTime", ":", separator, sizeof separator);
  // The separator and the suffix become part of the format: a "%" in them converts.
  strcpy(format, hours24 ? "%H" : "%I");
  Append(format, separator);
  Append(format, "%M");
  const char* key = (hours24 || parts.tm_hour >= 12) ? "s2359" : "s1159";
  GetProfileString("Intl", key, "", suffix, sizeof suffix);
  if (suffix[0]) {
    Append(format, " ");
    Append(format, suffix);
  }
  FormatTime(result, format, &parts);
  if (result[0] == '0' && !lead_zero) memmove(result, result + 1, strlen(result));
  return Deliver(result, destination);
}

char* DateTimeText(const time_t* when, char* destination) {
  static char result[TEXT_MAX + 1];
  char date[256], time_text[256], joined[1100];
  DateText(when, date);
  TimeText(when, time_text);
  size_t n = static_cast<size_t>(wsprintf(joined, "%s  %s", date, time_text));
  if (n > TEXT_MAX) n = TEXT_MAX;
  memcpy(result, joined, n);
  result[n] = 0;
  return Deliver(result, destination);
}
