// OpenFile and the _l* / _h* functions on real files in a temporary folder.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "test_files.h"
#include "win16.h"
#include "win16/testing_files.h"

namespace {

using win16::testing::FileCall;

using bytana::test::put;
using bytana::test::slurp;

// The i * 7 term repeats every 256 bytes, so i / 251 shifts the value as the offset grows. Byte 0
// is 0, but byte 256 is (1792 + 1) & 0xFF = 1, so a read served from the neighbouring 256-byte
// record compares unequal.
std::string pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

// The count includes the "." and ".." entries and the descriptor opendir itself holds, so only the
// difference between two calls means anything.
int open_descriptors() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}

// The thread's last file error, as the program learns it: through OF_PARSE.
UINT parsed_error(const std::string& path) {
  // The path need not name an openable file: callers also pass missing names and folders, since
  // OF_PARSE returns 0 rather than a handle.
  OFSTRUCT of;
  EXPECT_EQ(OpenFile(path.c_str(), &of, OF_PARSE), 0);
  return of.nErrCode;
}

// Gives each test a private folder holding data.bin with 300 pattern bytes, and removes both
// afterwards.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/files_test.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    path = dir + "/data.bin";
    put(path, pattern(300));
  }
  // Removes one level of entries and then the folder. A test that puts files inside a subfolder
  // must delete them itself, because rmdir fails on a folder that is not empty.
  void TearDown() override {
    win16::testing::ClearFileFaults();
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        std::string p = dir + "/" + n;
        struct stat st;
        // lstat looks at the entry and not its target, so a symbolic link is unlinked even where
        // it points to a folder or to itself.
        if (lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
          rmdir(p.c_str());
        else
          unlink(p.c_str());
      }
      closedir(d);
    }
    rmdir(dir.c_str());
  }
  // Opens the fixture's file; without an OFSTRUCT from the caller the details go to a local one.
  // This name hides the POSIX call inside the tests, which is why they write ::open for a raw
  // descriptor.
  HFILE open(UINT style, OFSTRUCT* of = nullptr) {
    OFSTRUCT local;
    return OpenFile(path.c_str(), of ? of : &local, style);
  }
  std::string dir, path;
};

TEST_F(Files, OpenSeekReadWriteAsTheProgramDoes) {
  OFSTRUCT of;
  // Filled with a non-zero byte so that a field OpenFile leaves untouched shows up: an unset
  // nErrCode would not compare equal to 0.
  std::memset(&of, 0xAA, sizeof of);
  // The doubled slash and the "." step have to be folded away for szPathName to equal path below.
  std::string messy = dir + "//./data.bin";
  HFILE h = OpenFile(messy.c_str(), &of, OF_READWRITE | OF_SHARE_EXCLUSIVE);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(sizeof(OFSTRUCT), 136u);
  EXPECT_EQ(of.cBytes, sizeof(OFSTRUCT));
  EXPECT_EQ(of.nErrCode, 0u);
  EXPECT_STREQ(of.szPathName, path.c_str());

  const std::string want = pattern(300);
  EXPECT_EQ(_llseek(h, 0, 2), 300);
  EXPECT_EQ(_llseek(h, 256, 0), 256);
  unsigned char record[256];
  // Only 300 - 256 = 44 bytes remain after the offset, so a full record cannot be delivered.
  EXPECT_EQ(_lread(h, record, 256), 44u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(record), 44), want.substr(256));
  EXPECT_EQ(parsed_error(path), 38u);  // stopped at the end of file, short of the count
  EXPECT_EQ(_llseek(h, 0, 0), 0);
  EXPECT_EQ(_lread(h, record, 256), 256u);
  // A complete read resets the stored error to 0, so the earlier 38 does not linger.
  EXPECT_EQ(parsed_error(path), 0u);
  EXPECT_EQ(_lread(h, record, 256), 44u);
  EXPECT_EQ(_lread(h, record, 256), 0u);
  EXPECT_EQ(parsed_error(path), 38u);  // end of file: no bytes, no failure
  // Seeking past the end is allowed. The read there gives 0 bytes and leaves the position at 1000,
  // so the relative step of -10 lands on 990.
  EXPECT_EQ(_llseek(h, 1000, 0), 1000);
  EXPECT_EQ(_hread(h, record, 16), 0);
  EXPECT_EQ(_llseek(h, -10, 1), 990);
  // 990 - 991 would be offset -1, which is refused. The next check uses origin 3, outside the
  // accepted 0 (start), 1 (current) and 2 (end), and gets a different code.
  EXPECT_EQ(_llseek(h, -991, 1), -1);
  EXPECT_EQ(parsed_error(path), 131u);
  EXPECT_EQ(_llseek(h, 0, 3), -1);
  EXPECT_EQ(parsed_error(path), 1u);

  // Writing a record in place keeps the size; writing past the end fills with zeros.
  std::memset(record, 'R', sizeof record);
  EXPECT_EQ(_llseek(h, 256, 0), 256);
  EXPECT_EQ(_lwrite(h, record, 44), 44u);
  EXPECT_EQ(_llseek(h, 0, 2), 300);
  // Ten bytes past the end of 300: the single "x" lands at offset 310, offsets 300 to 309 become
  // the zero gap, and the file ends up 311 bytes long.
  EXPECT_EQ(_llseek(h, 310, 0), 310);
  EXPECT_EQ(_hwrite(h, "x", 1), 1);
  EXPECT_EQ(_lwrite(h, "", 0), 0u);
  EXPECT_TRUE(Win16FlushFile(h));
  EXPECT_EQ(_lclose(h), 0);
  EXPECT_EQ(slurp(path), want.substr(0, 256) + std::string(44, 'R') + std::string(10, '\0') + "x");
  // Closing a handle twice is reported as an error, with code 6 for a handle that is no longer
  // valid.
  EXPECT_EQ(_lclose(h), HFILE_ERROR);
  EXPECT_EQ(parsed_error(path), 6u);
}

