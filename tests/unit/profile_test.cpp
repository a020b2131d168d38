// Profile files on real files in a temporary folder, with XDG_CONFIG_HOME pointing into it.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "test_files.h"
#include "win16.h"
#include "win16/testing_files.h"

namespace {

using bytana::test::put;
using bytana::test::slurp;

bool exists(const std::string& path) {
  return access(path.c_str(), F_OK) == 0;
}

// A folder that cannot be opened gives an empty set, the same as an empty folder. The names are
// copied and the folder closed before the caller acts on them, so remove_tree can delete entries
// without disturbing a running readdir.
std::set<std::string> names_in(const std::string& dir) {
  std::set<std::string> out;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") out.insert(n);
    }
    closedir(d);
  }
  return out;
}

// Makes a path unwritable even for root where the file system allows it: by permission
// bits for an ordinary user, by the immutable attribute for root. Returns false when
// neither works here.
bool make_unwritable(const std::string& path, bool on) {
  // Taking the write bits from a folder stops entries being added or removed, and from a file
  // stops writing. Turning it off sets 0755, not the mode the path had before.
  if (geteuid() != 0) return chmod(path.c_str(), on ? 0555 : 0755) == 0;
  // Read-only access is enough for the attribute calls, and it still works once the path is
  // immutable, which is needed to undo the lock.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  int flags = 0;
  // The current flags are read first so that only the immutable bit changes and other attributes
  // stay. If the read fails, the && below skips the set call, which would otherwise write flags
  // built from 0.
  bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return ok;
}

// Each test gets its own folder. The path dir holds the test's files and sys is where the store
// must put WIN.INI, bare names and copies of files it cannot write. SetUp only names config and
// sys without creating them, so the first write that needs them has to. Anything a test locks must
// be added to unwritable, or TearDown cannot delete it.
class Profile : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/profile_test.XXXXXX";
    // If this fails, dir stays empty. GoogleTest still runs TearDown after a fatal failure in
    // SetUp, and remove_tree("") then returns at its lstat, so nothing is deleted.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    config = dir + "/config";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    sys = config + "/win16";
    ini = dir + "/app.ini";
  }
  void TearDown() override {
    // Locks come off before the removal: nothing can be unlinked from an immutable or
    // write-protected folder, and an immutable file cannot be unlinked either, even by root.
    for (const std::string& p : unwritable) make_unwritable(p, false);
    remove_tree(dir);
  }
  static void remove_tree(const std::string& path) {
    struct stat st;
    // lstat does not follow symbolic links, so a link is unlinked itself and what it points to is
    // left alone. A path that does not exist is no error, which lets tests call this on folders
    // that may not be there yet.
    if (lstat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
      for (const std::string& n : names_in(path)) remove_tree(path + "/" + n);
      rmdir(path.c_str());
    } else {
      unlink(path.c_str());
    }
  }
  std::string get(const char* section, const char* key, const std::string& file,
                  const char* def = "(default)") {
    // The buffer has to hold the 10000-byte value of the "long line" case. The string is built
    // from the returned length, so a NUL inside the result would show up as a difference instead
    // of cutting the comparison short.
    char buf[20000];
    int n = GetPrivateProfileString(section, key, def, buf, sizeof buf, file.c_str());
    return std::string(buf, n);
  }
  std::string dir, config, sys, ini;
  std::vector<std::string> unwritable;
};

// The file text is a std::string rather than a char pointer because some cases contain NUL bytes.
struct ReadCase {
  const char* what;
  std::string file;
  const char* section;
  const char* key;
  std::string expected;
};

