// Printer device contexts and their jobs: StartDoc, StartPage, EndPage, EndDoc,
// AbortDoc and SetAbortProc.
//
// A printer DC is GDI's device context on a cairo PDF surface, in device units of 300
// dots per inch with device (0,0) at the top left of the printable area. Each document
// is a new PDF surface whose bytes go, through a buffer, into a temporary file: for the
// PDF file printer a hidden file beside the chosen one, renamed over it at EndDoc, so
// that a cancelled or failed job leaves no half file and an existing file is untouched
// until the new one is whole; for a CUPS printer a file in the temporary folder, sent to
// the queue at EndDoc and removed. Pages are written out as they end, so a long job
// holds one page in memory, not the document.
//
// The abort procedure runs after each page and, while cairo writes the PDF (a page, or
// the fonts and cross-reference table at the end), at least every 200 ms, so that the
// program's windows stay painted and its cancel box answers. When it answers 0 the job
// is abandoned at once.
#include <cairo-pdf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "gdi/gdi_internal.h"
#include "kernel/cp1252.h"
#include "print/job.h"

namespace win16::print {
namespace {

constexpr int kDpi = 300;
constexpr size_t kFlushSize = 256 * 1024;
constexpr auto kAbortInterval = std::chrono::milliseconds(200);

std::map<HDC, std::unique_ptr<Job>>& jobs() {
  static std::map<HDC, std::unique_ptr<Job>> j;
  return j;
}

int device_units(int hundredths_mm) {
  // Hundredths of a millimetre to dots: 2540 hundredths to the inch.
  return static_cast<int>((static_cast<long long>(hundredths_mm) * kDpi + 1270) / 2540);
}

void flush_pending(Job& job) {
  if (job.pending.empty() || job.write_error) {
    job.pending.clear();
    return;
  }
  LONG n = static_cast<LONG>(job.pending.size());
  if (_hwrite(job.file, job.pending.data(), n) != n) {
    // The file layer keeps the DOS code of the failure: 39 is a full disk.
    OFSTRUCT of{};
    OpenFile("", &of, OF_PARSE);
    job.write_error = of.nErrCode == 39 ? SP_OUTOFDISK : SP_ERROR;
  }
  job.pending.clear();
}

// Runs the program's abort procedure; false when it says the job is to stop.
bool keep_going(Job& job) {
  job.last_abort_call = std::chrono::steady_clock::now();
  if (!job.abort_proc || job.in_abort_proc) return !job.aborted;
  job.in_abort_proc = true;
  BOOL go = job.abort_proc(job.dc, job.write_error);
  job.in_abort_proc = false;
  if (!go) job.aborted = true;
  return !job.aborted;
}

cairo_status_t write_pdf(void* closure, const unsigned char* data, unsigned int length) {
  Job& job = *static_cast<Job*>(closure);
  if (job.discard) return CAIRO_STATUS_SUCCESS;
  if (job.write_error) return CAIRO_STATUS_WRITE_ERROR;
  job.pending.insert(job.pending.end(), data, data + length);
  if (job.pending.size() >= kFlushSize) flush_pending(job);
  if (job.write_error) return CAIRO_STATUS_WRITE_ERROR;
  if (std::chrono::steady_clock::now() - job.last_abort_call >= kAbortInterval &&
      !keep_going(job)) {
    // Abandoned while cairo writes: what cairo still writes is dropped.
    job.discard = true;
  }
  return CAIRO_STATUS_SUCCESS;
}

// Closes and removes the job's temporary file, and ends the document.
void forget_document(Job& job) {
  if (job.pdf) {
    job.discard = true;
    gdi::set_device_surface(job.dc, job.idle);
    cairo_surface_finish(job.pdf);
    cairo_surface_destroy(job.pdf);
    job.pdf = nullptr;
  }
  if (job.file) {
    _lclose(job.file);
    job.file = 0;
  }
  if (!job.temp_path.empty()) unlink(job.temp_path.c_str());
  job.temp_path.clear();
  job.pending.clear();
  job.in_doc = job.in_page = false;
}

void on_delete(HDC dc) {
  auto it = jobs().find(dc);
  if (it == jobs().end()) return;
  Job& job = *it->second;
  forget_document(job);
  if (job.idle) cairo_surface_destroy(job.idle);
  jobs().erase(it);
}

std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Makes the temporary file: a hidden name beside the PDF file printer's file, or one in
// the temporary folder for a CUPS job. It gets the permissions a new file would get.
bool open_temp(Job& job) {
  std::string pattern;
  if (job.printer.pdf_file) {
    pattern = folder_of(job.target) + "/." + name_of(job.target) + ".XXXXXX";
  } else {
    const char* tmp = getenv("TMPDIR");
    pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/win16-print-XXXXXX";
  }
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back(0);
  int fd = mkstemp(name.data());
  if (fd < 0) return false;
  job.temp_path = name.data();
  if (job.printer.pdf_file) {
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }
  close(fd);
  job.file = _lopen(job.temp_path.c_str(), WRITE | OF_SHARE_EXCLUSIVE);
  if (job.file == HFILE_ERROR) {
    job.file = 0;
    unlink(job.temp_path.c_str());
    job.temp_path.clear();
    return false;
  }
  return true;
}

std::string utf8_of(const std::string& s) {
  return gdi::shows_as_utf8(s.data(), static_cast<int>(s.size())) ? s : text::cp1252_to_utf8(s);
}

bool send_keep_going(void* arg) {
  return keep_going(*static_cast<Job*>(arg));
}

}  // namespace

Job* job_of(HDC dc) {
  auto it = jobs().find(dc);
  return it == jobs().end() ? nullptr : it->second.get();
}

HDC create_printer_dc(const Printer& printer, HWND owner) {
  auto job = std::make_unique<Job>();
  job->printer = printer;
  job->owner = owner;
  job->paper = printer_paper(printer);
  const Paper& p = job->paper;
  gdi::DeviceDesc d;
  d.technology = DT_RASPRINTER;
  d.dpi_x = d.dpi_y = kDpi;
  d.page_width = device_units(p.width);
  d.page_height = device_units(p.length);
  d.offset_x = device_units(p.left);
  d.offset_y = device_units(p.top);
  d.width = d.page_width - d.offset_x - device_units(p.right);
  d.height = d.page_height - d.offset_y - device_units(p.bottom);
  d.bits_pixel = 24;
  d.surface_scale = 72.0 / kDpi;
  d.origin_x = d.offset_x * d.surface_scale;
  d.origin_y = d.offset_y * d.surface_scale;
  d.on_delete = on_delete;
  if (d.width <= 0 || d.height <= 0) return 0;
  job->page_width_pt = p.width * 72.0 / 2540;
  job->page_height_pt = p.length * 72.0 / 2540;
  job->idle = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  HDC dc = gdi::create_device_dc(job->idle, d);
  if (!dc) {
    cairo_surface_destroy(job->idle);
    return 0;
  }
  job->dc = dc;
  jobs()[dc] = std::move(job);
  return dc;
}

}  // namespace win16::print