TEST_F(Files, TheReadWindowFollowsWritesAndTheFileOnDisk) {
  std::string big = pattern(200000);
  put(path, big);
  HFILE h = open(OF_READWRITE | OF_SHARE_EXCLUSIVE);
  ASSERT_NE(h, HFILE_ERROR);
  // Reading 64 KiB record by record goes to the file 5 times (4, 8, 16, 32 and 64 KiB
  // windows), not 256 times; then each jump costs one read of a page, and a record in
  // the page just read costs none.
  char buf[256];
  // The first four windows cover 4 + 8 + 16 + 32 = 60 KiB, so the last 4 KiB of the 64 need the
  // fifth read.
  for (int r = 0; r < 256; ++r) {
    ASSERT_EQ(_llseek(h, r * 256, 0), r * 256);
    ASSERT_EQ(_hread(h, buf, 256), 256);
    ASSERT_EQ(std::string(buf, 256), big.substr(r * 256, 256)) << r;
  }
  EXPECT_EQ(win16::testing::FileDiskReads(h), 5);
  // The order matters. Records 700, 300 and 701 each land away from what the previous jump loaded
  // and cost one read, while 702 directly follows 701 and costs none: 5 + 3 = 8.
  for (int r : {700, 300, 701, 702}) {
    ASSERT_EQ(_llseek(h, r * 256, 0), r * 256);
    ASSERT_EQ(_hread(h, buf, 256), 256);
    ASSERT_EQ(std::string(buf, 256), big.substr(r * 256, 256)) << r;
  }
  EXPECT_EQ(win16::testing::FileDiskReads(h), 8);
  // A read across the window's edge, and a large read that bypasses the window.
  _llseek(h, 65536 - 100, 0);
  ASSERT_EQ(_hread(h, buf, 200), 200);
  EXPECT_EQ(std::string(buf, 200), big.substr(65536 - 100, 200));
  // Ten bytes larger than the file, so the returned count must come from the file's size and not
  // from the request.
  std::vector<char> all(big.size() + 10);
  _llseek(h, 0, 0);
  ASSERT_EQ(_hread(h, all.data(), static_cast<LONG>(all.size())), static_cast<LONG>(big.size()));
  EXPECT_EQ(std::string(all.data(), big.size()), big);

  // Writes through the handle show in the window at once.
  _llseek(h, 0, 0);
  // This read loads the first bytes into the window, so the write at offset 5 has to change data
  // that is already buffered.
  ASSERT_EQ(_lread(h, buf, 10), 10u);
  _llseek(h, 5, 0);
  ASSERT_EQ(_lwrite(h, "ABC", 3), 3u);
  _llseek(h, 0, 0);
  ASSERT_EQ(_lread(h, buf, 10), 10u);
  EXPECT_EQ(std::string(buf + 5, 3), "ABC");

  // The file shrinks behind the program's back: removed bytes are never served.
  ASSERT_EQ(win16::testing::ResizeFileBehindBack(path.c_str(), 100), 0);
  _llseek(h, 90, 0);
  // Offset 90 was buffered before the shrink, yet only 100 - 90 = 10 bytes may come back.
  EXPECT_EQ(_lread(h, buf, 50), 10u);
  EXPECT_EQ(std::string(buf, 10), big.substr(90, 10));
  _llseek(h, 200, 0);
  EXPECT_EQ(_lread(h, buf, 50), 0u);
  EXPECT_EQ(parsed_error(path), 38u);

  // Another program rewrites bytes in place: the next read sees them.
  int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, "zzzz", 4, 20), 4);
  ::close(fd);
  // Bytes 18 to 25 are read, so the four written at offset 20 start at buf + 2.
  _llseek(h, 18, 0);
  ASSERT_EQ(_lread(h, buf, 8), 8u);
  EXPECT_EQ(std::string(buf + 2, 4), "zzzz");

  // Extending the file through the handle right after the window's data.
  _llseek(h, 100, 0);
  // The file is 100 bytes long since the shrink, so this append makes it 104 and a read from 98
  // returns two old bytes and the four new ones.
  ASSERT_EQ(_lwrite(h, "tail", 4), 4u);
  _llseek(h, 98, 0);
  ASSERT_EQ(_lread(h, buf, 50), 6u);
  EXPECT_EQ(std::string(buf + 2, 4), "tail");
  EXPECT_EQ(_lclose(h), 0);
}

