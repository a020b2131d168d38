// The layer's printers and their print jobs: the CUPS destinations and the "PDF file"
// printer, the paper each one prints on, and the printer device contexts that draw a job
// into a PDF. Only this folder talks to CUPS.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <string>
#include <vector>

#include "win16.h"

namespace win16::print {

// The name of the printer that writes the job into a PDF file of the user's choice.
inline constexpr const char* kPdfFile = "PDF file";

// A sheet of paper and its printable area, in hundredths of a millimetre (as CUPS gives
// media sizes).
struct Paper {
  std::string name;  // "A4", "Letter" or the CUPS media name
  int width = 21000, length = 29700;
  int left = 0, top = 0, right = 0, bottom = 0;  // unprintable margins
};

struct Printer {
  std::string name;      // the CUPS destination, or kPdfFile
  std::string instance;  // the CUPS instance, or empty
  bool pdf_file = false;
  bool is_default = false;
};

// The CUPS destinations, the default one first, then the PDF file printer. With no CUPS
// server (or none reachable) only the PDF file printer.
std::vector<Printer> list_printers();
// The paper of the user's locale (LC_PAPER): Letter where the locale's paper is 216 by
// 279 mm, else A4.
Paper locale_paper();
// The default media of a printer: the CUPS destination's default media with its margins,
// else the locale's paper; the PDF file printer prints on the locale's paper with no
// margins, since a PDF page has none.
Paper printer_paper(const Printer& printer);

// A printer device context for the printer, 300 dots per inch on its default paper; 0
// when it cannot be made. DeleteDC deletes it, and abandons a job that is still open.
HDC create_printer_dc(const Printer& printer, HWND owner);

// --- spooling (spool.cpp) -----------------------------------------------------------------

// Whether the CUPS server answers for the destination and it accepts jobs.
bool cups_accepts(const Printer& printer, std::string* why);
// Sends a finished PDF file to the destination as a job named `title`. `keep_going` runs
// between the pieces written (the abort procedure); when it answers false the job is
// cancelled. The CUPS job id, or 0 on failure (`why` tells what failed).
int cups_send(const Printer& printer, const std::string& pdf_path, const std::string& title,
              bool (*keep_going)(void*), void* arg, std::string* why);

}  // namespace win16::print