TEST_F(Profile, ReadsWellAndBadlyFormedFilesAndAWriteKeepsThem) {
  // Texts with a NUL need an explicit length: "[A]\nk=v", the NUL, "junk\n" and "j=2\n" make 7 + 1
  // + 5 + 4 = 17 bytes. In the UTF-8 case the section is C3 8A and the name asked for is C3 9A.
  // Read as Windows-1252, 8A and 9A are the upper and lower case of one letter, so folding byte by
  // byte would wrongly match two different UTF-8 letters.
  const ReadCase cases[] = {
      {"names ignore case", "[Options]\nTopMost=1\n", "options", "TOPMOST", "1"},
      {"blanks trimmed", "  [ Options ]  \n  k  =  v w  \t\n", "Options", "k", "v w"},
      {"double quotes removed", "[A]\nk=\" q \"\n", "A", "k", " q "},
      {"single quotes removed", "[A]\nk='q'\n", "A", "k", "q"},
      {"unmatched quote kept", "[A]\nk=\"q\n", "A", "k", "\"q"},
      {"missing key", "[A]\nk=v\n", "A", "j", "(default)"},
      {"missing section", "[A]\nk=v\n", "B", "k", "(default)"},
      {"CR-LF lines", "[A]\r\nk=v\r\n", "A", "k", "v"},
      {"no final newline", "[A]\nk=v", "A", "k", "v"},
      {"NUL ends the line", std::string("[A]\nk=v\0junk\nj=2\n", 17), "A", "j", "2"},
      {"value cut at NUL", std::string("[A]\nk=v\0junk\n", 13), "A", "k", "v"},
      {"header without ']'", "[A\nk=v\n", "A", "k", "v"},
      {"first of two sections", "[A]\nk=1\n[a]\nk=2\nj=3\n", "A", "k", "1"},
      {"second section unseen", "[A]\nk=1\n[a]\nk=2\nj=3\n", "A", "j", "(default)"},
      {"first of two keys", "[A]\nk=1\nK=2\n", "A", "k", "1"},
      {"key before any section", "k=v\n[A]\n", "A", "k", "(default)"},
      {"comment", "[A]\n;k=v\n", "A", ";k", "(default)"},
      {"line without '='", "[A]\nk v\n", "A", "k v", "(default)"},
      {"empty key name", "[A]\n =v\n", "A", "", "(default)"},
      {"'=' in value", "[A]\nk = a=b\n", "A", "k", "a=b"},
      {"byte-order mark", "\xEF\xBB\xBF[A]\nk=v\n", "A", "k", "v"},
      {"binary garbage", std::string("\xFF\xFE\x00\x01\n[A]\n\x80=\x81\n\x1A\nk=v\n", 20), "A", "k",
       "v"},
      {"long line", "[A]\nk=" + std::string(10000, 'x') + "\n", "A", "k", std::string(10000, 'x')},
      {"cp1252 letters fold", "[\xC9T\xC9]\nk=v\n", "\xE9t\xE9", "k", "v"},
      {"UTF-8 names do not fold together", "[\xC3\x8A]\nk=v\n", "\xC3\x9A", "k", "(default)"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    put(ini, c.file);
    EXPECT_EQ(get(c.section, c.key, ini), c.expected);
    // No case has a section "Zed", so this write can only add text. The old content must therefore
    // still be an exact prefix of the file, malformed lines included, and the first value must
    // read the same afterwards.
    ASSERT_TRUE(WritePrivateProfileString("Zed", "z", "1", ini.c_str()));
    std::string after = slurp(ini);
    EXPECT_EQ(after.substr(0, c.file.size()), c.file) << "a write lost bytes";
    EXPECT_EQ(get("Zed", "z", ini), "1");
    EXPECT_EQ(get(c.section, c.key, ini), c.expected);
  }
}

// An empty before means the file does not exist. A null value deletes the key, and a null key with
// a null value deletes the whole section.
struct WriteCase {
  const char* what;
  std::string before;
  const char* section;
  const char* key;
  const char* value;
  std::string after;
};

TEST_F(Profile, WritesChangeOnlyTheirLine) {
  // A replaced value runs to the end of its line, so "k = 1  ; c" becomes "k = 2" and the trailing
  // text goes with the old value. A new key goes after the last key of its section, ahead of
  // following comments and blank lines. Writes touch only the first of several equal names, while
  // deletes remove every copy, whatever its case. A new section gets one blank line before it,
  // unless the file already ends with one.
  const WriteCase cases[] = {
      {"new file", "", "A", "k", "v", "[A]\nk=v\n"},
      {"replace keeps spelling", "[A]\nkEy=1\n", "a", "KEY", "2", "[A]\nkEy=2\n"},
      {"replace keeps spacing", "; top\n[A]\nk = 1  ; c\n\n[B]\nx=1\n", "A", "k", "2",
       "; top\n[A]\nk = 2\n\n[B]\nx=1\n"},
      {"CR-LF kept", "[A]\r\nk=1\r\n", "A", "j", "2", "[A]\r\nk=1\r\nj=2\r\n"},
      {"added after last key", "[A]\nk=1\n; note\n\n[B]\nx=1\n", "A", "j", "2",
       "[A]\nk=1\nj=2\n; note\n\n[B]\nx=1\n"},
      {"added to empty section", "[A]\n[B]\n", "A", "j", "2", "[A]\nj=2\n[B]\n"},
      {"no final newline", "[A]\nk=1", "A", "j", "2", "[A]\nk=1\nj=2\n"},
      {"new section", "[A]\nk=1\n", "B", "x", "y", "[A]\nk=1\n\n[B]\nx=y\n"},
      {"new section after blank", "[A]\nk=1\n\n", "B", "x", "y", "[A]\nk=1\n\n[B]\nx=y\n"},
      {"first of two keys", "[A]\nk=1\nk=2\n", "A", "k", "3", "[A]\nk=3\nk=2\n"},
      {"first of two sections", "[A]\nk=1\n[a]\nj=1\n", "a", "j", "2", "[A]\nk=1\nj=2\n[a]\nj=1\n"},
      {"value after NUL replaced", std::string("[A]\nk=v\0t\n", 10), "A", "k", "w", "[A]\nk=w\n"},
      {"names trimmed", "  [ A ]  \nk=1\n", " a ", " k ", "2", "  [ A ]  \nk=2\n"},
      {"value kept as given", "[A]\n", "A", "k", " \"v\" ", "[A]\nk= \"v\" \n"},
      {"delete key, every copy", "[A]\nk=1\nj=2\nK=3\n", "A", "k", nullptr, "[A]\nj=2\n"},
      {"delete section, every copy", "[A]\nk=1\n; c\n[B]\nx=1\n[a]\ny=2\n", "A", nullptr, nullptr,
       "[B]\nx=1\n"},
      {"delete missing key", "[A]\nk=1", "A", "j", nullptr, "[A]\nk=1"},
      {"same value: untouched", "[A]\nk=1", "A", "k", "1", "[A]\nk=1"},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The file of the previous case has to go, or the "new file" case would edit it instead of
    // creating one.
    unlink(ini.c_str());
    if (!c.before.empty()) put(ini, c.before);
    EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, ini.c_str()));
    EXPECT_EQ(slurp(ini), c.after);
  }
  // The value written with blanks and quotes reads back without them.
  put(ini, "[A]\nk= \"v\" \n");
  EXPECT_EQ(get("A", "k", ini), "v");
}

