// What is written to last reaches the disk in the order that makes it last, for each kind
// of file the program keeps: a record (its bytes, then their sync, before the save counts
// as done), a settings file (the temporary file's bytes, their sync, the rename over the
// old file, then the folder's sync, so that a power cut leaves the old file or the whole
// new one, never an empty one) and a printed PDF (the temporary file's bytes, their sync,
// then the rename). The layer records its system calls in order (testing_files.h).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "file_scenario.h"
#include "harness.h"
#include "win16/testing_files.h"

using bytana::test::FileScenario;
using bytana::test::pattern;
using bytana::test::Scenario;
using win16::testing::FileCall;
using win16::testing::SystemCallRecord;
namespace fs = std::filesystem;

namespace {

// The recorded calls on files in `folder` (or on the folder itself), each as
// "call name" with the name relative to the folder and, for a rename, "-> new name";
// a temporary file's name is shown as "tmp".
std::vector<std::string> calls_in(const std::string& folder, const std::string& temporary_start) {
  std::vector<std::string> out;
  auto name = [&](const std::string& path) -> std::string {
    if (path == folder) return ".";
    if (path.compare(0, folder.size() + 1, folder + "/") != 0) return "";
    std::string n = path.substr(folder.size() + 1);
    return n.compare(0, temporary_start.size(), temporary_start) == 0 ? "tmp" : n;
  };
  for (const SystemCallRecord& r : win16::testing::TakeSystemCallRecord()) {
    std::string n = name(r.path);
    if (n.empty()) continue;
    std::string line = r.call + " " + n;
    if (!r.to.empty()) line += " -> " + name(r.to);
    if (r.error_number) line += std::string(" failed: ") + std::strerror(r.error_number);
    out.push_back(line);
  }
  return out;
}

using Calls = std::vector<std::string>;

struct SyncOrder : ::testing::Test {
  void SetUp() override {
    char tmpl[] = "/tmp/bytana-sync-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    dir = fs::canonical(tmpl);
  }
  void TearDown() override {
    win16::testing::RecordSystemCalls(false);
    fs::remove_all(dir);
  }
  std::string dir;
};

}  // namespace

TEST_F(SyncOrder, ASavedRecordIsSyncedBeforeTheSaveIsDone) {
  FileScenario f("record.bin", pattern(1000));
  std::string folder = fs::canonical(f.s->dir());
  f.start();
  f.s->ctrl('E');
  f.s->type("A");
  win16::testing::RecordSystemCalls(true);
  f.s->ctrl('S');
  EXPECT_EQ(calls_in(folder, "-"), (Calls{"write record.bin", "fdatasync record.bin"}));
  EXPECT_FALSE(f.doc().Modified);

  // A failed sync puts the record as it was read back, and that reaches the disk too.
  f.s->ctrl('E');
  f.s->type("B");
  ASSERT_TRUE(win16::testing::FailFileCall(f.doc().FileHandle, FileCall::Flush, 1, EIO));
  f.s->ctrl('S');
  ASSERT_TRUE(f.dismiss("Write File Block"));
  EXPECT_EQ(calls_in(folder, "-"),
            (Calls{"write record.bin", "write record.bin", "fdatasync record.bin"}));
  std::string model = pattern(1000);
  model[0] = 'A';
  EXPECT_EQ(Scenario::read_file(f.path), model);
}

TEST_F(SyncOrder, ASettingsFileIsSyncedRenamedAndItsFolderSynced) {
  std::string ini = dir + "/order.ini";
  Scenario::write_file(ini, "[Old]\nKey=1\n");
  win16::testing::RecordSystemCalls(true);
  ASSERT_TRUE(WritePrivateProfileString("New", "Key", "2", ini.c_str()));
  // A write with no section flushes: the folder's sync makes the rename last.
  WritePrivateProfileString(nullptr, nullptr, nullptr, ini.c_str());
  EXPECT_EQ(calls_in(dir, ".order.ini."),
            (Calls{"write tmp", "fdatasync tmp", "rename tmp -> order.ini", "fsync ."}));
  EXPECT_EQ(Scenario::read_file(ini), "[Old]\nKey=1\n\n[New]\nKey=2\n");
}

// The program's own settings, written when the Options dialog is confirmed: each rewrite
// in that order, and the folder synced after the last one.
TEST_F(SyncOrder, TheProgramsSettingsAreSyncedAndTheirFolderAfterTheLastRename) {
  Scenario s;
  s.start();
  PostMessage(s.main_window(), WM_COMMAND, TOOL_OPTIONS, 0);
  s.settle();
  ASSERT_TRUE(s.find("Bytana Options"));
  s.alt('D');
  win16::testing::RecordSystemCalls(true);
  s.key(VK_RETURN);
  ASSERT_FALSE(s.find("Bytana Options"));
  Calls calls = calls_in(fs::canonical(s.dir() + "/bin"), ".bytana.ini.");
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls.size() % 3, 1u);
  for (size_t i = 0; i + 1 < calls.size(); i += 3)
    EXPECT_EQ(Calls(calls.begin() + i, calls.begin() + i + 3),
              (Calls{"write tmp", "fdatasync tmp", "rename tmp -> bytana.ini"}))
        << "rewrite " << i / 3;
  EXPECT_EQ(calls.back(), "fsync .");
}

TEST_F(SyncOrder, APrintedPdfIsSyncedBeforeItIsPutInPlace) {
  setenv("CUPS_SERVER", "/nonexistent/bytana-test/cups.sock", 1);
  PRINTDLG pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
  ASSERT_TRUE(PrintDlg(&pd));
  std::string pdf = dir + "/order.pdf";
  Scenario::write_file(pdf, "the old PDF");
  DOCINFO di{};
  di.cbSize = sizeof di;
  di.lpszDocName = "Order";
  di.lpszOutput = pdf.c_str();
  win16::testing::RecordSystemCalls(true);
  ASSERT_GT(StartDoc(pd.hDC, &di), 0);
  for (int page = 0; page < 3; ++page) {
    ASSERT_GT(StartPage(pd.hDC), 0);
    TextOut(pd.hDC, 100, 100, "a page", 6);
    ASSERT_GT(EndPage(pd.hDC), 0);
  }
  ASSERT_GT(EndDoc(pd.hDC), 0);
  EXPECT_EQ(calls_in(dir, ".order.pdf."),
            (Calls{"write tmp", "fdatasync tmp", "rename tmp -> order.pdf"}));
  EXPECT_EQ(Scenario::read_file(pdf).compare(0, 5, "%PDF-"), 0);
  DeleteDC(pd.hDC);
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
}
