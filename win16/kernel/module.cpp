// The program's module: its path, its instance, the previous-instance lock and the tick
// count.
#include "kernel/module.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "kernel/handles.h"
#include "kernel/system_folder.h"
#include "win16.h"

namespace win16::module {

std::string g_module_path;
std::string g_lock_dir;

std::atomic<bool> g_virtual_clock{false};
std::atomic<DWORD> g_virtual_now{0};
std::atomic<unsigned long> g_clock_reads{0};

}  // namespace win16::module

using namespace win16::module;

namespace {

int g_lock_fd = -1;

std::string real_module_path() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  buf[n] = 0;
  return buf;
}

std::string module_stem(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name.empty() ? "program" : name;
}

// $XDG_RUNTIME_DIR is used only when it is what the base-directory rules require: a
// folder of this user's own that nobody else may enter (mode 0700). Anyone else's
// writable folder could hold a lock that keeps the program from starting, or a planted
// link that makes it create files elsewhere.
bool private_folder(const char* dir) {
  struct stat st;
  return dir && *dir == '/' && stat(dir, &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == geteuid() && (st.st_mode & 07777) == 0700;
}

// The last resort: a folder of this user's own in the temporary folder, made private. One
// that is there already counts only when it is a real folder (no link), ours and 0700: a
// name that another user took first gives no folder at all.
std::string own_temporary_folder() {
  const char* tmp = getenv("TMPDIR");
  std::string dir =
      std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/win16-" + std::to_string(geteuid());
  mkdir(dir.c_str(), 0700);
  struct stat st;
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return private_folder(dir.c_str()) ? dir : std::string();
}

}  // namespace

// The system folder holds the lock when $XDG_RUNTIME_DIR cannot, on the same terms: a
// settings folder that others may write is as open to a lock of theirs as a shared
// runtime folder. Empty when no private folder is found.
std::string win16::module::lock_dir() {
  if (!g_lock_dir.empty()) return g_lock_dir;
  const char* run = getenv("XDG_RUNTIME_DIR");
  if (private_folder(run)) return run;
  std::string system = win16::system_folder(true);
  if (private_folder(system.c_str())) return system;
  return own_temporary_folder();
}

namespace {

// A running program of the same name and user holds an exclusive lock on its lock file
// from start to end; the lock goes with the process, so a crash never leaves it behind.
// A link in place of the file is never followed, and only a plain file of this user's own
// is locked.
bool take_instance_lock(const std::string& module) {
  std::string dir = lock_dir();
  if (dir.empty()) return true;  // no private folder: behave as the only instance
  std::string path = dir + "/" + module_stem(module) + ".instance.lock";
  int fd =
      open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
  if (fd < 0) return true;  // no lock can be taken: behave as the only instance
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    close(fd);
    return true;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  g_lock_fd = fd;
  return true;
}

}  // namespace

void Win16Startup(const char* argv0, HINSTANCE* instance, HINSTANCE* previous) {
  (void)argv0;
  if (g_module_path.empty()) g_module_path = real_module_path();
  static int instance_object;
  static HINSTANCE inst = win16::handle_alloc(win16::HandleKind::Instance, &instance_object);
  *instance = inst;
  bool only = take_instance_lock(g_module_path);
  // The previous instance's handle is not known across processes; any non-zero value
  // tells the program that one runs.
  *previous = only ? 0 : static_cast<HINSTANCE>(0xFFF0);
}

int Win16Shutdown(int code) {
  // The task ends: the layer frees what it made for it.
  win16::run_task_end();
  if (g_lock_fd >= 0) {
    close(g_lock_fd);
    g_lock_fd = -1;
  }
  return code;
}

int GetModuleFileName(HINSTANCE instance, LPSTR buffer, int size) {
  (void)instance;
  if (!buffer || size <= 0) return 0;
  if (g_module_path.empty()) g_module_path = real_module_path();
  size_t n = std::min(g_module_path.size(), static_cast<size_t>(size - 1));
  memcpy(buffer, g_module_path.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

DWORD GetTickCount(void) {
  if (g_virtual_clock.load()) {
    ++g_clock_reads;
    return g_virtual_now.fetch_add(1) + 1;
  }
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t ms =
      static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec / 1000000);
  return static_cast<DWORD>(ms);
}

DWORD GetCurrentTime(void) {
  return GetTickCount();
}

void Yield(void) {
  if (g_virtual_clock.load()) return;
  timespec ts{0, 1000000};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}
