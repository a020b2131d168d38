// Printing to a real CUPS queue: the test starts a CUPS server of its own (its own
// configuration, spool and state folders, listening only on a socket in a private
// folder; nothing of the machine's printing is touched) with one queue whose backend
// writes each job's document and name into files. The Print dialog lists the queue, a
// job printed to it arrives whole under the document's name, and with the server
// stopped the dialog offers only the PDF file printer and a job cannot start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "harness.h"
#include "win16/commdlg_ids.h"

using bytana::test::Scenario;
namespace fs = std::filesystem;
extern char** environ;

namespace {

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kQueue = "bytana-test";

pid_t spawn(const std::vector<std::string>& args, const std::string& log) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

int run(const std::vector<std::string>& args, const std::string& log) {
  pid_t pid = spawn(args, log);
  if (!pid) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool socket_answers(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(fd);
  return ok;
}

template <class F>
bool wait_for(F done, int seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// A CUPS server in a folder of its own, stopped when the test ends.
struct PrivateCups {
  std::string dir, socket, out, log;
  pid_t pid = 0;
  std::string why_not;  // why it could not run, when it could not

  PrivateCups() {
    char tmpl[] = "/tmp/bytana-cups-XXXXXX";
    dir = mkdtemp(tmpl);
    socket = dir + "/cups.sock";
    out = dir + "/out";
    log = dir + "/test.log";
    for (const char* sub : {"/spool", "/cache", "/state", "/logs", "/out", "/bin", "/bin/backend"})
      fs::create_directories(dir + sub);
    // The queue's backend runs as CUPS's own user, which must be able to write here.
    fs::permissions(out, fs::perms::all);
    Scenario::write_file(dir + "/cupsd.conf",
                         "Listen " + socket +
                             "\nLogLevel warn\nBrowsing Off\nDefaultAuthType None\n"
                             "WebInterface No\n<Location />\n  Order allow,deny\n  Allow all\n"
                             "</Location>\n<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                             "  </Limit>\n</Policy>\n");
    Scenario::write_file(dir + "/cups-files.conf",
                         "ServerRoot " + dir + "\nRequestRoot " + dir + "/spool\nCacheDir " + dir +
                             "/cache\nStateDir " + dir + "/state\nTempDir " + dir +
                             "/spool\nErrorLog " + dir + "/logs/error_log\nAccessLog " + dir +
                             "/logs/access_log\nPageLog " + dir + "/logs/page_log\nServerBin " +
                             dir + "/bin\nDataDir /usr/share/cups\nSystemGroup root\n");
    // The server's programs are the machine's, beside a backend of the test's own.
    for (const auto& e : fs::directory_iterator("/usr/lib/cups"))
      if (e.path().filename() != "backend")
        fs::create_symlink(e.path(), dir + "/bin/" + e.path().filename().string());
    std::string backend = dir + "/bin/backend/tofile";
    Scenario::write_file(
        backend,
        "#!/bin/sh\n"
        "# Writes the job's document to the file of the device URI, its name beside it.\n"
        "if [ $# -eq 0 ]; then echo 'file tofile \"Unknown\" \"To a file\"'; exit 0; fi\n"
        "out=\"${DEVICE_URI#tofile:}\"\n"
        "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
        "printf '%s' \"$3\" > \"$out.title\"\n"
        "mv \"$out.part\" \"$out\"\n");
    fs::permissions(backend, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
  }

  bool start() {
    if (access(kCupsd, X_OK) != 0) {
      why_not = std::string(kCupsd) + " is not installed (Debian package cups-daemon)";
      return false;
    }
    pid = spawn({kCupsd, "-f", "-c", dir + "/cupsd.conf", "-s", dir + "/cups-files.conf"}, log);
    if (!pid || !wait_for([&] { return socket_answers(socket); }, 15)) {
      why_not = "cupsd does not run on this machine (see " + log + ")";
      return false;
    }
    setenv("CUPS_SERVER", socket.c_str(), 1);
    if (run({"lpadmin", "-p", kQueue, "-E", "-v", "tofile:" + out + "/job.pdf", "-m", "raw"},
            log) != 0 ||
        run({"lpadmin", "-d", kQueue}, log) != 0) {
      why_not = "lpadmin cannot add a queue (see " + log + ")";
      return false;
    }
    return true;
  }

  void stop() {
    if (!pid) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = 0;
  }

  ~PrivateCups() {
    stop();
    if (!getenv("BYTANA_KEEP_SCENARIO")) fs::remove_all(dir);
  }
};

std::vector<std::string> printers_of(HWND dlg) {
  HWND list = GetDlgItem(dlg, IDC_PRINT_PRINTER);
  std::vector<std::string> names;
  int n = static_cast<int>(SendMessage(list, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[256] = {};
    SendMessage(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    names.push_back(text);
  }
  return names;
}

TEST(Cups, TheQueueIsListedFirstAndAJobArrivesUnderTheDocumentsName) {
  PrivateCups cups;
  if (!cups.start()) GTEST_SKIP() << "no CUPS server for this test: " << cups.why_not;
  Scenario s;
  std::string path = s.dir() + "/rec9.bin";
  Scenario::write_file(path, std::string(9 * 256, 'x'));
  s.start_with_command_line(path);
  s.ctrl('P');
  HWND dlg = s.find("Print");
  ASSERT_TRUE(dlg);
  EXPECT_EQ(printers_of(dlg), (std::vector<std::string>{kQueue, "PDF file"}));
  EXPECT_EQ(s.text(GetDlgItem(dlg, IDC_PRINT_PRINTER)), kQueue);
  s.screenshot("print-dialog-cups", dlg);
  s.key(VK_RETURN);
  EXPECT_TRUE(s.settle(60000));
  EXPECT_FALSE(s.find("Print To File"));  // a queue needs no file
  EXPECT_FALSE(s.find("Bytana"));         // and no box: the job went to the queue
  std::string pdf = cups.out + "/job.pdf";
  ASSERT_TRUE(wait_for([&] { return fs::exists(pdf); }, 30)) << "the job did not arrive";
  EXPECT_EQ(Scenario::read_file(pdf + ".title"), "rec9.bin - Bytana");
  std::string doc = Scenario::read_file(pdf);
  EXPECT_EQ(doc.rfind("%PDF-", 0), 0u);
  EXPECT_NE(doc.find("/Count 3"), std::string::npos);

  // The server stops: a job for the queue cannot start, and the program says so.
  s.ctrl('P');
  dlg = s.find("Print");
  ASSERT_TRUE(dlg);
  cups.stop();
  s.key(VK_RETURN);
  HWND box = s.find("Bytana");
  ASSERT_TRUE(box);
  win16::testing::trace_enable(true);
  InvalidateRect(box, nullptr, TRUE);
  s.settle();
  std::string said;
  for (const auto& t : win16::testing::trace_take())
    if (t.window == box) said += t.text;
  win16::testing::trace_enable(false);
  EXPECT_EQ(said, "Can't start the printer job!");
  s.key(VK_RETURN);
  EXPECT_TRUE(IsWindowEnabled(s.main_window()));
  // Without a server only the PDF file printer is offered.
  s.ctrl('P');
  dlg = s.find("Print");
  ASSERT_TRUE(dlg);
  EXPECT_EQ(printers_of(dlg), std::vector<std::string>{"PDF file"});
  s.key(VK_ESCAPE);
}

TEST(Cups, AQueueThatStopsTakingJobsBeforeTheEndFailsEndDocAndLeavesNothing) {
  PrivateCups cups;
  if (!cups.start()) GTEST_SKIP() << "no CUPS server for this test: " << cups.why_not;
  std::string spool = cups.dir + "/job-temp";
  fs::create_directories(spool);
  setenv("TMPDIR", spool.c_str(), 1);
  PRINTDLG pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
  ASSERT_TRUE(PrintDlg(&pd));
  DOCINFO info = {sizeof(DOCINFO), "refused", nullptr};
  ASSERT_GT(StartDoc(pd.hDC, &info), 0);
  ASSERT_GT(StartPage(pd.hDC), 0);
  TextOut(pd.hDC, 100, 100, "refused", 7);
  ASSERT_GT(EndPage(pd.hDC), 0);
  // The queue stops taking jobs while the document is drawn: the job cannot be handed
  // over at its end, EndDoc says so, and the document's file is gone.
  ASSERT_EQ(run({"cupsreject", kQueue}, cups.log), 0);
  EXPECT_LT(EndDoc(pd.hDC), 0);
  EXPECT_TRUE(fs::is_empty(spool));
  EXPECT_FALSE(fs::exists(cups.out + "/job.pdf"));
  unsetenv("TMPDIR");
  DeleteDC(pd.hDC);
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
}

}  // namespace