// Each refused argument would read back as something else: a line break starts a new line, "k=j"
// splits at its first '=' into key k, ";k" is a comment and "[k" looks like a header. A key of
// blanks is empty once trimmed. Refusal must leave the file byte for byte as it was.
TEST_F(Profile, RefusesNamesAndValuesThatWouldChangeOtherLines) {
  const std::string before = "[A]\nk=1\n";
  struct {
    const char *section, *key, *value;
  } refused[] = {
      {"A\n[B]", "k", "v"},   {"A]", "k", "v"},    {"A", "k\nj", "v"},      {"A", "k=j", "v"},
      {"A", "[k", "v"},       {"A", ";k", "v"},    {"A", "", "v"},          {"A", "  ", "v"},
      {"A", "k", "v\r\n[B]"}, {nullptr, "k", "v"}, {nullptr, nullptr, "v"},
  };
  for (const auto& r : refused) {
    put(ini, before);
    EXPECT_FALSE(WritePrivateProfileString(r.section, r.key, r.value, ini.c_str()))
        << (r.section ? r.section : "NULL") << " / " << (r.key ? r.key : "NULL");
    EXPECT_EQ(slurp(ini), before);
  }
  // Three nulls together are the flush request, which succeeds, unlike the null section with a key
  // or value above.
  EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, ini.c_str()));
}

