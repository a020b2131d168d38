// Fuzzes the Print dialog's fields as OK reads them: From, To and Copies (the first 31
// characters of each, as the dialog reads them), with Pages chosen or not, for any page
// limits. A field is a number when it holds one to nine digits and blanks around them,
// nothing else; the fields are refused in the order From, To, their order, Copies; what
// is taken lies within the limits, From not after To, and copies 1 to 9999.
//
// Input: byte 0 bit 0 chooses Pages; bytes 1-4 the first and last page (16 bits each),
// then the texts of From, To and Copies, one a line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "commdlg/print_fields.h"

using namespace win16::commdlg;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// The number a field holds, or -1: an oracle written apart from the dialog's reader.
long Number(const std::string& text) {
  std::string digits;
  bool before = true, after = false;
  for (char c : text) {
    if (c == ' ') {
      if (!before) after = true;
    } else if (c >= '0' && c <= '9' && !after) {
      before = false;
      digits += c;
    } else {
      return -1;
    }
  }
  if (digits.empty() || digits.size() > 9) return -1;
  return std::stol(digits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return -1;
  PrintFields fields;
  fields.pages = data[0] & 1;
  fields.min_page = data[1] | (data[2] << 8);
  fields.max_page = data[3] | (data[4] << 8);
  std::string rest(reinterpret_cast<const char*>(data + 5), size - 5);
  rest = rest.substr(0, rest.find('\0'));  // a field's text holds no NUL
  std::string* texts[] = {&fields.from, &fields.to, &fields.copies};
  for (std::string* t : texts) {
    size_t end = rest.find('\n');
    *t = rest.substr(0, end).substr(0, kPrintFieldRead);
    rest = end == std::string::npos ? "" : rest.substr(end + 1);
  }
  long from = Number(fields.from), to = Number(fields.to), copies = Number(fields.copies);
  long low = static_cast<long>(fields.min_page), high = static_cast<long>(fields.max_page);
  PrintRefusal want = PrintRefusal::None;
  if (fields.pages && (from < 0 || from < low || from > high))
    want = PrintRefusal::From;
  else if (fields.pages && (to < 0 || to < low || to > high))
    want = PrintRefusal::To;
  else if (fields.pages && from > to)
    want = PrintRefusal::Order;
  else if (copies < 1 || copies > 9999)
    want = PrintRefusal::Copies;

  PrintChoice choice;
  PrintRefusal got = check_print_fields(fields, &choice);
  check(got == want);
  for (const std::string* t : texts) {
    unsigned long n = 12345;
    bool read = read_print_number(*t, &n);
    check(read == (Number(*t) >= 0));
    if (read) check(static_cast<long>(n) == Number(*t) && n <= 999999999);
  }
  if (got != PrintRefusal::None) return 0;
  check(choice.copies >= 1 && choice.copies <= kMaxCopies &&
        static_cast<long>(choice.copies) == copies);
  if (fields.pages) {
    check(choice.from >= fields.min_page && choice.from <= choice.to &&
          choice.to <= fields.max_page);
    check(static_cast<long>(choice.from) == from && static_cast<long>(choice.to) == to);
  }
  return 0;
}
