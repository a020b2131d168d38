// Runs a tool of the machine (pdftotext, pdfinfo, localedef...) and gives what it wrote
// on its standard output. The tool is run directly, never through a shell.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "test_files.h"

extern char** environ;

namespace bytana::test {

// Empty when the tool cannot be started.
inline std::string run_tool(const std::vector<std::string>& args) {
  char out[] = "/tmp/bytana-tool-XXXXXX";
  int fd = mkstemp(out);
  if (fd < 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fd, 1);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(fd);
  std::string text;
  if (rc == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    text = slurp(out);
  }
  unlink(out);
  return text;
}

}  // namespace bytana::test