// How another holder keeps the file; each a separate open file description.
enum class Holder { FlockEx, FlockSh, OfdWrite, OfdRead, OurExclusive, OurDenyWrite, OurCompat };

// One holder's grip on the file: either a raw descriptor or an OpenFile handle. The unused member
// keeps its invalid value, which is how release knows what to close.
struct Held {
  int fd = -1;
  HFILE handle = HFILE_ERROR;
};

// Takes the file in the given way and keeps it until release is called. The holder lives in the
// same process as the test, so the lock kinds used must conflict between two opens of one process.
Held hold(Holder kind, const std::string& path) {
  Held h;
  // Open-file-description locks belong to the open, not to the process. Classic fcntl locks would
  // not conflict here, as holder and test share a process. The mode must match the type: a write
  // lock needs a writable descriptor, a read lock a readable one.
  auto ofd = [&](int mode, short type) {
    h.fd = ::open(path.c_str(), mode);
    // Zeroing matters: l_start 0 with l_len 0 covers the whole file however far it grows, and
    // F_OFD_SETLK requires l_pid to be 0.
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    EXPECT_EQ(fcntl(h.fd, F_OFD_SETLK, &fl), 0);
  };
  OFSTRUCT of;
  switch (kind) {
    case Holder::FlockEx:
      h.fd = ::open(path.c_str(), O_RDONLY);
      // flock does not depend on the access mode, so a read-only descriptor can hold the exclusive
      // lock.
      EXPECT_EQ(flock(h.fd, LOCK_EX), 0);
      break;
    case Holder::FlockSh:
      h.fd = ::open(path.c_str(), O_RDONLY);
      EXPECT_EQ(flock(h.fd, LOCK_SH), 0);
      break;
    case Holder::OfdWrite:
      ofd(O_RDWR, F_WRLCK);
      break;
    case Holder::OfdRead:
      ofd(O_RDONLY, F_RDLCK);
      break;
    case Holder::OurExclusive:
      h.handle = OpenFile(path.c_str(), &of, OF_READ | OF_SHARE_EXCLUSIVE);
      break;
    case Holder::OurDenyWrite:
      h.handle = OpenFile(path.c_str(), &of, OF_READ | OF_SHARE_DENY_WRITE);
      break;
    case Holder::OurCompat:
      h.handle = OpenFile(path.c_str(), &of, OF_READ);
      break;
  }
  EXPECT_TRUE(h.fd >= 0 || h.handle != HFILE_ERROR);
  return h;
}

