// The printers: CUPS destinations, their default paper, and the paper of the locale.
#include "print/printers.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string>

#include "print/cups_lib.h"

namespace win16::print {

std::vector<Printer> list_printers() {
  std::vector<Printer> out;
  cups_dest_t* dests = nullptr;
  const CupsApi* api = cups();
  // Without the CUPS library n stays 0, so the loop and the free are both skipped and the list
  // holds the PDF file printer alone.
  int n = api ? api->GetDests2(CUPS_HTTP_DEFAULT, &dests) : 0;
  for (int i = 0; i < n; ++i) {
    Printer p;
    p.name = dests[i].name ? dests[i].name : "";
    p.instance = dests[i].instance ? dests[i].instance : "";
    p.is_default = dests[i].is_default != 0;
    if (p.name.empty()) continue;
    // Inserting at the front puts the default first while the others keep the order CUPS gave
    // them.
    if (p.is_default)
      out.insert(out.begin(), p);
    else
      out.push_back(p);
  }
  if (api) api->FreeDests(n, dests);
  Printer pdf;
  pdf.name = kPdfFile;
  pdf.pdf_file = true;
  // This printer is the default only when CUPS gave no destination; if it gave some but marked
  // none, no entry in the list is marked.
  pdf.is_default = out.empty();
  out.push_back(pdf);
  return out;
}

Paper locale_paper() {
  Paper a4;
  a4.name = "A4";
  // The paper size of LC_PAPER is read through a locale object of its own, so that the
  // program's locale (the "C" locale its formatting relies on) stays as it is.
  locale_t loc = newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return a4;
  // glibc returns these two items as an integer held in the pointer itself, not as a string's
  // address, so the value is cast and never dereferenced.
  auto width = static_cast<int>(reinterpret_cast<intptr_t>(nl_langinfo_l(_NL_PAPER_WIDTH, loc)));
  auto height = static_cast<int>(reinterpret_cast<intptr_t>(nl_langinfo_l(_NL_PAPER_HEIGHT, loc)));
  freelocale(loc);
  // The locale gives whole millimetres, so Letter's 215.9 by 279.4 arrives as 216 by 279; the
  // exact size is stored instead, and 21590 becomes 2550 dots at 300 dpi.
  if (width == 216 && height == 279) {
    Paper letter;
    letter.name = "Letter";
    letter.width = 21590;
    letter.length = 27940;
    return letter;
  }
  return a4;
}

Paper printer_paper(const Printer& printer) {
  Paper paper = locale_paper();
  const CupsApi* api = cups();
  if (printer.pdf_file || !api) return paper;
  cups_dest_t* dest =
      api->GetNamedDest(CUPS_HTTP_DEFAULT, printer.name.c_str(),
                        printer.instance.empty() ? nullptr : printer.instance.c_str());
  if (!dest) return paper;
  cups_dinfo_t* info = api->CopyDestInfo(CUPS_HTTP_DEFAULT, dest);
  cups_size_t size{};
  // The locale's paper is replaced as a whole or not at all: a failed query or a zero dimension
  // keeps it, with its zero margins.
  if (info && api->GetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &size) && size.width > 0 &&
      size.length > 0) {
    paper.name = size.media;
    paper.width = size.width;
    paper.length = size.length;
    paper.left = size.left;
    paper.top = size.top;
    paper.right = size.right;
    paper.bottom = size.bottom;
  }
  if (info) api->FreeDestInfo(info);
  api->FreeDests(1, dest);
  return paper;
}

}  // namespace win16::print
