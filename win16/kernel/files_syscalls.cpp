// The system calls under the file functions, each of which a test may make fail
// (win16/testing_files.h; the hooks that arm the faults are built into the tests only).
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>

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

namespace {

// 0 to go on, an errno to fail with, or kShort for a transfer cut short.
int next_call() { return file_call_faults.next(); }

int hit(int e) {
  errno = e;
  return -1;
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
  return pwrite(fd, in, count, offset);
}

int sys_fdatasync(int fd) {
  for (;;) {
    int e = next_call();
    int r = e > 0 ? hit(e) : fdatasync(fd);
    if (r == 0 || errno != EINTR) return r;
  }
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