// Closing is enough to drop the lock, because no other descriptor refers to the same open file
// description.
void release(Held& h) {
  if (h.fd >= 0) ::close(h.fd);
  if (h.handle != HFILE_ERROR) _lclose(h.handle);
}

TEST_F(Files, ShareModesAgainstOtherHolders) {
  const UINT kExclRW = OF_READWRITE | OF_SHARE_EXCLUSIVE, kExclRO = OF_READ | OF_SHARE_EXCLUSIVE,
             kCompatRO = OF_READ, kCompatRW = OF_READWRITE,
             kDenyWriteRO = OF_READ | OF_SHARE_DENY_WRITE;
  // Each row pairs a holder with a new open. A shared flock stops only the exclusive styles, while
  // a shared record lock also stops a compatibility open for writing; an exclusive holder of
  // either kind stops readers too.
  struct {
    Holder holder;
    UINT style;
    bool refused;
  } cases[] = {
      {Holder::FlockEx, kExclRW, true},         {Holder::FlockEx, kExclRO, true},
      {Holder::FlockEx, kCompatRO, true},       {Holder::FlockEx, kDenyWriteRO, true},
      {Holder::FlockSh, kExclRW, true},         {Holder::FlockSh, kExclRO, true},
      {Holder::FlockSh, kCompatRW, false},      {Holder::FlockSh, kDenyWriteRO, false},
      {Holder::OfdWrite, kExclRW, true},        {Holder::OfdWrite, kExclRO, true},
      {Holder::OfdWrite, kCompatRO, true},      {Holder::OfdWrite, kDenyWriteRO, true},
      {Holder::OfdRead, kExclRW, true},         {Holder::OfdRead, kCompatRW, true},
      {Holder::OfdRead, kCompatRO, false},      {Holder::OfdRead, kDenyWriteRO, false},
      {Holder::OurExclusive, kExclRO, true},    {Holder::OurExclusive, kCompatRO, true},
      {Holder::OurDenyWrite, kExclRW, true},    {Holder::OurDenyWrite, kCompatRW, true},
      {Holder::OurDenyWrite, kCompatRO, false}, {Holder::OurDenyWrite, kDenyWriteRO, false},
      {Holder::OurCompat, kExclRO, true},       {Holder::OurCompat, kCompatRW, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "holder " << static_cast<int>(c.holder) << " style 0x" << std::hex << c.style);
    Held held = hold(c.holder, path);
    // Counted after the holder has its descriptor, so a refused open must bring the number back to
    // exactly this value.
    int before = open_descriptors();
    OFSTRUCT of;
    HFILE h = open(c.style, &of);
    if (c.refused) {
      EXPECT_EQ(h, HFILE_ERROR);
      EXPECT_EQ(of.nErrCode, 32u);
      EXPECT_EQ(open_descriptors(), before);  // the refused descriptor was closed
    } else {
      EXPECT_NE(h, HFILE_ERROR);
      _lclose(h);
    }
    release(held);
    h = open(c.style);  // free again once the holder has gone
    EXPECT_NE(h, HFILE_ERROR);
    _lclose(h);
  }
}

