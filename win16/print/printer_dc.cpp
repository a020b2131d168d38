// Printer device contexts and their jobs: StartDoc, StartPage, EndPage, EndDoc,
// AbortDoc and SetAbortProc.
//
// A printer DC is GDI's device context for a PDF document of our own (pdf_writer.h), in
// device units of 300 dots per inch with device (0,0) at the top left of the printable
// area. The document takes text and plain fills from GDI as they are drawn; what else is
// drawn goes through cairo onto a recording surface and is placed as an image at the
// printer's resolution, as a raster printer would print it. (cairo's own PDF surface
// spends about a third of a microsecond on each glyph: a long hex dump took minutes.)
// The document's bytes go, through a buffer, into a temporary file: for the
// PDF file printer a hidden file beside the chosen one, renamed over it at EndDoc, so
// that a cancelled or failed job leaves no half file and an existing file is untouched
// until the new one is whole; for a CUPS printer a file in the temporary folder, sent to
// the queue at EndDoc and removed. Pages are written out as they end, so a long job
// holds one page in memory, not the document. A job that was killed leaves its temporary
// file behind; the next job into the same folder removes it.
//
// The abort procedure runs after each page and, while the PDF is written (a page, or
// the fonts and cross-reference table at the end), at least every 200 ms, so that the
// program's windows stay painted and its cancel box answers. When it answers 0 the job
// is abandoned at once.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "gdi/gdi_internal.h"
#include "kernel/cp1252.h"
#include "kernel/files_internal.h"
#include "print/job.h"

