// A printer device context's job: the PDF it is drawing and where the PDF goes.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <cairo.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "gdi/gdi_internal.h"
#include "print/pdf_writer.h"
#include "print/printers.h"

namespace win16::print {

struct Job {
  HDC dc = 0;
  HWND owner = 0;  // the Print dialog's owner: the owner of the "Print To File" box
  Printer printer;
  Paper paper;
  gdi::DeviceDesc device;  // what the DC tells of the printer
  double page_width_pt = 0, page_height_pt = 0;
  cairo_surface_t* idle = nullptr;  // what the DC draws on outside a document
  ABORTPROC abort_proc = nullptr;

  // The document between StartDoc and EndDoc.
  bool in_doc = false;
  bool in_page = false;
  bool aborted = false;  // the abort procedure said stop, or AbortDoc ran
  int pages = 0;
  std::string title;      // the document name, cp1252
  std::string target;     // the PDF file printer's file
  std::string temp_path;  // the file the PDF is written into
  HFILE file = 0;         // open on temp_path
  std::unique_ptr<PdfDocument> pdf;
  std::unique_ptr<gdi::DeviceSink> sink;    // takes the DC's text, fills and layers for `pdf`
  cairo_surface_t* page_surface = nullptr;  // what cairo draws on, handed over as layers
  std::vector<unsigned char> pending;       // written, not yet in the file
  size_t behind = 0;                        // in the file since its last write-behind
  int write_error = 0;                      // SP_ code of the first failed write, or 0
  bool discard = false;                     // drop what is still written (the job is abandoned)
  bool in_abort_proc = false;
  std::chrono::steady_clock::time_point last_abort_call;
};

// The job of a printer DC, or nullptr when the DC is not a printer's.
Job* job_of(HDC dc);

// The "Print To File" dialog: asks for the PDF file of a document, starting from a
// name made of the document's name in the folder of the last file. Empty when the user
// cancelled (and `cancelled` is then set) or the box could not be shown.
std::string ask_output_file(HWND owner, const std::string& document, bool* cancelled);

// The box's reading of its name field: the path a text typed there stands for, blanks
// around it dropped; "~" is the home folder and "~/..." a name in it; an absolute name
// stays as it is; any other name is taken in `folder`. Empty for a blank text.
std::string output_path_of(const std::string& text, const std::string& folder,
                           const std::string& home);
// The folder part of a path ("/" for "/x", "." when it has none).
std::string parent_of(const std::string& path);

}  // namespace win16::print
