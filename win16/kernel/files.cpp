// OpenFile, _lopen, _lcreat and _lclose: names, share locks and DOS error codes. The
// reading and writing of open handles is in files_io.cpp.
#include "win16/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/files_internal.h"
#include "kernel/handles.h"
#include "kernel/install_layout.h"
#include "kernel/system_folder.h"

namespace win16::files {
namespace {

thread_local UINT thread_last_error = kNoError;

std::string dir_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The absolute form of a name, for szPathName: the current folder in front of a relative
// name, empty and "." parts removed. ".." stays, since removing it by text alone would be
// wrong after a symbolic link.
std::string full_path(const std::string& name) {
  std::string joined = name;
  if (name.empty() || name[0] != '/') {
    std::vector<char> cwd(4096);
    if (getcwd(cwd.data(), cwd.size())) joined = std::string(cwd.data()) + "/" + name;
  }
  std::string out;
  size_t i = 0;
  while (i <= joined.size()) {
    size_t slash = joined.find('/', i);
    if (slash == std::string::npos) slash = joined.size();
    std::string part = joined.substr(i, slash - i);
    if (!part.empty() && part != ".") out += "/" + part;
    i = slash + 1;
  }
  if (joined.empty() || joined[0] != '/') return out.empty() ? joined : out.substr(1);
  return out.empty() ? "/" : out;
}

// A missing file is "file not found" when its folder exists and "path not found" when
// the folder itself is missing (or is being created into).
UINT open_error(int error_number, const std::string& name, bool creating) {
  if (error_number != ENOENT) return dos_error(error_number, Op::Open);
  if (creating) return kPathNotFound;
  struct stat st;
  std::string dir = dir_of(name);
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? kFileNotFound : kPathNotFound;
}

// One lock or test of an open-file-description lock on the whole file (and beyond its
// end). Returns 0, EWOULDBLOCK for a conflict, or another errno.
int ofd_lock(int fd, short type, bool test_only) {
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  if (sys_ofd_lock(fd, test_only ? F_OFD_GETLK : F_OFD_SETLK, &fl) != 0)
    return errno == EACCES || errno == EAGAIN ? EWOULDBLOCK : errno;
  return test_only && fl.l_type != F_UNLCK ? EWOULDBLOCK : 0;
}

int take_flock(int fd, int kind) {
  return sys_flock(fd, kind | LOCK_NB) == 0 ? 0 : errno;
}

// The locks of a share mode (see win16/files.h). Every mode but the exclusive ones holds
// a shared flock, so that an exclusive opener that comes later is refused, as DOS does.
int apply_share(int fd, UINT share, bool readable, bool writable) {
  if (share == OF_SHARE_EXCLUSIVE || share == OF_SHARE_DENY_READ) {
    if (int e = take_flock(fd, LOCK_EX)) return e;
    return ofd_lock(fd, writable ? F_WRLCK : F_RDLCK, false);
  }
  if (int e = take_flock(fd, LOCK_SH)) return e;
  if (share == OF_SHARE_DENY_WRITE && readable) {
    if (int e = ofd_lock(fd, F_RDLCK, false)) return e;
  }
  // A writer must not come in where another handle denies writing (its read lock), nor
  // any handle where another holds the file exclusively (its write lock).
  return ofd_lock(fd, writable ? F_WRLCK : F_RDLCK, true);
}

void copy_path(OFSTRUCT& record, const std::string& path) {
  size_t n = path.size() < OFS_MAXPATHNAME - 1 ? path.size() : OFS_MAXPATHNAME - 1;
  std::memcpy(record.szPathName, path.data(), n);
  record.szPathName[n] = '\0';
}

HFILE fail(OFSTRUCT& record, UINT code) {
  record.nErrCode = code;
  set_last_error(code);
  return HFILE_ERROR;
}

// Hands the object to the handle table. 0xFFFF is a valid table handle but the error
// value for files, so it is skipped.
HFILE allocate(FileObject* f) {
  uint16_t h = handle_alloc(HandleKind::File, f);
  if (h == HFILE_ERROR) {
    uint16_t other = handle_alloc(HandleKind::File, f);
    handle_free(HFILE_ERROR);
    h = other;
  }
  return h;
}

HFILE open_file(const char* path, OFSTRUCT& record, UINT style, mode_t create_mode) {
  std::string name = (style & OF_REOPEN) ? std::string(record.szPathName) : path ? path : "";
  std::memset(&record, 0, sizeof record);
  record.cBytes = sizeof(OFSTRUCT);
  record.fFixedDisk = 1;
  copy_path(record, full_path(name));
  if (style & OF_PARSE) {
    record.nErrCode = last_error();
    return 0;
  }
  if (style & OF_DELETE) {
    if (unlink(name.c_str()) != 0) return fail(record, open_error(errno, name, false));
    set_last_error(kNoError);
    return 1;
  }
  UINT access = style & 0x0003;
  UINT share = style & 0x0070;
  if (access == 3 || share > OF_SHARE_DENY_NONE) return fail(record, kInvalidAccess);
  bool creating = style & OF_CREATE;
  bool readable = access != OF_WRITE;
  bool writable = access != OF_READ;
  if (creating && access == OF_READ) writable = true;  // a new file is opened for writing
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (creating ? O_CREAT : 0);
  flags |= readable && writable ? O_RDWR : writable ? O_WRONLY : O_RDONLY;
  int fd = sys_open(name.c_str(), flags, create_mode);
  if (fd < 0) return fail(record, open_error(errno, name, creating));
  auto refuse = [&](UINT code) {
    close(fd);
    return fail(record, code);
  };
  struct stat st;
  if (sys_fstat(fd, &st) != 0) return refuse(dos_error(errno, Op::Open));
  if (!S_ISREG(st.st_mode)) return refuse(kAccessDenied);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (!(style & OF_EXIST)) {
    if (int e = apply_share(fd, share, readable, writable)) {
      UINT code = e == EWOULDBLOCK ? UINT{kSharingViolation}
                  : e == ENOLCK    ? UINT{kSharingBufferExceeded}
                                   : dos_error(e, Op::Open);
      return refuse(code);
    }
  }
  // Emptying comes only now, once the locks are held: a file that another handle holds
  // is refused above with its content intact.
  if (creating && st.st_size != 0 && ftruncate(fd, 0) != 0)
    return refuse(dos_error(errno, Op::Write));
  auto* f = new FileObject;
  f->fd = fd;
  f->readable = readable;
  f->writable = writable;
  take_pending_faults(*f);
  HFILE h = allocate(f);
  if (h == 0) {
    delete f;
    return refuse(kTooManyOpenFiles);
  }
  if (style & OF_EXIST) {
    handle_free(h);
    delete f;
    close(fd);
  }
  set_last_error(kNoError);
  return h;
}

}  // namespace

UINT dos_error(int error_number, Op op) {
  switch (error_number) {
    case 0:
      return kNoError;
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENXIO:
    case ENODEV:
      return kAccessDenied;
    case EBADF:
      return kInvalidHandle;
    case ENOMEM:
      return kOutOfMemory;
    case EROFS:
      return kWriteProtected;
    case EAGAIN:
    case EBUSY:
    case ETXTBSY:
      return kSharingViolation;
    case ENOLCK:
      return kSharingBufferExceeded;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EIO:
      return op == Op::Read   ? kReadFault
             : op == Op::Seek ? kSeekError
             : op == Op::Open ? kGeneralFailure
                              : kWriteFault;
    case EINVAL:
    case EOVERFLOW:
      return op == Op::Seek ? kSeekError : kInvalidFunction;
    case EOPNOTSUPP:
    case ENOSYS:
      return kInvalidFunction;
    default:
      return kGeneralFailure;
  }
}

UINT last_error() {
  return thread_last_error;
}
void set_last_error(UINT code) {
  thread_last_error = code;
}

FileObject* object_of(HFILE file) {
  return handle_as<FileObject>(file, HandleKind::File);
}

}  // namespace win16::files

