// Inside the file functions: the object behind a file handle, DOS error codes, faults.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/file_cache.h"
#include "win16/types.h"

namespace win16::files {

// DOS error codes the layer reports (see win16/files.h for when).
enum DosError : UINT {
  kNoError = 0,
  kInvalidFunction = 1,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kOutOfMemory = 8,
  kInvalidAccess = 12,
  kWriteProtected = 19,
  kSeekError = 25,
  kWriteFault = 29,
  kReadFault = 30,
  kGeneralFailure = 31,
  kSharingViolation = 32,
  kSharingBufferExceeded = 36,
  kHandleEof = 38,
  kDiskFull = 39,
  kNegativeSeek = 131,
};

enum class Op : unsigned char { Open, Seek, Read, Write, Flush, Close };

// The DOS code for an errno, as seen by an operation (EIO is a read or a write fault).
UINT dos_error(int error_number, Op op);

// The thread's last file error, reported by OF_PARSE.
UINT last_error();
void set_last_error(UINT code);

// The read window holds up to 64 KiB. It is filled a page at a time where reads jump
// about, and with twice as much at each fill while they run on through the file.
constexpr size_t kWindowSize = 64 * 1024;
constexpr size_t kWindowPage = 4 * 1024;

struct Fault {
  unsigned countdown = 0;  // 0: not armed
  int error_number = 0;
};

struct FileObject {
  int fd = -1;
  bool readable = false;
  bool writable = false;
  int64_t position = 0;

  // The read window: bytes [window_base, window_base + window_length) of the file, as
  // they were when `seen` was taken (or as written through this handle since).
  std::unique_ptr<unsigned char[]> window;
  int64_t window_base = 0;
  size_t window_length = 0;
  size_t window_fill = kWindowPage;  // bytes asked for at the next fill
  bool window_valid = false;
  struct stat seen {};

  // The last read served through the window, [last_start, last_end), and the task's wait
  // count when it was made: a read that starts inside it or right after it, before the
  // task has waited for input again, runs on without a new fstat().
  int64_t last_start = -1;
  int64_t last_end = -1;
  uint64_t last_wait = 0;

  Fault faults[4];  // indexed by testing::FileCall
  long disk_reads = 0;
};

// How many times the task has waited for input (note_task_wait in file_cache.h). A read
// after such a wait always checks the file again.
uint64_t task_waits();

// The object of a live file handle, or nullptr.
FileObject* object_of(HFILE file);

// True when an armed fault of that kind fires on this call; errno is then set.
bool fault_fires(FileObject& f, unsigned call);

// Faults that tests arm for the next file opened (testing_files.h), and the hand-over of
// them to a new object.
extern std::mutex pending_faults_lock;
extern Fault pending_faults[4];
void take_pending_faults(FileObject& f);

// What the system calls below did, in order, while a test records them (the hooks of
// testing_files.h hand them over as its SystemCallRecord).
struct RecordedCall {
  std::string call, path, to;
  int error_number = 0;
};
extern std::atomic<bool> call_recording;
extern std::mutex call_record_lock;
extern std::vector<RecordedCall> call_record;

// The system calls of the file functions go through these, so that tests may fail any
// one of them (see testing_files.h). Each retries a call that a signal interrupted, where
// retrying is right; close() is never retried, since on Linux the descriptor is gone
// either way.
int sys_open(const char* path, int flags, mode_t mode);
int sys_fstat(int fd, struct stat* st);
int sys_flock(int fd, int operation);
int sys_ofd_lock(int fd, int command, struct flock* lock);
ssize_t sys_pread(int fd, void* out, size_t count, off_t offset);
ssize_t sys_pwrite(int fd, const void* in, size_t count, off_t offset);
int sys_fdatasync(int fd);
int sys_close(int fd);
// The calls that make a write last go through here too, from every part of the layer
// that writes a file to keep (the settings store, the printer): fsync (of a folder, after
// a rename into it) and rename.
int sys_fsync(int fd);
int sys_rename(const char* from, const char* to);

}  // namespace win16::files
