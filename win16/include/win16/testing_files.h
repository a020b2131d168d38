// Fault injection into the layer's file functions, for tests.
//
// A fault makes the n-th call of one kind on a handle fail with a chosen errno (EIO,
// ENOSPC, ...), counted from the moment it is armed (n = 1: the very next call). The call
// then does nothing and returns its failure value, and the DOS code of that errno becomes
// the thread's last file error, as OF_PARSE reports it. A fault fires once. Seeks are
// _llseek calls, reads _lread and _hread, writes _lwrite and _hwrite, flushes
// Win16FlushFile; a read that the cache could serve fails all the same.
#pragma once
#if !defined(WIN16_TESTING) && !defined(WIN16_LAYER)
#error "test hooks of the win16 layer: only the layer and its tests include this header"
#endif

#include <sys/types.h>

#include <string>
#include <vector>

#include "win16/types.h"

namespace win16::testing {

enum class FileCall : unsigned char { Seek, Read, Write, Flush };

// Arms a fault on an open handle; false when the handle is not an open file.
bool FailFileCall(HFILE file, FileCall call, unsigned nth, int error_number);
// Arms a fault for the next handle that OpenFile, _lopen or _lcreat opens (several calls
// arm several kinds; a second one of the same kind replaces the first).
void FailNextOpenedFile(FileCall call, unsigned nth, int error_number);
// Disarms the faults of every handle and of the next open.
void ClearFileFaults();

// Sets the size of the file at path from outside the layer (truncate() by path), as
// another program would behind the program's back. Returns 0 or the errno.
int ResizeFileBehindBack(const char* path, off_t size);

// Faults in the system calls under the file functions, counted across every handle and
// every kind: open, fstat, the share locks, pread, pwrite, fdatasync and close. The n-th
// call from the moment of arming (n = 1: the very next) fails with the errno, or, for
// kShort, a read or write moves fewer bytes than asked (other calls then go through).
// A persistent fault hits that call and every one after it. Calls that a signal
// interrupts (EINTR) are retried by the layer, so a persistent EINTR would never end:
// EINTR is one-shot only.
constexpr int kShort = -1;
void FailSystemCall(unsigned nth, int error_number, bool persistent = false);
void ClearSystemFaults();
// System calls made since the last FailSystemCall or ClearSystemFaults, and how many
// failed (or were cut short) by the fault.
unsigned long SystemCallsCounted();
unsigned long SystemFaultsFired();
// The same for the settings store's calls (the profile functions' rewrite of a file):
// the temporary file's open, fchmod, write, fdatasync and close, the rename, and the
// folder's open and fsync of a flush.
void FailSettingsCall(unsigned nth, int error_number, bool persistent = false);
unsigned long SettingsCallsCounted();
unsigned long SettingsFaultsFired();

// A record of the calls that put bytes on the disk, in the order they were made, across
// the file functions, the settings store and the printer: "write" (pwrite; one entry for
// a run of writes to one file), "fdatasync", "fsync" and "rename" (path, then to). The
// path is the file's as the process sees it when the call is made. Failed calls are
// recorded too, with their errno.
struct SystemCallRecord {
  std::string call;
  std::string path;
  std::string to;
  int error_number = 0;
};
void RecordSystemCalls(bool on);
// The calls recorded since the last take (or since recording began); the record empties.
std::vector<SystemCallRecord> TakeSystemCallRecord();

// Open file handles of the layer now.
int OpenFileHandles();

// How many times the handle's reads went to the file (pread calls); -1 for a bad handle.
long FileDiskReads(HFILE file);

}  // namespace win16::testing