using namespace win16::files;

HFILE OpenFile(LPCSTR path, OFSTRUCT* info, UINT style) {
  if (!info) {
    set_last_error(kInvalidFunction);
    return HFILE_ERROR;
  }
  HFILE h = open_file(path, *info, style, 0666);
  if (h != HFILE_ERROR || !(style & OF_SEARCH) || !path) return h;
  if (style & (OF_PARSE | OF_DELETE | OF_CREATE | OF_REOPEN)) return h;
  if (info->nErrCode != kFileNotFound && info->nErrCode != kPathNotFound) return h;
  // The file is looked for by its name in the places of the search, in order. A place
  // whose full name would not fit szPathName whole (126 bytes, so that a caller can tell
  // a found name from a cut one) is passed over: a cut name would lead to another file.
  std::string name = path;
  name = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
  if (name.empty()) return h;
  for (const std::string& folder :
       {win16::kernel::installed_data_folder(), win16::system_folder(false)}) {
    if (folder.empty()) continue;
    std::string candidate = folder + "/" + name;
    if (full_path(candidate).size() >= OFS_MAXPATHNAME - 1) continue;
    OFSTRUCT found;
    HFILE other = open_file(candidate.c_str(), found, style, 0666);
    if (other != HFILE_ERROR) {
      *info = found;
      return other;
    }
  }
  // Nothing found: the record and the error are those of the path as given.
  return open_file(path, *info, style, 0666);
}

HFILE _lopen(LPCSTR path, int mode) {
  OFSTRUCT record;
  return open_file(path, record, static_cast<UINT>(mode) & 0x0073, 0666);
}

HFILE _lcreat(LPCSTR path, int attribute) {
  OFSTRUCT record;
  return open_file(path, record, OF_READWRITE | OF_CREATE | OF_SHARE_COMPAT,
                   (attribute & 1) ? 0444 : 0666);
}

HFILE _lclose(HFILE file) {
  FileObject* f = object_of(file);
  if (!f) {
    set_last_error(kInvalidHandle);
    return HFILE_ERROR;
  }
  win16::handle_free(file);
  int fd = f->fd;
  delete f;
  // close() reports late write-back errors; on Linux the descriptor is gone either way,
  // so it is never retried.
  if (sys_close(fd) != 0 && errno != EINTR) {
    set_last_error(dos_error(errno, Op::Close));
    return HFILE_ERROR;
  }
  set_last_error(kNoError);
  return 0;
}
