// Fuzzes the Windows formatter (wsprintf / wvsprintf) and the program's wrapper that cuts
// its texts at 255 characters, with the program's own formats and data from the input as
// their arguments (file names, sizes, error codes, record numbers), and with formats from
// the input too, each given arguments of the types it asks for.
//
// Input: byte 0 picks a format (the last choice takes the format from the input, up to
// its first NUL); then each argument takes 4 bytes (a number) or up to a NUL (a string).
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "wapi/wapi.h"
#include "win16.h"

namespace {

const char* const kFormats[] = {
    "%d",
    "%lu",
    "%u",
    "%s",
    "%s (%u)",
    "%s - %s",
    "%s Access",
    "%s Bytes (%lu) (EOF:0x%06lX)",
    "0x%02X (%d)",
    "0x%04X (%d)",
    "Can't read EOF mark\ron file '%s'\r\rError Code: %d",
    "Can't read information on\rfile '%s'\r\rError Code: %d",
    "Error detected opening\rfile '%s'\r\rError Code: %d",
    "Error detected locating block 0x%04X\r\rError Code: %d",
    "Error detected reading from block 0x%04X\r\rError Code: %d",
    "Error detected writing to block 0x%04X\r\rError Code: %d",
    "File '%s' is write protected.\r\rWould you like to open it as Read-Only?",
    "The file %s has been edited.\r\rWould you like to discard the changes?",
    "The file '%s' is too large to load.\r\rSize: %s Bytes (%lu)",
    "The file '%s'\rdoes not contain any data.\r\rSize: %lu bytes",
    "The size of file '%s' has changed since it was opened.\r\rBlock 0x%04X was not written.",
    "Block 0x%04X has been changed by another program since it was read.",
    "%s(OpenFile): Cannot open file '%s'!",
    "%s(LoadIcon): Cannot load specified icon! (ID:%lu)",
    "%s(item): Invalid help item specified! (item:%d)",
    "Cannot access '%s' information!\r\rError Code: %d",
    "Can't create %s child window (ID:%d)",
    "GetString(LoadString): Cannot load string resource (ID:%u)",
};
constexpr size_t kProgramFormats = sizeof kFormats / sizeof kFormats[0];
constexpr int kMaxArgs = 6;

struct Input {
  const uint8_t* p;
  const uint8_t* end;
  std::vector<std::string> strings;  // kept alive while the call runs
  int number() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | (p < end ? *p++ : 0);
    return static_cast<int>(v);
  }
  const char* string() {
    const uint8_t* start = p;
    while (p < end && *p) ++p;
    strings.emplace_back(reinterpret_cast<const char*>(start), static_cast<size_t>(p - start));
    if (p < end) ++p;
    return strings.back().c_str();
  }
};

// The kinds of the arguments a format asks for, as the formatter reads them: a string
// for %s, an int for every other conversion and for each "*".
std::vector<char> argument_kinds(const char* f) {
  std::vector<char> kinds;
  for (const char* p = f; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    while (*p == '-' || *p == '0' || *p == '#' || *p == '+' || *p == ' ') ++p;
    if (*p == '*') {
      kinds.push_back('i');
      ++p;
    }
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        kinds.push_back('i');
        ++p;
      }
      while (*p >= '0' && *p <= '9') ++p;
    }
    if (*p == 'l' || *p == 'L' || *p == 'h') ++p;
    if (!*p) break;
    if (*p == 's')
      kinds.push_back('s');
    else if (strchr("diuxXoc", *p))
      kinds.push_back('i');
  }
  return kinds;
}

void FormatTextOf(char* out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatText(out, format, args);
  va_end(args);
}

struct Call {
  const char* format;
  const std::vector<char>& kinds;
  Input& in;
  char wide[1100];
  char cut[256];
  int length = 0;

  template <class... A>
  void go(A... args) {
    if (sizeof...(A) < kinds.size() && sizeof...(A) < kMaxArgs) {
      if constexpr (sizeof...(A) < kMaxArgs) {
        if (kinds[sizeof...(A)] == 's')
          go(args..., in.string());
        else
          go(args..., in.number());
      }
      return;
    }
    memset(wide, 0x55, sizeof wide);
    length = wsprintf(wide, format, args...);
    FormatTextOf(cut, format, args...);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Input in{data + 1, data + size, {}};
  in.strings.reserve(kMaxArgs + 1);
  const char* format = data[0] % (kProgramFormats + 1) < kProgramFormats
                           ? kFormats[data[0] % (kProgramFormats + 1)]
                           : in.string();
  std::vector<char> kinds = argument_kinds(format);
  // Formats with more arguments than the program ever passes are left out: there is no
  // way to pass them well-typed.
  if (kinds.size() > static_cast<size_t>(kMaxArgs)) return -1;
  Call call{format, kinds, in, {}, {}, 0};
  call.go();
  // The output holds at most 1024 characters and ends where the result says (a %c of 0
  // puts a NUL inside it, as in C), and nothing past its NUL was written.
  if (call.length < 0 || call.length > 1024 || call.wide[call.length] != 0) std::abort();
  for (size_t i = static_cast<size_t>(call.length) + 1; i < sizeof call.wide; ++i)
    if (call.wide[i] != 0x55) std::abort();
  // The program's cut text is the first 255 characters of it.
  size_t n = call.length > 255 ? 255u : static_cast<size_t>(call.length);
  if (call.cut[n] != 0 || memcmp(call.cut, call.wide, n) != 0) std::abort();
  return 0;
}