TEST_F(Profile, ListsAndTruncation) {
  // Names repeat in different case here: B repeats b within [A], and [a] repeats [A]. Lists must
  // give the first spelling once, in file order, and must not show z from the second section.
  put(ini, "[A]\nb=1\nA=2\nB=3\nc=\n[B]\n[a]\nz=1\n");
  char buf[64];
  std::memset(buf, 'X', sizeof buf);
  // The count leaves out the NUL that closes the list: b, A and c with one NUL each make 6, and a
  // seventh byte ends it. The key c is listed although its value is empty.
  EXPECT_EQ(GetPrivateProfileString("a", nullptr, "d", buf, sizeof buf, ini.c_str()), 6);
  EXPECT_EQ(std::string(buf, 7), std::string("b\0A\0c\0\0", 7));
  EXPECT_EQ(GetPrivateProfileString(nullptr, "ignored", "d", buf, sizeof buf, ini.c_str()), 4);
  EXPECT_EQ(std::string(buf, 5), std::string("A\0B\0\0", 5));

  std::memset(buf, 'X', sizeof buf);
  // With 4 bytes, two are kept for the closing NULs, so only "b" and its NUL fit and the result is
  // 4 - 2 = 2. The fifth byte must still be X.
  EXPECT_EQ(GetPrivateProfileString("A", nullptr, "d", buf, 4, ini.c_str()), 2);
  EXPECT_EQ(std::string(buf, 5), std::string("b\0\0\0X", 5));
  // A list request for a missing section gives an empty list, not the default "d".
  EXPECT_EQ(GetPrivateProfileString("none", nullptr, "d", buf, sizeof buf, ini.c_str()), 0);
  EXPECT_EQ(std::string(buf, 2), std::string("\0\0", 2));

  put(ini, "[A]\nk=abcdef\n");
  std::memset(buf, 'X', sizeof buf);
  // A single value needs only one closing NUL, so a size of 4 leaves room for 3 characters. Size 1
  // leaves room for the NUL alone, and size 0 must not write at all, which the X in the first byte
  // proves.
  EXPECT_EQ(GetPrivateProfileString("A", "k", "", buf, 4, ini.c_str()), 3);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(GetPrivateProfileString("A", "k", "", buf, 1, ini.c_str()), 0);
  EXPECT_STREQ(buf, "");
  buf[0] = 'X';
  EXPECT_EQ(GetPrivateProfileString("A", "k", "", buf, 0, ini.c_str()), 0);
  EXPECT_EQ(buf[0], 'X');
  // Trailing blanks are stripped from the default too, so the 6 characters given come back as 4. A
  // null default counts as an empty one.
  EXPECT_EQ(GetPrivateProfileString("A", "j", "dflt  ", buf, sizeof buf, ini.c_str()), 4);
  EXPECT_STREQ(buf, "dflt");
  EXPECT_EQ(GetPrivateProfileString("A", "j", nullptr, buf, sizeof buf, ini.c_str()), 0);
  EXPECT_STREQ(buf, "");
}

// Digits are read up to the first other character, so "0x10" gives 0. A key with an empty value
// gives the default, but text without digits gives 0. Results wrap at 65536: 1048577 is 16 * 65536
// + 1 and gives 1. Since 10^20 is a multiple of 65536, twenty nines give 65535.
TEST_F(Profile, IntegersAreReadAsSixteenBitUnsigned) {
  struct {
    const char* value;
    UINT expected;
  } cases[] = {
      {"102abc", 102},
      {"-5", 0},
      {"70000", 70000 % 65536},
      {"65535", 65535},
      {"65536", 0},
      {"abc", 0},
      {"", 77},
      {"+7", 7},
      {"\"12\"", 12},
      {" 42 ", 42},
      {"0x10", 0},
      {"65528", 65528},
      {"1048577", 1},
      {"99999999999999999999", 65535},  // taken modulo 65536
  };
  for (const auto& c : cases) {
    put(ini, std::string("[A]\nk=") + c.value + "\n");
    EXPECT_EQ(GetPrivateProfileInt("A", "K", 77, ini.c_str()), c.expected) << c.value;
  }
  EXPECT_EQ(GetPrivateProfileInt("A", "missing", 77, ini.c_str()), 77);
  // The default is cut to 16 bits like a value from the file, so -1 comes back as 65535.
  EXPECT_EQ(GetPrivateProfileInt("A", "missing", -1, ini.c_str()), 65535);
  EXPECT_EQ(GetPrivateProfileInt("A", "k", 5, (dir + "/none.ini").c_str()), 5);
}