TEST_F(Files, ExclusiveOpenRefusedWhileAnotherProcessHoldsTheFile) {
  // One pipe tells the parent that the child has the file, the other tells the child to let go.
  // Without them the parent could try its open before the lock exists.
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Holds the file as another Bytana would: both lock kinds, until told to stop.
    OFSTRUCT of;
    HFILE h = OpenFile(path.c_str(), &of, OF_READWRITE | OF_SHARE_EXCLUSIVE);
    char c = h == HFILE_ERROR ? 'n' : 'y';
    (void)!write(ready[1], &c, 1);
    (void)!read(done[0], &c, 1);
    // _exit skips the fixture's TearDown and the test runner's own shutdown, so the child does not
    // delete the folder the parent still uses. The kernel closes the handle and thereby frees the
    // locks.
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  OFSTRUCT of;
  EXPECT_EQ(open(OF_READWRITE | OF_SHARE_EXCLUSIVE, &of), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, 32u);
  // Emptying a held file is refused too, and leaves its bytes alone.
  EXPECT_EQ(open(OF_READWRITE | OF_CREATE | OF_SHARE_EXCLUSIVE, &of), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, 32u);
  // The size is still 300, so the locks have to be tested before OF_CREATE truncates anything.
  EXPECT_EQ(slurp(path).size(), 300u);
  (void)!write(done[1], "x", 1);
  int status = 0;
  // The locks last until the child is gone, so the reopen below has to wait for its exit.
  waitpid(child, &status, 0);
  HFILE h = open(OF_READWRITE | OF_SHARE_EXCLUSIVE);
  EXPECT_NE(h, HFILE_ERROR);
  _lclose(h);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

TEST_F(Files, ErrorCodesOfFailedOpens) {
  std::string folder = dir + "/folder", fifo = dir + "/fifo", loop = dir + "/loop";
  mkdir(folder.c_str(), 0755);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // The link points to itself, so resolving it fails with ELOOP, which is expected to surface as
  // code 3.
  ASSERT_EQ(symlink("loop", loop.c_str()), 0);
  // Code 2 is for a missing name in an existing folder, 3 for a path that cannot be walked (absent
  // folder, a file used as a folder, a 300-character name, a link loop), 5 for things that are not
  // regular files, and 12 for undefined access or share bits.
  struct {
    std::string name;
    UINT style;
    UINT code;
  } cases[] = {
      {dir + "/missing.bin", OF_READ, 2},
      {dir + "/nofolder/x.bin", OF_READ, 3},
      {dir + "/nofolder/x.bin", OF_CREATE | OF_READWRITE, 3},
      {path + "/x.bin", OF_READ, 3},
      {dir + "/" + std::string(300, 'n'), OF_READ, 3},
      {loop, OF_READ, 3},
      {folder, OF_READ, 5},
      {folder, OF_READWRITE, 5},
      {fifo, OF_READ | OF_SHARE_EXCLUSIVE, 5},  // would wait for a writer without O_NONBLOCK
      {fifo, OF_WRITE, 5},
      {"/dev/null", OF_READ, 5},
      {path, 3, 12},
      {path, OF_READ | 0x50, 12},
      {dir + "/missing.bin", OF_DELETE, 2},
      {dir + "/missing.bin", OF_EXIST, 2},
  };
  // SIGALRM is left at its default action, which ends the process.
  alarm(60);  // an open that waits on the FIFO would otherwise hang the run
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 80) + " style " + std::to_string(c.style));
    OFSTRUCT of;
    EXPECT_EQ(OpenFile(c.name.c_str(), &of, c.style), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, c.code);
    // The stored error survives the failed open and is readable by a later parse of the same name.
    EXPECT_EQ(parsed_error(c.name), c.code);
  }
  alarm(0);
}

TEST_F(Files, PermissionDenied) {
  // Root passes permission bits; the immutable attribute stops it where the file system
  // and the capabilities allow setting it.
  bool as_root = geteuid() == 0;
  // Opened before the file is locked down and kept open, because the same descriptor is needed to
  // clear the attribute at the end.
  int fd = ::open(path.c_str(), O_RDONLY);
  int flags = 0;
  bool locked = false;
  if (as_root) {
    // The current flags are fetched first and only the immutable bit is added, so other attributes
    // are preserved both here and when it is removed.
    locked = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
             ioctl(fd, FS_IOC_SETFLAGS, &(flags |= FS_IMMUTABLE_FL)) == 0;
  } else {
    locked = chmod(path.c_str(), 0444) == 0;
  }
  if (!locked) {
    ::close(fd);
    GTEST_SKIP() << "cannot make a file unwritable for this user here";
  }
  OFSTRUCT of;
  EXPECT_EQ(open(OF_READWRITE | OF_SHARE_EXCLUSIVE, &of), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, 5u);
  // Reading exclusively still works, so taking the locks must not depend on write access to the
  // file.
  HFILE h = open(OF_READ | OF_SHARE_EXCLUSIVE, &of);
  EXPECT_NE(h, HFILE_ERROR);
  _lclose(h);
  if (as_root) {
    // An immutable file cannot be unlinked, so leaving the bit set would make TearDown fail to
    // empty the folder. The chmod case needs no undo, as unlinking depends on the folder's
    // permissions.
    flags &= ~FS_IMMUTABLE_FL;
    ioctl(fd, FS_IOC_SETFLAGS, &flags);
  }
  ::close(fd);
}

