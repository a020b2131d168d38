// What the Print dialog makes of its fields when OK is chosen: the page range and the
// number of copies, or the field it refuses and why. Nothing here touches a window, so
// that every text a user can type is tried against it (tests/fuzz/print_fields_fuzz).
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <string>

namespace win16::commdlg {

// The most copies the dialog takes.
constexpr unsigned long kMaxCopies = 9999;

// OK reads this many characters of each field.
constexpr int kPrintFieldRead = 31;

// A whole number as a field holds it: digits only (at most nine, so that no number
// overflows), with blanks around them allowed; false for any other text.
bool read_print_number(const std::string& text, unsigned long* out);

enum class PrintRefusal { None, From, To, Order, Copies };

struct PrintFields {
  bool pages = false;  // Pages is chosen: From and To count
  std::string from, to, copies;
  unsigned long min_page = 1, max_page = 1;
};

struct PrintChoice {
  unsigned long from = 0, to = 0, copies = 0;  // set when nothing is refused
};

// Checks the fields in the order OK does: From, To, their order, then Copies. A page is
// a number from min_page to max_page, From not after To; copies are 1 to kMaxCopies.
PrintRefusal check_print_fields(const PrintFields& fields, PrintChoice* choice);

}  // namespace win16::commdlg
