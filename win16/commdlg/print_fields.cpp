// The Print dialog's fields as OK reads them.
#include "commdlg/print_fields.h"

namespace win16::commdlg {

// Trims spaces only, so a tab, a sign or a gap between digits is refused; *out is written only on
// success.
bool read_print_number(const std::string& text, unsigned long* out) {
  size_t a = text.find_first_not_of(' '), b = text.find_last_not_of(' ');
  if (a == std::string::npos) return false;
  // Leading zeros count towards the length: "0000000012" has ten characters and is refused, though
  // its value is 12.
  if (b - a + 1 > 9) return false;
  unsigned long value = 0;
  for (size_t i = a; i <= b; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + static_cast<unsigned long>(text[i] - '0');
  }
  *out = value;
  return true;
}

PrintRefusal check_print_fields(const PrintFields& fields, PrintChoice* choice) {
  unsigned long from = 0, to = 0, copies = 0;
  // Without Pages the two texts are never read, so whatever they hold cannot block OK, and from
  // and to stay 0.
  if (fields.pages) {
    if (!read_print_number(fields.from, &from) || from < fields.min_page || from > fields.max_page)
      return PrintRefusal::From;
    if (!read_print_number(fields.to, &to) || to < fields.min_page || to > fields.max_page)
      return PrintRefusal::To;
    if (from > to) return PrintRefusal::Order;
  }
  if (!read_print_number(fields.copies, &copies) || copies < 1 || copies > kMaxCopies)
    return PrintRefusal::Copies;
  // Reached only once every check has passed, so a refusal leaves *choice untouched.
  choice->from = from;
  choice->to = to;
  choice->copies = copies;
  return PrintRefusal::None;
}

}  // namespace win16::commdlg