TEST_F(Files, ParseExistDeleteCreateAndFriends) {
  OFSTRUCT of;
  std::string missing = dir + "/./not/there.bin";
  EXPECT_EQ(OpenFile(missing.c_str(), &of, OF_PARSE), 0);
  EXPECT_STREQ(of.szPathName, (dir + "/not/there.bin").c_str());
  // The full name is longer than szPathName can hold; it is cut to 127 characters and the parse
  // still returns 0.
  std::string longname = dir + "/" + std::string(200, 'L');
  EXPECT_EQ(OpenFile(longname.c_str(), &of, OF_PARSE), 0);
  EXPECT_EQ(std::string(of.szPathName), longname.substr(0, 127));
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // A relative name is joined to the current folder with its letter case kept.
  EXPECT_EQ(OpenFile("Rel.Bin", &of, OF_PARSE), 0);
  EXPECT_EQ(std::string(of.szPathName), (std::string(cwd) + "/Rel.Bin").substr(0, 127));

  HFILE gone = open(OF_EXIST, &of);
  EXPECT_NE(gone, HFILE_ERROR);
  EXPECT_STREQ(of.szPathName, path.c_str());
  EXPECT_EQ(_lclose(gone), HFILE_ERROR);  // the handle was closed again
  // With a null name the path comes from of.szPathName, so this must follow a call that filled it
  // with the fixture's path, here OF_EXIST.
  HFILE h = OpenFile(nullptr, &of, OF_REOPEN | OF_READ);
  EXPECT_NE(h, HFILE_ERROR);
  _lclose(h);

  h = open(OF_CREATE | OF_WRITE);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(_llseek(h, 0, 2), 0);
  EXPECT_EQ(_lread(h, &of, 1), 0xFFFFu);  // write-only handle
  EXPECT_EQ(parsed_error(path), 5u);
  _lclose(h);
  EXPECT_EQ(open(OF_DELETE), 1);
  EXPECT_NE(access(path.c_str(), F_OK), 0);

  // Attribute 1 makes the file read-only on disk, yet the handle returned by the creating call can
  // still write, as the next step checks.
  h = _lcreat(path.c_str(), 1);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(_lwrite(h, "abc", 3), 3u);
  _lclose(h);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0222, 0u);
  h = _lopen(path.c_str(), READ | OF_SHARE_DENY_WRITE);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(_lwrite(h, "x", 1), 0xFFFFu);
  char buf[4];
  EXPECT_EQ(_lread(h, buf, 4), 3u);
  _lclose(h);
  EXPECT_EQ(_lread(0, buf, 1), 0xFFFFu);
  EXPECT_EQ(_llseek(12345, 0, 0), -1);
  EXPECT_EQ(parsed_error(path), 6u);
}

