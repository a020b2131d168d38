// The fault-injection hooks of win16/testing_files.h.
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "kernel/files_internal.h"
#include "kernel/handles.h"
#include "win16/testing_files.h"

namespace win16::files {
namespace {

std::mutex pending_lock;
Fault pending[4];

// Handles whose faults ClearFileFaults must disarm are found through the handle table.
void clear_all_handles() {
  for (uint32_t h = 1; h < 0xFFFF; ++h) {
    if (FileObject* f = object_of(static_cast<HFILE>(h))) {
      for (Fault& fault : f->faults) fault = Fault{};
    }
  }
}

}  // namespace

void take_pending_faults(FileObject& f) {
  std::lock_guard<std::mutex> g(pending_lock);
  for (int i = 0; i < 4; ++i) {
    if (pending[i].countdown != 0) f.faults[i] = pending[i];
    pending[i] = Fault{};
  }
}

}  // namespace win16::files

namespace win16::testing {

using files::Fault;

bool FailFileCall(HFILE file, FileCall call, unsigned nth, int error_number) {
  files::FileObject* f = files::object_of(file);
  if (!f) return false;
  f->faults[static_cast<unsigned>(call)] = Fault{nth, error_number};
  return true;
}

void FailNextOpenedFile(FileCall call, unsigned nth, int error_number) {
  std::lock_guard<std::mutex> g(files::pending_lock);
  files::pending[static_cast<unsigned>(call)] = Fault{nth, error_number};
}

void ClearFileFaults() {
  {
    std::lock_guard<std::mutex> g(files::pending_lock);
    for (Fault& fault : files::pending) fault = Fault{};
  }
  files::clear_all_handles();
}

int ResizeFileBehindBack(const char* path, off_t size) {
  return truncate(path, size) == 0 ? 0 : errno;
}

long FileDiskReads(HFILE file) {
  files::FileObject* f = files::object_of(file);
  return f ? f->disk_reads : -1;
}

}  // namespace win16::testing
