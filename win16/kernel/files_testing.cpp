// The fault-injection hooks of win16/testing_files.h.
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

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

// The armed system-call fault. Relaxed atomics: the program's thread makes the calls,
// the test's thread arms and reads between its steps, in lockstep.
std::atomic<unsigned long> calls{0}, fired{0};
std::atomic<unsigned long> fault_at{0};  // 0: none
std::atomic<int> fault_errno{0};
std::atomic<bool> fault_persistent{false};

// 0 to go on, an errno to fail with, or kShort for a transfer cut short.
int next_call() {
  unsigned long n = ++calls;
  unsigned long at = fault_at.load();
  if (at == 0 || n < at || (n > at && !fault_persistent.load())) return 0;
  ++fired;
  return fault_errno.load();
}

int hit(int e) {
  errno = e;
  return -1;
}

std::atomic<bool> recording{false};
std::mutex record_lock;
std::vector<testing::SystemCallRecord> record;

std::string path_of_fd(int fd) {
  char link[64], target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

// Notes a call on fd (or on the path `from`) that returned r, when a test records. The
// call's errno is kept for its caller.
// A write that goes on where the last recorded one ended, in the same file, joins its
// entry.
off_t last_write_end = -1;

void note(const char* call, int fd, const char* from, const char* to, long r, off_t offset = -1) {
  if (!recording.load(std::memory_order_relaxed)) return;
  int saved = errno;
  int error_number = r < 0 ? saved : 0;
  std::string path = from ? from : path_of_fd(fd);
  std::lock_guard<std::mutex> g(record_lock);
  bool write = std::strcmp(call, "write") == 0;
  bool run_of_writes = write && !record.empty() && record.back().call == call && record.back().path == path &&
                       record.back().error_number == 0 && error_number == 0 && offset == last_write_end;
  if (!run_of_writes) record.push_back({call, std::move(path), to ? to : "", error_number});
  last_write_end = write && r >= 0 ? offset + r : -1;
  errno = saved;
}

}  // namespace

int sys_open(const char* path, int flags, mode_t mode) {
  for (;;) {
    int e = next_call();
    if (e > 0 && e != EINTR) return hit(e);
    int fd = e == EINTR ? hit(EINTR) : open(path, flags, mode);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

int sys_fstat(int fd, struct stat* st) {
  for (;;) {
    int e = next_call();
    int r = e > 0 ? hit(e) : fstat(fd, st);
    if (r == 0 || errno != EINTR) return r;
  }
}

int sys_flock(int fd, int operation) {
  for (;;) {
    int e = next_call();
    int r = e > 0 ? hit(e) : flock(fd, operation);
    if (r == 0 || errno != EINTR) return r;
  }
}

int sys_ofd_lock(int fd, int command, struct flock* lock) {
  for (;;) {
    int e = next_call();
    int r = e > 0 ? hit(e) : fcntl(fd, command, lock);
    if (r != -1 || errno != EINTR) return r;
  }
}

// Reads and writes are retried after EINTR by their callers, which loop until all is moved.
ssize_t sys_pread(int fd, void* out, size_t count, off_t offset) {
  int e = next_call();
  if (e > 0) return hit(e);
  if (e == testing::kShort && count > 1) count /= 2;
  return pread(fd, out, count, offset);
}

ssize_t sys_pwrite(int fd, const void* in, size_t count, off_t offset) {
  int e = next_call();
  if (e > 0) return hit(e);
  if (e == testing::kShort && count > 1) count /= 2;
  ssize_t r = pwrite(fd, in, count, offset);
  note("write", fd, nullptr, nullptr, r, offset);
  return r;
}

int sys_fdatasync(int fd) {
  for (;;) {
    int e = next_call();
    int r = e > 0 ? hit(e) : fdatasync(fd);
    note("fdatasync", fd, nullptr, nullptr, r);
    if (r == 0 || errno != EINTR) return r;
  }
}

int sys_fsync(int fd) {
  for (;;) {
    int e = next_call();
    int r = e > 0 ? hit(e) : fsync(fd);
    note("fsync", fd, nullptr, nullptr, r);
    if (r == 0 || errno != EINTR) return r;
  }
}

int sys_rename(const char* from, const char* to) {
  int e = next_call();
  int r = e > 0 ? hit(e) : rename(from, to);
  note("rename", -1, from, to, r);
  return r;
}

int sys_close(int fd) {
  int e = next_call();
  if (e > 0) {
    // The descriptor goes all the same, as with a real failing close().
    close(fd);
    return hit(e);
  }
  return close(fd);
}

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

void FailSystemCall(unsigned nth, int error_number, bool persistent) {
  files::fault_at = 0;
  files::calls = 0;
  files::fired = 0;
  files::fault_errno = error_number;
  files::fault_persistent = persistent && error_number != EINTR;
  files::fault_at = nth;
}

void ClearSystemFaults() {
  files::fault_at = 0;
  files::calls = 0;
  files::fired = 0;
}

void RecordSystemCalls(bool on) {
  std::lock_guard<std::mutex> g(files::record_lock);
  files::record.clear();
  files::recording = on;
}

std::vector<SystemCallRecord> TakeSystemCallRecord() {
  std::lock_guard<std::mutex> g(files::record_lock);
  return std::exchange(files::record, {});
}

unsigned long SystemCallsCounted() { return files::calls.load(); }
unsigned long SystemFaultsFired() { return files::fired.load(); }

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