TEST_F(Files, InjectedFaultsFailTheNthCall) {
  // EIO turns into a code that depends on the call (25 seek, 30 read, 29 write and flush), while
  // ENOSPC gives 39 for a seek and a write alike.
  struct {
    FileCall call;
    unsigned nth;
    int error_number;
    UINT code;
  } cases[] = {
      {FileCall::Seek, 1, EIO, 25},  {FileCall::Seek, 3, ENOSPC, 39},
      {FileCall::Read, 2, EIO, 30},  {FileCall::Write, 1, ENOSPC, 39},
      {FileCall::Write, 3, EIO, 29}, {FileCall::Flush, 1, EIO, 29},
  };
  const std::string want = pattern(300);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "call " << static_cast<int>(c.call) << " nth " << c.nth);
    // Each round starts from the original bytes, since the write cases change the file.
    put(path, want);
    HFILE h = open(OF_READWRITE | OF_SHARE_EXCLUSIVE);
    ASSERT_NE(h, HFILE_ERROR);
    char buf[16] = {};
    _lread(h, buf, 16);  // the window is filled: an injected read fault must still fire
    ASSERT_TRUE(win16::testing::FailFileCall(h, c.call, c.nth, c.error_number));
    // Runs one call more than nth, so the check covers the calls before the fault, the failing
    // one, and the one after it, which must succeed again.
    for (unsigned i = 1; i <= c.nth + 1; ++i) {
      bool failed = false;
      switch (c.call) {
        case FileCall::Seek:
          failed = _llseek(h, 16 * i, 0) == -1;
          break;
        case FileCall::Read:
          failed = _lread(h, buf, 16) == 0xFFFF;
          break;
        case FileCall::Write:
          failed = _lwrite(h, "WWWW", 4) == 0xFFFF;
          break;
        case FileCall::Flush:
          failed = !Win16FlushFile(h);
          break;
      }
      EXPECT_EQ(failed, i == c.nth) << "call " << i;
      if (i == c.nth) {
        EXPECT_EQ(parsed_error(path), c.code);
      }
    }
    _lclose(h);
    if (c.call == FileCall::Write) {
      // Each successful write put 4 bytes after the 16 read; the failed one wrote nothing.
      std::string expected = want;
      // Of nth + 1 writes one fails, leaving nth good ones. With nth 3, calls 1, 2 and 4 put 12
      // bytes at offsets 16 to 27 without a gap, so the failed write must not move the position.
      expected.replace(16, 4 * c.nth, std::string(4 * c.nth, 'W'));
      EXPECT_EQ(slurp(path), expected);
    }
  }

  // Armed before any handle exists, so it attaches to the next open; the first read fails and a
  // repeat of it delivers all 8 bytes.
  win16::testing::FailNextOpenedFile(FileCall::Read, 1, EIO);
  HFILE h = open(OF_READ | OF_SHARE_EXCLUSIVE);
  char buf[8];
  EXPECT_EQ(_hread(h, buf, 8), -1);
  EXPECT_EQ(parsed_error(path), 30u);
  EXPECT_EQ(_hread(h, buf, 8), 8);
  _lclose(h);
  h = open(OF_READ);
  EXPECT_EQ(_hread(h, buf, 8), 8);  // the armed fault went to the first handle only
  _lclose(h);
}

TEST_F(Files, AWriteCutShortFailsAsAWhole) {
  // A real short write: the file-size limit lets part of the data in, then EFBIG.
  HFILE h = open(OF_READWRITE | OF_SHARE_EXCLUSIVE);
  ASSERT_NE(h, HFILE_ERROR);
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  struct rlimit limit = saved;
  // Only the soft limit is lowered, so the process may raise it again. Writing 20 bytes at offset
  // 300 lets 10 in before 310 is reached.
  limit.rlim_cur = 310;
  // Going over the limit raises SIGXFSZ, which kills the process by default; when it is ignored
  // the write fails with EFBIG instead.
  signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  _llseek(h, 300, 0);
  UINT written = _lwrite(h, "0123456789ABCDEFGHIJ", 20);
  // Restored before any check runs, because the limit applies to every file this process writes,
  // including redirected test output.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(written, 0xFFFFu);
  EXPECT_EQ(parsed_error(path), 39u);
  // What did reach the file is what a read now returns.
  _llseek(h, 295, 0);
  char buf[32];
  UINT n = _lread(h, buf, sizeof buf);
  // Five old bytes from 295 to 299 plus the ten that fitted make 15, even though the write itself
  // reported failure.
  EXPECT_EQ(std::string(buf, n), pattern(300).substr(295) + "0123456789");
  _lclose(h);
}

}  // namespace