using namespace win16;
using namespace win16::print;

int SetAbortProc(HDC dc, ABORTPROC proc) {
  Job* job = job_of(dc);
  if (!job) return SP_ERROR;
  job->abort_proc = proc;
  return 1;
}

int StartDoc(HDC dc, const DOCINFO* info) {
  static int next_job = 1;
  Job* job = job_of(dc);
  if (!job || job->in_doc || !info) return SP_ERROR;
  job->title = info->lpszDocName ? info->lpszDocName : "";
  job->aborted = job->discard = false;
  job->write_error = 0;
  job->pages = 0;
  if (job->printer.pdf_file) {
    job->target = info->lpszOutput && *info->lpszOutput
                      ? std::string(info->lpszOutput)
                      : ask_output_file(job->owner, job->title);
    if (job->target.empty()) return SP_ERROR;
  } else if (!cups_accepts(job->printer, nullptr)) {
    return SP_ERROR;
  }
  if (!open_temp(*job)) return SP_ERROR;
  job->pdf = cairo_pdf_surface_create_for_stream(write_pdf, job, job->page_width_pt,
                                                 job->page_height_pt);
  if (cairo_surface_status(job->pdf) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(job->pdf);
    job->pdf = nullptr;
    forget_document(*job);
    return SP_ERROR;
  }
  std::string title = utf8_of(job->title);
  cairo_pdf_surface_set_metadata(job->pdf, CAIRO_PDF_METADATA_TITLE, title.c_str());
  gdi::set_device_surface(dc, job->pdf);
  gdi::begin_device_page(dc);
  job->in_doc = true;
  job->last_abort_call = std::chrono::steady_clock::now();
  return next_job++;
}

