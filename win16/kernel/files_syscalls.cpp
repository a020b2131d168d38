// The system calls under the file functions, each of which a test may make fail
// (win16/testing_files.h; the hooks that arm the faults are built into the tests only).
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

#include "kernel/call_faults.h"
#include "kernel/files_internal.h"
#include "kernel/handles.h"
#include "win16/testing_files.h"

namespace win16 {
CallFaults file_call_faults;
}

namespace win16::files {

std::mutex pending_faults_lock;
Fault pending_faults[4];

std::atomic<bool> call_recording{false};
std::mutex call_record_lock;
std::vector<RecordedCall> call_record;

namespace {

// 0 to go on, an errno to fail with, or kShort for a transfer cut short.
int next_call() {
  return file_call_faults.next();
}

int hit(int e) {
  errno = e;
  return -1;
}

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
  if (!call_recording.load(std::memory_order_relaxed)) return;
  int saved = errno;
  int error_number = r < 0 ? saved : 0;
  std::string path = from ? from : path_of_fd(fd);
  std::lock_guard<std::mutex> g(call_record_lock);
  bool write = std::strcmp(call, "write") == 0;
  bool run_of_writes = write && !call_record.empty() && call_record.back().call == call &&
                       call_record.back().path == path && call_record.back().error_number == 0 &&
                       error_number == 0 && offset == last_write_end;
  if (!run_of_writes) call_record.push_back({call, std::move(path), to ? to : "", error_number});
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
  std::lock_guard<std::mutex> g(pending_faults_lock);
  for (int i = 0; i < 4; ++i) {
    if (pending_faults[i].countdown != 0) f.faults[i] = pending_faults[i];
    pending_faults[i] = Fault{};
  }
}

}  // namespace win16::files
