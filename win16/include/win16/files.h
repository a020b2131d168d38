// KERNEL: file access through OpenFile and the _l* / _h* functions.
//
// Behaviour, as documented for Windows and as decided for this layer:
// - A handle is a 16-bit value of the layer's handle table; HFILE_ERROR (0xFFFF) is the
//   failure value. Each handle keeps its own position; seeking past the end is allowed,
//   and reading there gives 0 bytes; writing there extends the file with zeros.
// - Failures leave a DOS error code: OpenFile puts it in OFSTRUCT.nErrCode, and every
//   call records the code of its outcome for the thread (0 on success, 38 "end of file"
//   when a read stops at the end of the file, delivering fewer bytes than asked for or
//   none). OpenFile with OF_PARSE reports that last code in
//   nErrCode, so a program that calls OF_PARSE after a failed seek, read or write learns
//   why it failed. Codes: 1 invalid function (bad seek origin, locks not supported),
//   2 file not found, 3 path not found (missing folder, a file used as a folder, a name
//   too long, too many symbolic links), 4 too many open files, 5 access denied (also for
//   a FIFO, a device or a directory, which are refused, and for reading a write-only
//   handle or writing a read-only one), 6 invalid handle, 8 out of memory, 12 invalid
//   access code, 19 write protected (read-only file system), 25 seek error, 29 write
//   fault (EIO while writing or syncing), 30 read fault (EIO while reading), 31 general
//   failure (anything else), 32 sharing violation, 36 sharing buffer exceeded (no lock
//   could be had), 38 end of file, 39 disk full (ENOSPC, EDQUOT, EFBIG), 131 negative
//   seek.
// - Opening never waits: the file is opened with O_NONBLOCK (cleared afterwards) and only
//   regular files are accepted, so naming a FIFO cannot hang the program.
// - Share modes map to non-blocking advisory locks that Linux programs honour:
//   OF_SHARE_EXCLUSIVE takes flock(LOCK_EX) and an open-file-description lock on the
//   whole file (a write lock on a writable handle, a read lock on a read-only one, since
//   a write lock needs a writable descriptor). OF_SHARE_DENY_READ is kept as
//   OF_SHARE_EXCLUSIVE, since no lock keeps readers out but lets writers in. Every other
//   mode holds flock(LOCK_SH), so a later exclusive open is refused while it is open;
//   OF_SHARE_DENY_WRITE adds an open-file-description read lock on a readable handle.
//   Before a handle comes in it tests for open-file-description locks held by others: a
//   writer is refused where any is held (a deny-write or exclusive holder), a reader
//   where a write lock is held. A refusal is error 32; locks conflict between two handles
//   of the same process too. Not covered: a deny-write open does not see an earlier
//   compatibility-mode writer, which holds only the shared flock.
// - OFSTRUCT: cBytes = sizeof(OFSTRUCT), fFixedDisk = 1, reserved zero, szPathName the
//   full path (the current folder put in front of a relative name, "." parts and doubled
//   slashes removed, never case-changed), cut to 127 bytes when longer.
// - OF_PARSE fills the record and opens nothing (result 0). OF_EXIST opens the file with
//   the access asked for and closes it again, without taking or testing locks; the result
//   is the handle it had, no longer valid. OF_DELETE removes the file (result 1).
//   OF_CREATE creates the file or empties it (for writing, even with OF_READ), but only
//   after the locks are held, so a file that another handle holds is never emptied. OF_REOPEN takes
//   the path from szPathName. OF_PROMPT and OF_CANCEL have no effect.
// - OF_SEARCH (the bit of OF_VERIFY, which has no other effect): when the file is not
//   found at the path given, its file name is looked for in the installed program's data
//   folder (<prefix>/share/<name>, see kernel/install_layout.h) and then in the system
//   folder, and szPathName names the file found. The current folder and PATH, which
//   Windows also searches, are left out: a file put there must not stand in for the
//   program's own.
// - _lwrite of 0 bytes writes nothing (it does not cut the file, as DOS would). A write
//   that cannot be completed (disk full after part of it) fails as a whole: the result
//   is the error value, never a short count that could pass for success.
// - Reads go through a cache of one page-aligned window per handle: 4 KiB after a jump,
//   doubling up to 64 KiB while reads run on through the file. Writes through the
//   handle update it. Before serving from it, a read checks the file with one fstat() and
//   drops the window when the size or change times moved, so bytes removed by another
//   program (a file cut behind our back) are never served. Reads of 64 KiB or more go to
//   the file directly.
// - A handle is used by one thread at a time, as a Windows task would use it.
#pragma once

#include "win16/types.h"

#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_SHARE_COMPAT 0x0000
#define OF_SHARE_EXCLUSIVE 0x0010
#define OF_SHARE_DENY_WRITE 0x0020
#define OF_SHARE_DENY_READ 0x0030
#define OF_SHARE_DENY_NONE 0x0040
#define OF_PARSE 0x0100
#define OF_DELETE 0x0200
#define OF_VERIFY 0x0400
#define OF_SEARCH 0x0400
#define OF_CANCEL 0x0800
#define OF_CREATE 0x1000
#define OF_PROMPT 0x2000
#define OF_EXIST 0x4000
#define OF_REOPEN 0x8000

// Access modes of _lopen (the OF_SHARE_* values may be added).
#define READ 0
#define WRITE 1
#define READ_WRITE 2

#define OFS_MAXPATHNAME 128

typedef struct tagOFSTRUCT {
  BYTE cBytes;
  BYTE fFixedDisk;
  UINT nErrCode;
  BYTE reserved[4];
  char szPathName[OFS_MAXPATHNAME];
} OFSTRUCT, *LPOFSTRUCT;

HFILE OpenFile(LPCSTR path, OFSTRUCT* info, UINT style);
HFILE _lopen(LPCSTR path, int mode);
// Creates or empties the file and opens it for reading and writing; attribute 1 (read
// only) gives a new file no write permission.
HFILE _lcreat(LPCSTR path, int attribute);
HFILE _lclose(HFILE file);  // 0, or HFILE_ERROR
// Origin 0 the start, 1 the current position, 2 the end; returns the new position or -1.
LONG _llseek(HFILE file, LONG offset, int origin);
UINT _lread(HFILE file, void* buffer, UINT count);         // bytes read, or 0xFFFF
UINT _lwrite(HFILE file, const void* buffer, UINT count);  // bytes written, or 0xFFFF
LONG _hread(HFILE file, void* buffer, LONG count);         // bytes read, or -1
LONG _hwrite(HFILE file, const void* buffer, LONG count);  // bytes written, or -1

// Layer extension: makes the file's data durable (fdatasync); TRUE or FALSE.
BOOL Win16FlushFile(HFILE file);
// Layer extension: starts writing what was written to the file out to its disk without
// waiting (sync_file_range), so that a Win16FlushFile to come has less to wait for. A
// hint only: it reports nothing, and the flush still reports every failure.
void Win16WriteBehind(HFILE file);
// Layer extension: TRUE when the path still names the file the handle has open (the same
// device and inode), FALSE when another file was put in its place or the path is gone.
BOOL Win16IsFileAt(HFILE file, LPCSTR path);

struct stat;
// Layer extension, as the C run-time's fstat() serves a Windows program's file handle:
// the POSIX status of the open file. 0, or -1 with errno set (EBADF for a handle that is
// not an open file).
int Win16FileStatus(HFILE file, struct stat* status);