int StartPage(HDC dc) {
  Job* job = job_of(dc);
  if (!job || !job->in_doc) return SP_ERROR;
  if (job->aborted) return SP_APPABORT;
  if (job->write_error) return job->write_error;
  job->in_page = true;
  gdi::begin_device_page(dc);
  return 1;
}

int EndPage(HDC dc) {
  Job* job = job_of(dc);
  if (!job || !job->in_doc || !job->in_page) return SP_ERROR;
  if (job->aborted) return SP_APPABORT;
  job->in_page = false;
  gdi::flush_device(dc);
  cairo_surface_show_page(job->pdf);
  gdi::begin_device_page(dc);
  ++job->pages;
  if (job->write_error) return job->write_error;
  if (cairo_surface_status(job->pdf) != CAIRO_STATUS_SUCCESS && !job->aborted) return SP_ERROR;
  if (!keep_going(*job)) return SP_APPABORT;
  return 1;
}

int EndDoc(HDC dc) {
  Job* job = job_of(dc);
  if (!job || !job->in_doc) return SP_ERROR;
  // The abort procedure has the last word: a job cancelled at the last moment, or while
  // the "Print To File" box asked, prints nothing.
  if (job->aborted || !keep_going(*job)) {
    forget_document(*job);
    return 0;
  }
  // A page the program began and did not end is ended, as the driver would.
  if (job->in_page) {
    gdi::flush_device(dc);
    cairo_surface_show_page(job->pdf);
    job->in_page = false;
  }
  gdi::set_device_surface(dc, job->idle);
  cairo_surface_finish(job->pdf);
  cairo_status_t status = cairo_surface_status(job->pdf);
  cairo_surface_destroy(job->pdf);
  job->pdf = nullptr;
  flush_pending(*job);
  if (job->aborted) {
    forget_document(*job);
    return 0;
  }
  int result = job->write_error;
  if (!result && status != CAIRO_STATUS_SUCCESS) result = SP_ERROR;
  if (!result && !Win16FlushFile(job->file)) result = SP_OUTOFDISK;
  if (_lclose(job->file) != 0 && !result) result = SP_ERROR;
  job->file = 0;
  if (!result) {
    if (job->printer.pdf_file) {
      if (rename(job->temp_path.c_str(), job->target.c_str()) == 0)
        job->temp_path.clear();
      else
        result = SP_ERROR;
    } else {
      int id = cups_send(job->printer, job->temp_path, utf8_of(job->title), send_keep_going, job,
                         nullptr);
      if (job->aborted) {
        forget_document(*job);
        return 0;
      }
      if (id <= 0) result = SP_ERROR;
    }
  }
  forget_document(*job);
  return result < 0 ? result : 1;
}

int AbortDoc(HDC dc) {
  Job* job = job_of(dc);
  if (!job || !job->in_doc) return SP_ERROR;
  job->aborted = true;
  forget_document(*job);
  return 1;
}
