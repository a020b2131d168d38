// Another process that holds a lock on a file, as a running program would.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace bytana::test {

// Another process, of the given user, that holds the lock on a file (flock(1)) until it is
// killed; the file is made by that process when it is not there.
class Holder {
 public:
  Holder(uid_t uid, const std::string& path) {
    std::string id = std::to_string(uid);
    std::vector<std::string> args;
    if (uid != geteuid()) args = {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"};
    for (const char* a : {"flock", path.c_str(), "sleep", "120"}) args.push_back(a);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);  // its sleep goes with it
    posix_spawnattr_setpgroup(&attr, 0);
    if (posix_spawnp(&pid_, argv[0], nullptr, &attr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attr);
    // Held once a lock of our own can no longer be had.
    for (int i = 0; pid_ > 0 && i < 500 && !holding_; ++i) {
      int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd >= 0) {
        holding_ = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        close(fd);
      }
      if (!holding_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~Holder() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  bool holding() const { return holding_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  bool holding_ = false;
};

}  // namespace bytana::test
