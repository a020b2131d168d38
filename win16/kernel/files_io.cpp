// Seeking, reading, writing and syncing open file handles, with the read window.
//
// Each handle keeps its own position and uses pread/pwrite, so the descriptor's offset
// never matters. Small reads are served from one page-aligned window of the file, of
// 4 KiB after a jump and growing to 64 KiB while the reads run on (a scan through the
// file in small pieces then costs few reads; a jump to one piece needs only its page). The
// window is trusted only while fstat() shows the same size and change times as when it
// was filled (or last written through this handle), so bytes another program removed or
// changed are not served. The check is a system call, dearer than the copy itself, so a
// scan does not make it for every piece: a read that starts inside the previous one or
// right after it (a search's overlapping windows, a record after record) runs on without
// it, as one large read would, until the window must be filled again. A read anywhere
// else, a read after the task has waited for input, and every fill check again.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include "kernel/files_internal.h"
#include "win16/files.h"
#include "win16/testing_files.h"

namespace win16::files {
namespace {

using testing::FileCall;

bool same_state(const struct stat& a, const struct stat& b) {
  return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
         a.st_ctim.tv_nsec == b.st_ctim.tv_nsec && a.st_ino == b.st_ino;
}

int64_t fail(UINT code) {
  set_last_error(code);
  return -1;
}

// Reads up to count bytes at offset, as few calls as the kernel allows; -1 on error.
int64_t pread_full(FileObject& f, unsigned char* out, size_t count, int64_t offset) {
  size_t done = 0;
  while (done < count) {
    ++f.disk_reads;
    ssize_t n = sys_pread(f.fd, out + done, count - done, offset + static_cast<int64_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

bool fill_window(FileObject& f, int64_t position, const struct stat& st) {
  if (!f.window) f.window = std::make_unique<unsigned char[]>(kWindowSize);
  bool runs_on = f.window_valid && f.window_length == f.window_fill &&
                 position == f.window_base + static_cast<int64_t>(f.window_length);
  f.window_fill = runs_on ? std::min(f.window_fill * 2, kWindowSize) : kWindowPage;
  f.window_valid = false;
  int64_t base = position & ~static_cast<int64_t>(kWindowPage - 1);
  int64_t n = pread_full(f, f.window.get(), f.window_fill, base);
  if (n < 0) return false;
  f.window_base = base;
  f.window_length = static_cast<size_t>(n);
  f.window_valid = true;
  f.seen = st;
  return true;
}

int64_t read_bytes(FileObject& f, unsigned char* out, int64_t count) {
  if (!f.readable) return fail(kAccessDenied);
  if (fault_fires(f, static_cast<unsigned>(FileCall::Read)))
    return fail(dos_error(errno, Op::Read));
  if (count == 0) {
    set_last_error(kNoError);
    return 0;
  }
  int64_t done = 0;
  int64_t start = f.position;
  if (count >= static_cast<int64_t>(kWindowSize)) {
    f.last_start = f.last_end = -1;
    done = pread_full(f, out, static_cast<size_t>(count), f.position);
    if (done < 0) return fail(dos_error(errno, Op::Read));
  } else {
    struct stat st;
    bool checked = false;
    int64_t size = static_cast<int64_t>(f.seen.st_size);
    // Asks the file how it stands now; a window that no longer matches it is dropped.
    auto check = [&]() {
      if (sys_fstat(f.fd, &st) != 0) return false;
      if (f.window_valid && !same_state(f.seen, st)) f.window_valid = false;
      size = static_cast<int64_t>(st.st_size);
      checked = true;
      return true;
    };
    bool runs_on = f.window_valid && f.last_wait == task_waits() && start >= f.last_start &&
                   start <= f.last_end;
    if (!runs_on && !check()) return fail(dos_error(errno, Op::Read));
    while (done < count) {
      int64_t at = f.position + done;
      if (at >= size) break;
      bool covered = f.window_valid && at >= f.window_base &&
                     at < f.window_base + static_cast<int64_t>(f.window_length);
      if (!covered) {
        if (!checked && !check()) return fail(dos_error(errno, Op::Read));
        if (at >= size) break;
        if (!fill_window(f, at, st)) return fail(dos_error(errno, Op::Read));
        // The file is shorter than fstat() said a moment ago: nothing more to read.
        if (at >= f.window_base + static_cast<int64_t>(f.window_length)) break;
      }
      int64_t available = f.window_base + static_cast<int64_t>(f.window_length) - at;
      int64_t take = std::min({available, count - done, size - at});
      std::memcpy(out + done, f.window.get() + (at - f.window_base), static_cast<size_t>(take));
      done += take;
    }
    f.last_start = start;
    f.last_end = start + done;
    f.last_wait = task_waits();
  }
  f.position += done;
  // A read that stops at the end of the file before the count leaves "end of file", so
  // that a caller who takes the short read for a failure can tell why.
  set_last_error(done < count ? kHandleEof : kNoError);
  return done;
}

// Brings the window in line with bytes just written at [start, start + count).
void update_window(FileObject& f, const unsigned char* in, int64_t start, int64_t count) {
  if (!f.window_valid) return;
  int64_t ws = f.window_base;
  int64_t we = ws + static_cast<int64_t>(f.window_length);
  int64_t cap = ws + static_cast<int64_t>(kWindowSize);
  int64_t s = std::max(start, ws);
  int64_t e = std::min(start + count, cap);
  if (s >= e) return;
  // Bytes that continue the window's data are added to it; a write further on leaves a
  // gap of zeros that the window does not hold, which is fine: it still holds
  // [ws, we) exactly, and a read beyond it fills the window again.
  if (s > we) return;
  std::memcpy(f.window.get() + (s - ws), in + (s - start), static_cast<size_t>(e - s));
  if (e > we) f.window_length = static_cast<size_t>(e - ws);
}

int64_t write_bytes(FileObject& f, const unsigned char* in, int64_t count) {
  if (!f.writable) return fail(kAccessDenied);
  if (fault_fires(f, static_cast<unsigned>(FileCall::Write)))
    return fail(dos_error(errno, Op::Write));
  if (count == 0) {
    set_last_error(kNoError);
    return 0;
  }
  int64_t done = 0;
  while (done < count) {
    ssize_t n = sys_pwrite(f.fd, in + done, static_cast<size_t>(count - done), f.position + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int e = n == 0 ? ENOSPC : errno;
      // Part of the data may be in the file now; the window no longer knows the file.
      f.window_valid = false;
      return fail(dos_error(e, Op::Write));
    }
    done += n;
  }
  update_window(f, in, f.position, count);
  struct stat st;
  if (sys_fstat(f.fd, &st) == 0)
    f.seen = st;
  else
    f.window_valid = false;
  f.position += count;
  set_last_error(kNoError);
  return count;
}

std::atomic<uint64_t> g_task_waits{0};

}  // namespace

void note_task_wait() {
  g_task_waits.fetch_add(1, std::memory_order_relaxed);
}
uint64_t task_waits() {
  return g_task_waits.load(std::memory_order_relaxed);
}

bool fault_fires(FileObject& f, unsigned call) {
  Fault& fault = f.faults[call];
  if (fault.countdown == 0 || --fault.countdown != 0) return false;
  errno = fault.error_number;
  return true;
}

}  // namespace win16::files

using namespace win16::files;

LONG _llseek(HFILE file, LONG offset, int origin) {
  FileObject* f = object_of(file);
  if (!f) return static_cast<LONG>(fail(kInvalidHandle));
  if (fault_fires(*f, static_cast<unsigned>(win16::testing::FileCall::Seek)))
    return static_cast<LONG>(fail(dos_error(errno, Op::Seek)));
  int64_t base;
  switch (origin) {
    case 0:
      base = 0;
      break;
    case 1:
      base = f->position;
      break;
    case 2: {
      struct stat st;
      if (sys_fstat(f->fd, &st) != 0) return static_cast<LONG>(fail(dos_error(errno, Op::Seek)));
      base = st.st_size;
      break;
    }
    default:
      return static_cast<LONG>(fail(kInvalidFunction));
  }
  int64_t target = base + offset;
  if (target < 0) return static_cast<LONG>(fail(kNegativeSeek));
  if (target > INT32_MAX) return static_cast<LONG>(fail(kSeekError));
  f->position = target;
  set_last_error(kNoError);
  return static_cast<LONG>(target);
}

UINT _lread(HFILE file, void* buffer, UINT count) {
  FileObject* f = object_of(file);
  if (!f) return static_cast<UINT>(fail(kInvalidHandle));
  return static_cast<UINT>(read_bytes(*f, static_cast<unsigned char*>(buffer), count));
}

LONG _hread(HFILE file, void* buffer, LONG count) {
  FileObject* f = object_of(file);
  if (!f) return static_cast<LONG>(fail(kInvalidHandle));
  if (count < 0) return static_cast<LONG>(fail(kInvalidFunction));
  return static_cast<LONG>(read_bytes(*f, static_cast<unsigned char*>(buffer), count));
}

UINT _lwrite(HFILE file, const void* buffer, UINT count) {
  FileObject* f = object_of(file);
  if (!f) return static_cast<UINT>(fail(kInvalidHandle));
  return static_cast<UINT>(write_bytes(*f, static_cast<const unsigned char*>(buffer), count));
}

LONG _hwrite(HFILE file, const void* buffer, LONG count) {
  FileObject* f = object_of(file);
  if (!f) return static_cast<LONG>(fail(kInvalidHandle));
  if (count < 0) return static_cast<LONG>(fail(kInvalidFunction));
  return static_cast<LONG>(write_bytes(*f, static_cast<const unsigned char*>(buffer), count));
}

void Win16WriteBehind(HFILE file) {
  if (FileObject* f = object_of(file)) sync_file_range(f->fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

BOOL Win16FlushFile(HFILE file) {
  FileObject* f = object_of(file);
  if (!f) {
    fail(kInvalidHandle);
    return FALSE;
  }
  if (fault_fires(*f, static_cast<unsigned>(win16::testing::FileCall::Flush)) ||
      sys_fdatasync(f->fd) != 0) {
    fail(dos_error(errno, Op::Flush));
    return FALSE;
  }
  set_last_error(kNoError);
  return TRUE;
}

// The handle's file and the file the path names now are one file when both sit on the
// same device under the same inode. A path that no longer leads anywhere names no file.
BOOL Win16IsFileAt(HFILE file, LPCSTR path) {
  FileObject* f = object_of(file);
  if (!f) {
    fail(kInvalidHandle);
    return FALSE;
  }
  struct stat open_file {
  }, named{};
  if (!path || sys_fstat(f->fd, &open_file) != 0 || stat(path, &named) != 0) return FALSE;
  return open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

int Win16FileStatus(HFILE file, struct stat* status) {
  FileObject* f = object_of(file);
  if (!f || !status) {
    errno = EBADF;
    return -1;
  }
  return sys_fstat(f->fd, status);
}
