// Spooling to CUPS: a finished PDF becomes a job of the destination's queue.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "print/cups_lib.h"
#include "print/printers.h"

namespace win16::print {
namespace {

// An empty instance is passed as null, which asks CUPS for the primary one. The caller owns the
// result and releases it with FreeDests(1, dest).
cups_dest_t* named_dest(const CupsApi* api, const Printer& printer) {
  return api->GetNamedDest(CUPS_HTTP_DEFAULT, printer.name.c_str(),
                           printer.instance.empty() ? nullptr : printer.instance.c_str());
}

void tell(std::string* why, const std::string& text) {
  if (why) *why = text;
}

}  // namespace

bool cups_accepts(const Printer& printer, std::string* why) {
  const CupsApi* api = cups();
  if (!api) {
    tell(why, kNoCups);
    return false;
  }
  cups_dest_t* dest = named_dest(api, printer);
  if (!dest) {
    tell(why, api->LastErrorString());
    return false;
  }
  // A destination without this option counts as accepting; only the exact text "false" refuses.
  // The value belongs to dest, so it is compared before dest is freed.
  const char* accepting =
      api->GetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  bool ok = !accepting || strcmp(accepting, "false") != 0;
  if (!ok) tell(why, "The printer does not accept jobs.");
  api->FreeDests(1, dest);
  return ok;
}

int cups_send(const Printer& printer, const std::string& pdf_path, const std::string& title,
              bool (*keep_going)(void*), void* arg, std::string* why) {
  const CupsApi* api = cups();
  if (!api) {
    tell(why, kNoCups);
    return 0;
  }
  cups_dest_t* dest = named_dest(api, printer);
  if (!dest) {
    tell(why, api->LastErrorString());
    return 0;
  }
  cups_dinfo_t* info = api->CopyDestInfo(CUPS_HTTP_DEFAULT, dest);
  int job_id = 0;
  int fd = open(pdf_path.c_str(), O_RDONLY | O_CLOEXEC);
  // The tests run left to right, so no job is created on the server unless the file is open and
  // the destination's details are known.
  bool ok = fd >= 0 && info &&
            api->CreateDestJob(CUPS_HTTP_DEFAULT, dest, info, &job_id, title.c_str(), 0, nullptr) <=
                IPP_STATUS_OK_CONFLICTING &&
            job_id > 0;
  bool cancelled = false;
  if (ok) {
    ok = api->StartDestDocument(CUPS_HTTP_DEFAULT, dest, info, job_id, title.c_str(),
                                CUPS_FORMAT_PDF, 0, nullptr, 1) == HTTP_STATUS_CONTINUE;
    static char buffer[64 * 1024];
    while (ok) {
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n == 0) break;
      if (n < 0 || api->WriteRequestData(CUPS_HTTP_DEFAULT, buffer, static_cast<size_t>(n)) !=
                       HTTP_STATUS_CONTINUE) {
        ok = false;
        break;
      }
      // The callback runs after each piece, the last included: a file of 150 KiB, read as 64, 64
      // and 22, asks three times. A cancel leaves ok true, so it sets no error text.
      if (keep_going && !keep_going(arg)) {
        cancelled = true;
        break;
      }
    }
    // The document is ended even after a failure, so that the connection is left clean.
    ipp_status_t finished = api->FinishDestDocument(CUPS_HTTP_DEFAULT, dest, info);
    if (finished > IPP_STATUS_OK_CONFLICTING) ok = false;
    // The job already exists in the queue by now, so a stopped or failed transfer has to cancel it
    // there, or a partial document could be left to print.
    if (cancelled || !ok) api->CancelDestJob(CUPS_HTTP_DEFAULT, dest, job_id);
  }
  if (!ok) tell(why, api->LastErrorString());
  if (fd >= 0) close(fd);
  if (info) api->FreeDestInfo(info);
  api->FreeDests(1, dest);
  // A cancelled job returns 0 just as a failure does; the caller tells them apart by its own
  // state, as EndDoc does with job->aborted.
  return ok && !cancelled ? job_id : 0;
}

}  // namespace win16::print