namespace win16::print {
namespace {

constexpr int kDpi = 300;
constexpr size_t kFlushSize = 256 * 1024;
constexpr size_t kWriteBehind = 1024 * 1024;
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
  bool written = _hwrite(job.file, job.pending.data(), n) == n;
  // The disk takes the document while the job goes on, so that the flush before it is
  // put in place, at the end, waits for the last megabyte only.
  job.behind += static_cast<size_t>(n);
  if (written && job.behind >= kWriteBehind) {
    Win16WriteBehind(job.file);
    job.behind = 0;
  }
  if (!written) {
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

// Takes the document's bytes: false once they can no longer go anywhere.
bool write_pdf(Job& job, const void* data, size_t length) {
  if (job.discard || job.write_error) return false;
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  job.pending.insert(job.pending.end(), bytes, bytes + length);
  if (job.pending.size() >= kFlushSize) flush_pending(job);
  if (job.write_error) return false;
  if (std::chrono::steady_clock::now() - job.last_abort_call >= kAbortInterval &&
      !keep_going(job)) {
    // Abandoned while the document is written: nothing more is written.
    job.discard = true;
    return false;
  }
  return true;
}

cairo_surface_t* new_page_surface() {
  return cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
}

// GDI's drawing on the page, handed to the job's document.
struct PageSink : gdi::DeviceSink {
  Job* job;
  explicit PageSink(Job* j) : job(j) {}
  bool accepts(cairo_scaled_font_t* font) override { return job->pdf && job->pdf->accepts(font); }
  void bytes(const gdi::RealizedFont& font, uint32_t rgb, const std::vector<RECT>* clip, int x,
             int baseline, const char* s, int n, const RECT& ink, const RECT* under) override {
    if (job->pdf) job->pdf->bytes(font, rgb, clip, x, baseline, s, n, ink, under);
  }
  void glyphs(cairo_scaled_font_t* font, uint32_t rgb, const std::vector<RECT>* clip, int baseline,
              const gdi::SinkGlyph* g, size_t n, const RECT& ink) override {
    if (job->pdf) job->pdf->glyphs(font, rgb, clip, baseline, g, n, ink);
  }
  void line(const gdi::RealizedFont& font, const gdi::SinkLine& line, const char* s,
            int n) override {
    if (job->pdf) job->pdf->line(font, line, s, n);
  }
  void fill(const RECT& r, uint32_t rgb, const std::vector<RECT>* clip, bool background) override {
    if (job->pdf) job->pdf->fill(r, rgb, clip, background);
  }
  // What cairo drew, as pixels of the printable area, one for each device unit.
  cairo_surface_t* layer(cairo_surface_t* drawn) override {
    double x, y, w, h;
    cairo_recording_surface_ink_extents(drawn, &x, &y, &w, &h);
    const gdi::DeviceDesc& d = job->device;
    double s = d.surface_scale;
    int left = std::max(0, static_cast<int>(std::floor((x - d.origin_x) / s)));
    int top = std::max(0, static_cast<int>(std::floor((y - d.origin_y) / s)));
    int right = std::min(d.width, static_cast<int>(std::ceil((x + w - d.origin_x) / s)));
    int bottom = std::min(d.height, static_cast<int>(std::ceil((y + h - d.origin_y) / s)));
    if (job->pdf && w > 0 && h > 0 && right > left && bottom > top) {
      cairo_surface_t* img =
          cairo_image_surface_create(CAIRO_FORMAT_ARGB32, right - left, bottom - top);
      cairo_t* cr = cairo_create(img);
      cairo_scale(cr, 1 / s, 1 / s);
      cairo_translate(cr, -(d.origin_x + left * s), -(d.origin_y + top * s));
      cairo_set_source_surface(cr, drawn, 0, 0);
      cairo_paint(cr);
      cairo_destroy(cr);
      cairo_surface_flush(img);
      job->pdf->image(left, top, right - left, bottom - top, cairo_image_surface_get_data(img),
                      cairo_image_surface_get_stride(img));
      cairo_surface_destroy(img);
    }
    cairo_surface_destroy(job->page_surface);
    job->page_surface = new_page_surface();
    return cairo_surface_reference(job->page_surface);
  }
};

// Closes and removes the job's temporary file, and ends the document.
void forget_document(Job& job) {
  if (job.pdf) {
    job.discard = true;
    gdi::set_device_sink(job.dc, nullptr);
    gdi::set_device_surface(job.dc, job.idle);
    job.pdf.reset();
  }
  if (job.page_surface) {
    cairo_surface_destroy(job.page_surface);
    job.page_surface = nullptr;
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

// A job's temporary file is named "<lead>.<pid>.XXXXXX.printing": the lead is the PDF
// file's name after a dot (".report.pdf"), or "win16-print" in the temporary folder, the
// pid is the writing process's, XXXXXX mkstemp's six letters and digits. A job killed
// before its end leaves the file; the next job into the same folder removes the files
// of that naming whose writer is gone (remove_dead_temps).
constexpr char kTempEnd[] = ".printing";

std::string temp_folder(const Job& job) {
  if (job.printer.pdf_file) return folder_of(job.target);
  const char* tmp = getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

// The name part is cut to 200 bytes, at a character's start, so that the whole name
// stays within a file name's 255 bytes.
std::string temp_lead(const Job& job) {
  if (!job.printer.pdf_file) return "win16-print";
  std::string name = name_of(job.target);
  if (name.size() > 200) {
    size_t cut = 200;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return "." + name;
}

// The process id in a temporary name of ours, or 0 for any other name.
long temp_writer(const char* entry) {
  size_t n = std::strlen(entry), end = sizeof kTempEnd - 1;
  if (n < end + 9 || std::strcmp(entry + n - end, kTempEnd) != 0) return 0;
  const char* letters = entry + n - end - 6;
  for (int i = 0; i < 6; ++i)
    if (!std::isalnum(static_cast<unsigned char>(letters[i]))) return 0;
  if (letters[-1] != '.') return 0;
  const char* digits_end = letters - 1;
  const char* p = digits_end;
  while (p > entry && std::isdigit(static_cast<unsigned char>(p[-1]))) --p;
  if (p == digits_end || digits_end - p > 10 || p - entry < 2 || p[-1] != '.') return 0;
  return std::strtol(p, nullptr, 10);
}

// True when nobody holds a lock of either kind that the layer's files take on the open
// file (a job holds both from the moment it opens its file until it closes it, just
// before the rename or the hand-over to CUPS).
bool unlocked(int fd) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  if (fcntl(fd, F_OFD_GETLK, &fl) != 0 || fl.l_type != F_UNLCK) return false;
  return flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// Removes the temporary files of killed jobs from the folder: plain files of this user's
// with our naming, whose writing process is gone (not this one, whose own jobs are alive)
// and on which no lock is held. Both tests are needed: a writer in another process
// namespace or on another machine sharing the folder has a process id that means nothing
// here but holds its lock, and a writer of this machine has no lock in the moment
// between making its file and opening it. Anything else is left alone.
void remove_dead_temps(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (dirent* e = readdir(dir)) {
    long pid = temp_writer(e->d_name);
    if (pid <= 0 || pid > INT_MAX || pid == getpid()) continue;
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    int fd =
        openat(dirfd(dir), e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat open_file {
    }, named{};
    if (fstat(fd, &open_file) == 0 && S_ISREG(open_file.st_mode) && open_file.st_uid == geteuid() &&
        unlocked(fd) && fstatat(dirfd(dir), e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == open_file.st_dev && named.st_ino == open_file.st_ino)
      unlinkat(dirfd(dir), e->d_name, 0);
    close(fd);
  }
  closedir(dir);
}

// Makes the temporary file: a hidden name beside the PDF file printer's file, or one in
// the temporary folder for a CUPS job. It gets the permissions a new file would get.
bool open_temp(Job& job) {
  std::string folder = temp_folder(job);
  remove_dead_temps(folder);
  std::string pattern =
      folder + "/" + temp_lead(job) + "." + std::to_string(getpid()) + ".XXXXXX" + kTempEnd;
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back(0);
  int fd = mkstemps(name.data(), sizeof kTempEnd - 1);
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
  job->device = d;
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
  job->behind = 0;
  if (job->printer.pdf_file) {
    bool cancelled = false;
    job->target = info->lpszOutput && *info->lpszOutput
                      ? std::string(info->lpszOutput)
                      : ask_output_file(job->owner, job->title, &cancelled);
    // The user who cancels the file's box has changed their mind: that is no failure.
    if (job->target.empty()) return cancelled ? SP_USERABORT : SP_ERROR;
  } else if (!cups_accepts(job->printer, nullptr)) {
    return SP_ERROR;
  }
  if (!open_temp(*job)) return SP_ERROR;
  PdfPageGeometry geometry;
  geometry.width_pt = job->page_width_pt;
  geometry.height_pt = job->page_height_pt;
  geometry.dpi = kDpi;
  geometry.offset_x = job->device.offset_x;
  geometry.offset_y = job->device.offset_y;
  geometry.width = job->device.width;
  geometry.height = job->device.height;
  job->pdf = std::make_unique<PdfDocument>(
      [job](const void* data, size_t size) { return write_pdf(*job, data, size); }, geometry,
      text::to_utf8(job->title));
  if (!job->sink) job->sink = std::make_unique<PageSink>(job);
  job->page_surface = new_page_surface();
  gdi::set_device_surface(dc, job->page_surface);
  gdi::set_device_sink(dc, job->sink.get());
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
  return 1;
}

int EndPage(HDC dc) {
  Job* job = job_of(dc);
  if (!job || !job->in_doc || !job->in_page) return SP_ERROR;
  if (job->aborted) return SP_APPABORT;
  job->in_page = false;
  gdi::flush_device(dc);
  bool written = job->pdf->end_page();
  ++job->pages;
  if (job->write_error) return job->write_error;
  if (!written && !job->aborted) return SP_ERROR;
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
    job->pdf->end_page();
    job->in_page = false;
  }
  bool whole = job->pdf->finish();
  gdi::set_device_sink(dc, nullptr);
  gdi::set_device_surface(dc, job->idle);
  job->pdf.reset();
  flush_pending(*job);
  if (job->aborted) {
    forget_document(*job);
    return 0;
  }
  int result = job->write_error;
  if (!result && !whole) result = SP_ERROR;
  if (!result && !Win16FlushFile(job->file)) result = SP_OUTOFDISK;
  if (_lclose(job->file) != 0 && !result) result = SP_ERROR;
  job->file = 0;
  if (!result) {
    if (job->printer.pdf_file) {
      if (files::sys_rename(job->temp_path.c_str(), job->target.c_str()) == 0)
        job->temp_path.clear();
      else
        result = SP_ERROR;
    } else {
      int id = cups_send(job->printer, job->temp_path, text::to_utf8(job->title), send_keep_going,
                         job, nullptr);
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
