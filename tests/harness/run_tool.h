// Runs a tool of the machine (pdftotext, pdfinfo, localedef...) and gives what it wrote
// on its standard output and standard error, with its exit status, for the caller to
// check: a tool that failed says why on its standard error, and an empty output alone
// cannot tell a failed tool from an empty document. The tool is run directly, never
// through a shell.
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "test_files.h"

extern char** environ;

namespace bytana::test {

struct ToolRun {
  // The exit status; 128 + the signal's number when a signal ended the tool, as a shell
  // reports it; -1 when it could not be started (err then says why).
  int status = -1;
  std::string out;
  std::string err;
};

inline ToolRun run_tool(const std::vector<std::string>& args) {
  ToolRun run;
  char out[] = "/tmp/bytana-tool-out-XXXXXX";
  char err[] = "/tmp/bytana-tool-err-XXXXXX";
  int out_fd = mkstemp(out);
  int err_fd = out_fd < 0 ? -1 : mkstemp(err);
  if (out_fd < 0 || err_fd < 0) {
    run.err = std::string("no temporary file for the tool's output: ") + strerror(errno);
    if (out_fd >= 0) {
      close(out_fd);
      unlink(out);
    }
    return run;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out_fd, 1);
  posix_spawn_file_actions_adddup2(&fa, err_fd, 2);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(out_fd);
  close(err_fd);
  if (rc == 0) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = slurp(out);
    run.err = slurp(err);
  } else {
    run.err = args[0] + " could not be started: " + strerror(rc);
  }
  unlink(out);
  unlink(err);
  return run;
}

// The standard output of a tool that must succeed: any other exit fails the test that
// asked, with what the tool said on its standard error.
inline std::string tool_output(const std::vector<std::string>& args) {
  ToolRun run = run_tool(args);
  std::string command;
  for (const std::string& a : args) command += (command.empty() ? "" : " ") + a;
  EXPECT_EQ(run.status, 0) << command << " failed: " << run.err;
  return run.out;
}

}  // namespace bytana::test
