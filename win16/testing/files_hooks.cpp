// Test hooks of the file functions and the settings store (win16/testing_files.h):
// faults armed on a handle, on the next file opened and in the system calls, and what
// the tests count.
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <utility>
#include <vector>

#include "kernel/call_faults.h"
#include "kernel/files_internal.h"
#include "win16/testing_files.h"

namespace win16::testing {

using files::Fault;

namespace {

void arm(CallFaults& faults, unsigned nth, int error_number, bool persistent) {
  faults.at = 0;
  faults.calls = 0;
  faults.fired = 0;
  faults.error_number = error_number;
  // Calls that a signal interrupts are retried, so a persistent EINTR would never end.
  faults.persistent = persistent && error_number != EINTR;
  faults.at = nth;
}

}  // namespace

bool FailFileCall(HFILE file, FileCall call, unsigned nth, int error_number) {
  files::FileObject* f = files::object_of(file);
  if (!f) return false;
  f->faults[static_cast<unsigned>(call)] = Fault{nth, error_number};
  return true;
}

void FailNextOpenedFile(FileCall call, unsigned nth, int error_number) {
  std::lock_guard<std::mutex> g(files::pending_faults_lock);
  files::pending_faults[static_cast<unsigned>(call)] = Fault{nth, error_number};
}

void ClearFileFaults() {
  {
    std::lock_guard<std::mutex> g(files::pending_faults_lock);
    for (Fault& fault : files::pending_faults) fault = Fault{};
  }
  // The handles whose faults must go are found through the handle table.
  for (uint32_t h = 1; h < 0xFFFF; ++h) {
    if (files::FileObject* f = files::object_of(static_cast<HFILE>(h))) {
      for (Fault& fault : f->faults) fault = Fault{};
    }
  }
}

int ResizeFileBehindBack(const char* path, off_t size) {
  return truncate(path, size) == 0 ? 0 : errno;
}

void FailSystemCall(unsigned nth, int error_number, bool persistent) {
  arm(file_call_faults, nth, error_number, persistent);
}

void ClearSystemFaults() {
  file_call_faults.at = 0;
  file_call_faults.calls = 0;
  file_call_faults.fired = 0;
}

void RecordSystemCalls(bool on) {
  std::lock_guard<std::mutex> g(files::call_record_lock);
  files::call_record.clear();
  files::call_recording = on;
}

std::vector<SystemCallRecord> TakeSystemCallRecord() {
  std::lock_guard<std::mutex> g(files::call_record_lock);
  std::vector<SystemCallRecord> out;
  for (files::RecordedCall& c : std::exchange(files::call_record, {}))
    out.push_back({std::move(c.call), std::move(c.path), std::move(c.to), c.error_number});
  return out;
}

unsigned long SystemCallsCounted() {
  return file_call_faults.calls.load();
}
unsigned long SystemFaultsFired() {
  return file_call_faults.fired.load();
}

void FailSettingsCall(unsigned nth, int error_number, bool persistent) {
  arm(settings_call_faults, nth, error_number, persistent);
}

unsigned long SettingsCallsCounted() {
  return settings_call_faults.calls.load();
}
unsigned long SettingsFaultsFired() {
  return settings_call_faults.fired.load();
}

int OpenFileHandles() {
  int n = 0;
  for (uint32_t h = 1; h < 0xFFFF; ++h)
    if (files::object_of(static_cast<HFILE>(h))) ++n;
  return n;
}

long FileDiskReads(HFILE file) {
  files::FileObject* f = files::object_of(file);
  return f ? f->disk_reads : -1;
}

}  // namespace win16::testing
