/*
 * Derives folders from the module path by cutting the string at slashes on each call; one stat
 * then confirms that the data folder exists.
 */
#include "kernel/install_layout.h"

#include <sys/stat.h>

#include "win16.h"

namespace win16::kernel {

namespace {

std::string module_path() {
  // The buffer bounds the path: a longer one comes back cut to 1023 characters.
  char buf[1024];
  int n = GetModuleFileName(0, buf, sizeof buf);
  return std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

}  // namespace

std::string program_folder() {
  std::string path = module_path();
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string installed_data_folder() {
  std::string path = module_path();
  size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return {};
  std::string name = path.substr(slash + 1);
  size_t dot = name.rfind('.');
  // The dot > 0 test keeps a name such as ".tool" whole; "/opt/bin/app.exe" leads to
  // "/opt/share/app".
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  std::string folder = path.substr(0, slash);
  size_t up = folder.rfind('/');
  if (name.empty() || up == std::string::npos || folder.substr(up + 1) != "bin") return {};
  std::string data = folder.substr(0, up) + "/share/" + name;
  struct stat st;
  if (stat(data.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return data;
}

}  // namespace win16::kernel