TEST_F(Profile, RewriteIsAtomicAndKeepsModeAndLinks) {
  put(ini, "[A]\nk=1\n");
  chmod(ini.c_str(), 0640);
  for (int i = 0; i < 20; ++i)
    ASSERT_TRUE(WritePrivateProfileString("A", "k", std::to_string(i).c_str(), ini.c_str()));
  // After twenty rewrites the folder holds the one file, so no temporary file outlived its rename.
  EXPECT_EQ(names_in(dir), (std::set<std::string>{"app.ini"}));
  struct stat st;
  ASSERT_EQ(stat(ini.c_str(), &st), 0);
  // A rename puts a new file in place of the old one, so the mode survives only if it is copied to
  // the new file.
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  std::string target = dir + "/real.ini", link = dir + "/link.ini";
  put(target, "[A]\nk=1\n");
  // The link text is relative to the link's own folder, not to the current one. Renaming onto the
  // link itself would turn it into a plain file and leave real.ini unchanged, hence the lstat and
  // the look at the target below.
  ASSERT_EQ(symlink("real.ini", link.c_str()), 0);
  ASSERT_TRUE(WritePrivateProfileString("A", "k", "2", link.c_str()));
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(slurp(target), "[A]\nk=2\n");
}

TEST_F(Profile, UnwritablePlacesAreKeptInTheSystemFolder) {
  const std::string original = "[A]\nk=1\n; keep me\n[B]\nx=1\n";
  struct {
    const char* what;
    std::string folder;  // the file's folder, created for the case unless missing
    bool lock_folder, lock_file, create_folder;
  } cases[] = {
      {"read-only folder", dir + "/ro", true, false, true},
      {"read-only file", dir + "/rofile", false, true, true},
      {"missing folder", dir + "/missing/deeper", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases use the name settings.ini, so a copy left by the previous case would be found and
    // edited instead of a fresh one.
    remove_tree(sys);
    std::string file = c.folder + "/settings.ini";
    if (c.create_folder) {
      mkdir(c.folder.c_str(), 0755);
      put(file, original);
      std::string locked = c.lock_folder ? c.folder : file;
      // The file has to be written before the lock goes on. Where locking does not work the case
      // is skipped, since the write would simply succeed in place.
      if ((c.lock_folder || c.lock_file) && !make_unwritable(locked, true)) {
        std::cout << "[  SKIPPED ] " << c.what << ": cannot make " << locked
                  << " unwritable here\n";
        continue;
      }
      // Noted at once, before the assertion below can leave the test with the path still locked.
      if (c.lock_folder || c.lock_file) unwritable.push_back(locked);
    }
    ASSERT_TRUE(WritePrivateProfileString("A", "k", "2", file.c_str()));
    if (c.create_folder) {
      // A read-only file in a writable folder could still be replaced by a rename, which needs
      // rights on the folder only. The original must stay even then, with no temporary file beside
      // it.
      EXPECT_EQ(slurp(file), original);
      EXPECT_EQ(names_in(c.folder), (std::set<std::string>{"settings.ini"}));
    }
    std::string shadow = sys + "/settings.ini";
    // The copy starts from the whole original, not just the changed key, so x in [B] can still be
    // read through the old path. For a missing folder there is nothing to copy, and the copy holds
    // only the new key.
    EXPECT_EQ(slurp(shadow), c.create_folder ? "[A]\nk=2\n; keep me\n[B]\nx=1\n" : "[A]\nk=2\n");
    EXPECT_EQ(get("A", "k", file), "2");
    if (c.create_folder) {
      EXPECT_EQ(get("B", "x", file), "1");
    }
    EXPECT_EQ(names_in(sys), (std::set<std::string>{"settings.ini"}));
  }
}

TEST_F(Profile, WinIniAndBareNamesLiveInTheSystemFolder) {
  EXPECT_FALSE(exists(sys));
  char buf[32];
  EXPECT_EQ(GetProfileString("Intl", "sTime", ":", buf, sizeof buf), 1);
  EXPECT_TRUE(WriteProfileString("Quietwater Tools", "Bytana for Windows", "v1.5"));
  EXPECT_EQ(slurp(sys + "/WIN.INI"), "[Quietwater Tools]\nBytana for Windows=v1.5\n");
  struct stat st;
  ASSERT_EQ(stat(sys.c_str(), &st), 0);
  // The folder did not exist before this test's first write, so this is the mode the store gives
  // it: access for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(GetProfileString("quietwater tools", "bytana for windows", "", buf, sizeof buf), 4);
  EXPECT_STREQ(buf, "v1.5");
  // The file is changed behind the store's back right after it was read, so the next read must
  // notice that.
  put(sys + "/WIN.INI", "[intl]\niTime=1\n");
  EXPECT_EQ(GetProfileInt("Intl", "iTime", 0), 1u);

  EXPECT_TRUE(WritePrivateProfileString("S", "k", "v", "Bare.ini"));
  EXPECT_EQ(slurp(sys + "/Bare.ini"), "[S]\nk=v\n");
  EXPECT_FALSE(exists(sys + "/bare.ini"));  // names are never case-changed

  // Without XDG_CONFIG_HOME (or with a relative one, which the XDG rules ignore) the
  // folder is under $HOME/.config.
  std::string home = dir + "/home";
  mkdir(home.c_str(), 0755);
  const char* old_home = getenv("HOME");
  // The value is copied because a later setenv may invalidate the pointer from getenv. Up to the
  // restore there are only EXPECT checks, which do not leave the test, so HOME is put back even
  // when one fails.
  std::string saved_home = old_home ? old_home : "";
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", "relative/path", 1);
  EXPECT_TRUE(WriteProfileString("S", "k", "v"));
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(GetProfileInt("S", "missing", 3), 3u);
  // The value was written while XDG_CONFIG_HOME was relative and is read with it unset. It is
  // found only if both settings lead to the same folder.
  EXPECT_EQ(GetProfileString("S", "k", "", buf, sizeof buf), 1);
  if (old_home)
    setenv("HOME", saved_home.c_str(), 1);
  else
    unsetenv("HOME");
  EXPECT_EQ(slurp(home + "/.config/win16/WIN.INI"), "[S]\nk=v\n");
}

// A flush makes the renames of earlier rewrites last by syncing their folder, and tries
// again at the next flush when that sync failed; with no rewrite since, it touches
// nothing (programs flush around every read of their settings, at start-up too).
TEST_F(Profile, AFlushSyncsTheFolderOnlyAfterARewrite) {
  using win16::testing::FailSettingsCall;
  using win16::testing::SettingsCallsCounted;
  // Uses the form with three nulls, whose result is ignored here because the counted calls are
  // what matters.
  auto flush = [&] { WritePrivateProfileString(nullptr, nullptr, nullptr, ini.c_str()); };
  ASSERT_TRUE(WritePrivateProfileString("A", "k", "1", ini.c_str()));
  flush();
  // Call number 0 arms no fault; it is used to begin a new count. The read between the two flushes
  // must not add to that count either.
  FailSettingsCall(0, 0);
  flush();
  EXPECT_EQ(GetPrivateProfileInt("A", "k", 0, ini.c_str()), 1u);
  flush();
  EXPECT_EQ(SettingsCallsCounted(), 0u) << "a flush with nothing to sync";

  ASSERT_TRUE(WritePrivateProfileString("A", "k", "2", ini.c_str()));
  FailSettingsCall(2, EIO, false);  // the flush opens the folder, then its fsync fails
  flush();
  EXPECT_EQ(win16::testing::SettingsFaultsFired(), 1u);
  FailSettingsCall(0, 0);
  flush();
  // The two calls are the open of the folder and its fsync. After this success the next flush has
  // nothing left to do, so the count below is 0 again.
  EXPECT_EQ(SettingsCallsCounted(), 2u) << "the failed sync is made again";
  FailSettingsCall(0, 0);
  flush();
  EXPECT_EQ(SettingsCallsCounted(), 0u);
  EXPECT_EQ(get("A", "k", ini), "2");
}

TEST_F(Profile, NeverServesStaleDataAfterAnotherWriter) {
  put(ini, "[A]\nk=1\n");
  // An old file is trusted from the cache; make it look old.
  timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, ini.c_str(), old, 0), 0);
  EXPECT_EQ(get("A", "k", ini), "1");
  EXPECT_EQ(get("A", "k", ini), "1");

  // Same size, written in place, with the old modification time put back: the change
  // time still moves.
  {
    int fd = open(ini.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // Offset 6 is the value: "[A]" and its newline take bytes 0 to 3, k is 4 and '=' is 5. One
    // byte is swapped, so the size stays the same.
    ASSERT_EQ(pwrite(fd, "2", 1, 6), 1);
    close(fd);
    ASSERT_EQ(utimensat(AT_FDCWD, ini.c_str(), old, 0), 0);
  }
  EXPECT_EQ(get("A", "k", ini), "2");

  // Replaced by rename, as another program's atomic save does.
  std::string other = dir + "/other.tmp";
  put(other, "[A]\nk=3\n");
  // The replacement has the same size and modification time as the file it replaces, so those two
  // alone cannot reveal the change.
  ASSERT_EQ(utimensat(AT_FDCWD, other.c_str(), old, 0), 0);
  ASSERT_EQ(rename(other.c_str(), ini.c_str()), 0);
  EXPECT_EQ(get("A", "k", ini), "3");

  // Two quick same-size rewrites. Where the file-system clock is coarse they can share
  // every time stamp; a file this recent is therefore read again rather than trusted.
  // (Kernels with fine-grained time stamps tell them apart anyway.)
  put(ini, "[A]\nk=4\n");
  EXPECT_EQ(get("A", "k", ini), "4");
  put(ini, "[A]\nk=5\n");
  EXPECT_EQ(get("A", "k", ini), "5");
  unlink(ini.c_str());
  EXPECT_EQ(get("A", "k", ini), "(default)");
}

