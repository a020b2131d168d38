#include "kernel/profile_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <list>
#include <mutex>
#include <set>
#include <utility>

#include "kernel/call_faults.h"
#include "kernel/files_internal.h"
#include "kernel/install_layout.h"
#include "kernel/system_folder.h"
#include "win16/testing_files.h"

namespace win16 {
CallFaults settings_call_faults;
}

namespace win16::profile {
namespace {

// Larger files are not settings files; reading one whole would only cost memory.
constexpr off_t kMaxBytes = 16 << 20;
// File times come from a coarse clock (and FAT keeps two-second steps), so a file changed
// this recently may change again without its times moving: it is not trusted from cache.
constexpr int64_t kRacyNanoseconds = 2'000'000'000;
constexpr size_t kCacheEntries = 32;

int64_t nanoseconds(const timespec& t) {
  return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

int64_t now_ns() {
  timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  return nanoseconds(t);
}

bool same_file_state(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         nanoseconds(a.st_mtim) == nanoseconds(b.st_mtim) &&
         nanoseconds(a.st_ctim) == nanoseconds(b.st_ctim);
}

struct CacheEntry {
  std::string path;
  struct stat st {};
  bool trusted = false;  // old enough at reading time to be served from cache
  std::shared_ptr<const Document> doc;
};

std::mutex cache_lock;
std::list<CacheEntry> cache;  // most recently used first

// The folders (device and inode) that a rewrite renamed a file into since the last
// fsync of the folder: a flush makes those renames last, and has nothing to do for a
// folder without any (a program flushes around every read of its settings).
std::mutex unsynced_lock;
std::set<std::pair<dev_t, ino_t>> unsynced_folders;

bool folder_id(const std::string& dir, std::pair<dev_t, ino_t>& id) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0) return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

void forget_locked(const std::string& path) {
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (it->path == path) {
      cache.erase(it);
      return;
    }
  }
}

std::string dir_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string base_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool can(const std::string& path, int mode) {
  return faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

// The place can take a replacement: its folder is writable, and the file, when it exists,
// is writable too (a read-only settings file is respected, although rename() could replace
// it).
bool writable_place(const std::string& path) {
  if (!can(dir_of(path), W_OK | X_OK)) return false;
  if (can(path, F_OK)) return can(path, W_OK);
  return errno == ENOENT;
}

bool read_all(int fd, std::string& out) {
  char chunk[16384];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(chunk, static_cast<size_t>(n));
    if (out.size() > static_cast<size_t>(kMaxBytes)) return false;
  }
}

// Faults for tests in the store's system calls (testing_files.h): the n-th call from
// arming fails with the errno (kShort: a write moves half), once or from then on.
int st_next() {
  return settings_call_faults.next();
}

int st_hit(int e) {
  errno = e;
  return -1;
}

int st_open(const char* path, int flags, mode_t mode = 0) {
  for (;;) {
    int e = st_next();
    int fd = e > 0 ? st_hit(e) : open(path, flags, mode);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

// The write, the syncs and the rename go through the file functions' system calls as
// well, where tests see them in order (testing_files.h).
ssize_t st_write(int fd, const void* data, size_t n, off_t offset) {
  int e = st_next();
  if (e > 0) return st_hit(e);
  if (e == testing::kShort && n > 1) n /= 2;
  return files::sys_pwrite(fd, data, n, offset);
}

int st_call(const std::function<int()>& call) {
  for (;;) {
    int e = st_next();
    int r = e > 0 ? st_hit(e) : call();
    if (r == 0 || errno != EINTR) return r;
  }
}

bool write_all(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = st_write(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// A long file name plus the suffix could pass NAME_MAX, so the name part is shortened.
std::string temporary_prefix(const std::string& path) {
  return "." + base_of(path).substr(0, 200) + ".";
}

std::string temporary_name(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".%d.%u.%llx.tmp", static_cast<int>(getpid()),
                counter.fetch_add(1), static_cast<unsigned long long>(now_ns()));
  return dir_of(path) + "/" + temporary_prefix(path) + (suffix + 1);
}

// The process id in a temporary name of ours for `path` (".name.<pid>.<n>.<hex>.tmp"), or
// 0 when the name is not one of ours.
long temporary_owner(const std::string& path, const char* entry) {
  std::string prefix = temporary_prefix(path);
  if (std::strncmp(entry, prefix.c_str(), prefix.size()) != 0) return 0;
  const char* p = entry + prefix.size();
  auto digits = [&p](bool hex) {
    const char* start = p;
    while (hex ? std::isxdigit(static_cast<unsigned char>(*p))
               : std::isdigit(static_cast<unsigned char>(*p)))
      ++p;
    return p != start && p - start <= 20;
  };
  const char* pid_at = p;
  if (!digits(false) || *p++ != '.' || !digits(false) || *p++ != '.' || !digits(true)) return 0;
  if (std::strcmp(p, ".tmp") != 0) return 0;
  return std::strtol(pid_at, nullptr, 10);
}

// A crash between the creation and the rename of a temporary file leaves it behind. Ours
// carry the writer's process id: those of processes that are gone are removed, those of a
// running writer (this one, or another that may be writing now) are left alone.
void remove_stale_temporaries(const std::string& path) {
  DIR* dir = opendir(dir_of(path).c_str());
  if (!dir) return;
  while (dirent* e = readdir(dir)) {
    long pid = temporary_owner(path, e->d_name);
    if (pid <= 0 || pid == getpid() || pid > INT_MAX) continue;
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    unlinkat(dirfd(dir), e->d_name, 0);
  }
  closedir(dir);
}

}  // namespace

std::string system_folder() {
  return win16::system_folder(false);
}

bool make_system_folder() {
  std::string dir = system_folder();
  for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
    std::string part = dir.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat st;
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Place resolve(std::string_view file, bool for_write) {
  std::string given(file);
  std::string sys = system_folder();
  if (given.find('/') == std::string::npos) {
    std::string p = sys + "/" + given;
    return Place{p, p, ""};
  }
  std::string target = given;
  struct stat st;
  if (lstat(given.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char real[PATH_MAX];
    if (realpath(given.c_str(), real)) target = real;
  }
  std::string base = base_of(given);
  std::string shadow = sys + "/" + base;
  if (base.empty() || shadow == target || dir_of(target) == sys) return Place{target, target, ""};
  // A read needs the writability tests only when a copy exists in the system folder,
  // which is rare; so the usual read costs one probe here.
  bool have_shadow = can(shadow, F_OK);
  if (!for_write && !have_shadow) return Place{target, target, ""};
  // An installed program's folder holds programs only: its settings go to the per-user
  // store even where the folder could be written (by root).
  bool installed_home =
      dir_of(given) == kernel::program_folder() && !kernel::installed_data_folder().empty();
  if (!installed_home && writable_place(target)) return Place{target, target, ""};
  if (have_shadow) return Place{shadow, shadow, ""};
  return Place{target, shadow, target};
}

std::shared_ptr<const Document> load(const std::string& path, LoadStatus* status) {
  static const auto empty = std::make_shared<const Document>();
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    *status = errno == ENOENT || errno == ENOTDIR ? LoadStatus::Missing : LoadStatus::Failed;
    return empty;
  }
  {
    std::lock_guard<std::mutex> g(cache_lock);
    for (auto it = cache.begin(); it != cache.end(); ++it) {
      if (it->path != path) continue;
      if (it->trusted && same_file_state(it->st, st)) {
        cache.splice(cache.begin(), cache, it);
        *status = LoadStatus::Ok;
        return cache.front().doc;
      }
      cache.erase(it);
      break;
    }
  }
  *status = LoadStatus::Failed;
  if (!S_ISREG(st.st_mode) || st.st_size > kMaxBytes) return empty;
  // O_NONBLOCK: should the file be swapped for a FIFO since the stat(), open() must not
  // wait for a writer; fstat() below refuses it.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) *status = LoadStatus::Missing;
    return empty;
  }
  int64_t read_at = now_ns();
  std::string bytes;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && read_all(fd, bytes);
  close(fd);
  if (!ok) return empty;
  auto doc = std::make_shared<const Document>(parse(std::move(bytes)));
  std::lock_guard<std::mutex> g(cache_lock);
  forget_locked(path);
  CacheEntry e;
  e.path = path;
  e.st = st;
  e.trusted = read_at - nanoseconds(st.st_mtim) > kRacyNanoseconds &&
              read_at - nanoseconds(st.st_ctim) > kRacyNanoseconds;
  e.doc = doc;
  cache.push_front(std::move(e));
  if (cache.size() > kCacheEntries) cache.pop_back();
  *status = LoadStatus::Ok;
  return doc;
}

bool store(const std::string& path, const std::string& bytes) {
  {
    std::lock_guard<std::mutex> g(cache_lock);
    forget_locked(path);
  }
  remove_stale_temporaries(path);
  struct stat old;
  bool had = stat(path.c_str(), &old) == 0;
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tmp = temporary_name(path);
    fd = st_open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = true;
  if (had) {
    // Keep the permission bits, and the owner when running with the right to give it.
    ok = st_call([&] { return fchmod(fd, old.st_mode & 07777); }) == 0;
    if (ok && geteuid() == 0 && (old.st_uid != 0 || old.st_gid != 0))
      (void)!fchown(fd, old.st_uid, old.st_gid);
  }
  ok = ok && write_all(fd, bytes) && st_call([&] { return files::sys_fdatasync(fd); }) == 0;
  // close() is not retried: the descriptor is gone either way.
  int closed = st_next();
  ok = (closed > 0 ? (close(fd), st_hit(closed)) : close(fd)) == 0 && ok;
  ok = ok && st_call([&] { return files::sys_rename(tmp.c_str(), path.c_str()); }) == 0;
  if (!ok) unlink(tmp.c_str());
  std::pair<dev_t, ino_t> id;
  if (ok && folder_id(dir_of(path), id)) {
    std::lock_guard<std::mutex> g(unsynced_lock);
    unsynced_folders.insert(id);
  }
  return ok;
}

void flush(const std::string& path) {
  {
    std::lock_guard<std::mutex> g(cache_lock);
    forget_locked(path);
  }
  // A folder that cannot be looked at is synced all the same, as far as it opens.
  std::pair<dev_t, ino_t> id;
  bool known = folder_id(dir_of(path), id);
  if (known) {
    std::lock_guard<std::mutex> g(unsynced_lock);
    if (!unsynced_folders.count(id)) return;
  }
  int dir = st_open(dir_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    bool synced = st_call([&] { return files::sys_fsync(dir); }) == 0;
    close(dir);
    if (synced && known) {
      std::lock_guard<std::mutex> g(unsynced_lock);
      unsynced_folders.erase(id);
    }
  }
}

}  // namespace win16::profile
