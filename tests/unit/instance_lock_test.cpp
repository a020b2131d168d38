// The instance lock: where it is kept, and that nothing planted there is followed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "lock_holder.h"
#include "win16.h"
#include "win16/testing.h"

namespace fs = std::filesystem;

namespace {

using bytana::test::Holder;
constexpr uid_t kNobody = 65534;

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
    unsetenv("TMPDIR");
    unsetenv("XDG_RUNTIME_DIR");
    fs::remove_all(root);
  }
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

// With the runtime folder shared and the settings folder open to everyone, another user's
// lock in either does not keep the program from starting: the lock goes to a private
// folder of this user's own in the temporary folder, where a second instance of the same
// user still finds the first.
TEST_F(LockFolders, AnotherUsersLockInAnOpenSettingsFolderDoesNotStopTheStart) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can act as another user";
  // The other user reaches the folders below.
  ASSERT_EQ(chmod(root.c_str(), 0711), 0);
  ASSERT_EQ(chmod((root + "/config").c_str(), 0711), 0);
  std::string run = folder("run", 01777);
  std::string tmp = folder("tmp", 01777);
  std::string settings = root + "/config/win16";
  ASSERT_EQ(mkdir(settings.c_str(), 0700), 0);
  ASSERT_EQ(chmod(settings.c_str(), 0777), 0);
  setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
  setenv("TMPDIR", tmp.c_str(), 1);
  Holder in_settings(kNobody, settings + "/bytana.instance.lock");
  Holder in_run(kNobody, run + "/bytana.instance.lock");
  ASSERT_TRUE(in_settings.holding() && in_run.holding());

  std::string own = tmp + "/win16-0";
  HINSTANCE instance = 0, previous = 0;
  Win16Startup("bytana", &instance, &previous);
  EXPECT_EQ(previous, 0);
  EXPECT_EQ(win16::testing::instance_lock_dir(), own);
  struct stat st {};
  ASSERT_EQ(lstat(own.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_TRUE(fs::exists(own + "/bytana.instance.lock"));
  Win16Shutdown(0);

  Holder first(0, own + "/bytana.instance.lock");
  ASSERT_TRUE(first.holding());
  Win16Startup("bytana", &instance, &previous);
  EXPECT_NE(previous, 0) << "a running instance of the same user is not seen";
  Win16Shutdown(0);
}

// The private folder's name taken first by another user, or by a link, is not used: the
// program starts as the only instance and makes no lock file anywhere.
TEST_F(LockFolders, APrivateFolderNameTakenByAnotherUserIsNotUsed) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can make another user's folder";
  std::string tmp = folder("tmp", 01777);
  std::string settings = root + "/config/win16";
  ASSERT_EQ(mkdir(settings.c_str(), 0777), 0);
  ASSERT_EQ(chmod(settings.c_str(), 0777), 0);
  unsetenv("XDG_RUNTIME_DIR");
  setenv("TMPDIR", tmp.c_str(), 1);
  std::string own = tmp + "/win16-0";
  std::string ours_elsewhere = folder("elsewhere", 0700);
  struct Case {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"another user's folder",
       [&] {
         mkdir(own.c_str(), 0700);
         chown(own.c_str(), kNobody, kNobody);
       }},
      {"our folder open to others",
       [&] {
         mkdir(own.c_str(), 0700);
         chmod(own.c_str(), 0777);
       }},
      {"a link to a private folder", [&] { symlink(ours_elsewhere.c_str(), own.c_str()); }},
  };
  for (const Case& c : cases) {
    fs::remove_all(own);
    c.make();
    EXPECT_EQ(win16::testing::instance_lock_dir(), "") << c.what;
    HINSTANCE instance = 0, previous = 0;
    Win16Startup("bytana", &instance, &previous);
    EXPECT_EQ(previous, 0) << c.what;
    Win16Shutdown(0);
    EXPECT_FALSE(fs::exists(own + "/bytana.instance.lock")) << c.what;
    EXPECT_FALSE(fs::exists(settings + "/bytana.instance.lock")) << c.what;
    EXPECT_TRUE(fs::is_empty(ours_elsewhere)) << c.what;
  }
}