TEST_F(Profile, UnreadableFilesGiveDefaultsAndAreNotReplaced) {
  std::string fifo = dir + "/fifo.ini";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  EXPECT_EQ(get("A", "k", fifo), "(default)");  // must not wait for a writer
  // The write must fail instead of renaming a regular file over the FIFO, and must not report
  // success by storing the value elsewhere.
  EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", fifo.c_str()));
  struct stat st;
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  std::string folder = dir + "/sub.ini";
  mkdir(folder.c_str(), 0755);
  EXPECT_EQ(get("A", "k", folder), "(default)");
  EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", folder.c_str()));
  EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", nullptr));
  EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", ""));
}

}  // namespace

namespace {

// A rewrite removes the temporary files that crashed writers of this file left behind,
// and nothing else: not those of a writer that still runs, not other files' nor other
// names.
TEST_F(Profile, StaleTemporaryFilesOfOurOwnNamingGoAtTheNextWrite) {
  namespace fs = std::filesystem;
  std::string ini = dir + "/stale.ini";
  put(ini, "[A]\nk=1\n");
  // This yields the number of a process that has ended. The child leaves through _exit so that it
  // does not run the parent's exit handlers or flush its buffers a second time. waitpid is needed
  // because an ended child keeps its process number until it is collected.
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  auto name = [&](long pid, const char* rest) {
    return dir + "/.stale.ini." + std::to_string(pid) + rest;
  };
  std::vector<std::string> stale = {name(gone, ".0.18c2f.tmp"), name(gone, ".7.abc.tmp")};
  // Each name differs from a removable one in one respect: a live process, a field that is not a
  // number, extra text at the end, another base name, or no leading dot.
  std::vector<std::string> kept = {
      name(getpid(), ".99.1.tmp"),  // this process: may be writing it now
      name(1, ".3.ff.tmp"),         // a process that runs
      name(gone, ".x.1.tmp"),       // not our naming
      name(gone, ".1.1.tmp.bak"),   //
      dir + "/.other.ini." + std::to_string(gone) + ".0.1.tmp",  // another file's
      dir + "/stale.ini." + std::to_string(gone) + ".0.1.tmp",
  };
  for (const auto& p : stale) put(p, "x");
  for (const auto& p : kept) put(p, "x");
  EXPECT_TRUE(WritePrivateProfileString("A", "k", "2", ini.c_str()));
  for (const auto& p : stale) EXPECT_FALSE(fs::exists(p)) << p;
  for (const auto& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
  EXPECT_EQ(get("A", "k", ini), "2");
}

}  // namespace

namespace {

// The settings store's fault matrix: every system call of a rewrite (the temporary file's
// open, fchmod, write, fdatasync and close, the rename, the folder's fsync of a flush)
// fails in turn, once and from then on, with EIO, ENOSPC, EACCES, EINTR or a short write.
// After each the file is the old one or the new one whole, as the result says, and no
// temporary file is left.
TEST_F(Profile, EveryFailedCallOfARewriteLeavesTheOldFileOrTheNewOne) {
  struct Fault {
    int error_number;
    bool persistent;
  } faults[] = {{EIO, false},
                {EIO, true},
                {ENOSPC, false},
                {ENOSPC, true},
                {EACCES, false},
                {EACCES, true},
                {EINTR, false},
                {win16::testing::kShort, false},
                {win16::testing::kShort, true}};
  const std::string old_text = "; kept\n[Desk]\nLeft=10\n[Other]\nKey=Value\n";
  struct Case {
    const char* name;
    bool exists;  // the file is there before the write
    bool flush;   // the write is followed by a flush
  } cases[] = {
      {"rewrite", true, false}, {"rewrite and flush", true, true}, {"new file", false, true}};
  int runs = 0;
  for (const Case& c : cases) {
    // Sets up the same start for each run. It must be called with no fault armed, because its
    // flush would otherwise use up the fault; the disarming call after each run sees to that.
    auto reset = [&] {
      unlink(ini.c_str());
      if (c.exists) put(ini, old_text);
      WritePrivateProfileString(nullptr, nullptr, nullptr, ini.c_str());  // forget the cache
    };
    reset();
    win16::testing::FailSettingsCall(0, 0);
    ASSERT_TRUE(WritePrivateProfileString("Desk", "Left", "20", ini.c_str()));
    if (c.flush) WritePrivateProfileString(nullptr, nullptr, nullptr, ini.c_str());
    // A run without faults shows how many calls there are to fail. The count was restarted after
    // reset, so only the write and its optional flush are in it.
    unsigned long calls = win16::testing::SettingsCallsCounted();
    const std::string new_text = slurp(ini);
    ASSERT_NE(new_text, old_text);
    // The extra step past the last call covers a fault that a normal run never reaches.
    for (unsigned long n = 1; n <= calls + 1; ++n) {
      for (const Fault& f : faults) {
        reset();
        win16::testing::FailSettingsCall(static_cast<unsigned>(n), f.error_number, f.persistent);
        // Only the result of the write decides which content is expected. A failed flush does not
        // change it, since by then the new file is already in place.
        BOOL ok = WritePrivateProfileString("Desk", "Left", "20", ini.c_str());
        if (c.flush) WritePrivateProfileString(nullptr, nullptr, nullptr, ini.c_str());
        win16::testing::FailSettingsCall(0, 0);
        ++runs;
        std::string what = std::string(c.name) + ", call " + std::to_string(n) + ", errno " +
                           std::to_string(f.error_number) +
                           (f.persistent ? " from then on" : " once");
        std::string now = access(ini.c_str(), F_OK) == 0 ? slurp(ini) : "";
        if (ok)
          EXPECT_EQ(now, new_text) << what;
        else
          EXPECT_EQ(now, c.exists ? old_text : "") << what;
        for (const std::string& name : names_in(dir))
          EXPECT_EQ(name.find(".tmp"), std::string::npos) << what << ": " << name << " left";
        // Stops at the first bad combination, as the following ones would mostly repeat the same
        // message.
        if (HasFailure()) return;
      }
    }
  }
  printf("[ settings matrix ] %d runs\n", runs);
}

}  // namespace
