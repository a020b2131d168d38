/*
 * Works out the folder's path afresh from the environment on each call, and returns it whether or
 * not the folder exists.
 */
#include "kernel/system_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace win16 {

std::string system_folder(bool create) {
  std::string base;
  const char* xdg = getenv("XDG_CONFIG_HOME");
  // A relative value counts as unset, as the XDG specification asks.
  if (xdg && *xdg == '/') {
    base = xdg;
  } else {
    const char* home = getenv("HOME");
    if (!home || !*home) {
      const passwd* pw = getpwuid(getuid());
      home = pw ? pw->pw_dir : "/tmp";
    }
    base = std::string(home) + "/.config";
  }
  std::string dir = base + "/win16";
  if (create) {
    // Parent first, since mkdir makes one level only; a folder that exists keeps its mode.
    mkdir(base.c_str(), 0700);
    mkdir(dir.c_str(), 0700);
  }
  return dir;
}

}  // namespace win16
