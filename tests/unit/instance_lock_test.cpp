// The instance lock: where it is kept, and that nothing planted there is followed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "win16.h"
#include "win16/testing.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh temporary root holding a private config folder, and the tests then vary
// XDG_RUNTIME_DIR to see where the instance lock goes. One test asks for the chosen folder
// directly; the other runs real startups and shutdowns and looks at what they leave on disk. A
// refused runtime folder shows up as config/win16 under the root.
struct LockFolders : ::testing::Test {
  std::string root;
  void SetUp() override {
    char tmpl[] = "/tmp/bytana-lock-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    root = tmpl;
    mkdir((root + "/config").c_str(), 0700);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    win16::testing::set_module_path(root + "/bytana");
    win16::testing::set_lock_dir("");
  }
  void TearDown() override {
    win16::testing::set_lock_dir("");
    fs::remove_all(root);
  }
  // The mode is set by chmod because mkdir masks its mode with the umask: under 022, 0777 would
  // come out as 0755.
  std::string folder(const std::string& name, mode_t mode) {
    std::string dir = root + "/" + name;
    mkdir(dir.c_str(), 0700);
    chmod(dir.c_str(), mode);
    return dir;
  }
};

}  // namespace

TEST_F(LockFolders, TheRuntimeFolderIsUsedOnlyWhenItIsPrivate) {
  std::string fallback = root + "/config/win16";
  struct Case {
    std::string dir;
    std::string expect;
  } cases[] = {
      {folder("private", 0700), root + "/private"},
      {folder("open", 0777), fallback},
      {folder("sticky", 01777), fallback},
      {folder("group", 0770), fallback},
      {folder("readable", 0755), fallback},
      {"relative", fallback},
      {root + "/missing", fallback},
  };
  for (const Case& c : cases) {
    setenv("XDG_RUNTIME_DIR", c.dir.c_str(), 1);
    EXPECT_EQ(win16::testing::instance_lock_dir(), c.expect) << c.dir;
  }
  // A folder of another user's, even with the right mode.
  if (geteuid() == 0) {
    // Giving a folder away needs root, hence the check. The mode equals that of the accepted
    // "private" case, so only the owner can cause the fallback.
    std::string theirs = folder("theirs", 0700);
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    setenv("XDG_RUNTIME_DIR", theirs.c_str(), 1);
    EXPECT_EQ(win16::testing::instance_lock_dir(), fallback);
  }
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(win16::testing::instance_lock_dir(), fallback);
}

TEST_F(LockFolders, APlantedLinkIsNotFollowedAndAnotherUsersLockDoesNotStopTheStart) {
  std::string run = folder("run", 0700);
  setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
  std::string target = root + "/elsewhere";
  // The link dangles, so an open with O_CREAT that followed it would create the target; its
  // absence after startup shows the link was not followed.
  ASSERT_EQ(symlink(target.c_str(), (run + "/bytana.instance.lock").c_str()), 0);
  HINSTANCE instance = 0, previous = 0;
  Win16Startup("bytana", &instance, &previous);
  EXPECT_EQ(previous, 0);
  EXPECT_FALSE(fs::exists(target));
  Win16Shutdown(0);

  // Another user's writable folder, where a lock is held: it is not looked at.
  std::string open = folder("open", 0777);
  setenv("XDG_RUNTIME_DIR", open.c_str(), 1);
  // flock belongs to the open file description, so this descriptor would conflict with a second
  // open even within one process. It stays open across the startup for that reason.
  int fd = ::open((open + "/bytana.instance.lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  Win16Startup("bytana", &instance, &previous);
  EXPECT_EQ(previous, 0);
  EXPECT_TRUE(fs::exists(root + "/config/win16/bytana.instance.lock"));
  Win16Shutdown(0);
  close(fd);
}
