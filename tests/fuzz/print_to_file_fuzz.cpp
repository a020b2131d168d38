// Fuzzes the "Print To File" box's reading of its name field (the first 1023 characters,
// as the box reads them) in any folder with any home folder. A blank text names nothing;
// any other names one path: "~" the home folder, "~/..." a name in it, an absolute name
// itself, any other name that name in the folder; and the folder part taken of it, to
// check that the folder exists, is a start of the path.
//
// Input: the text, the folder and the home folder, one a line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "print/job.h"

using win16::print::output_path_of;
using win16::print::parent_of;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::string Take(std::string& rest) {
  size_t end = rest.find('\n');
  std::string part = rest.substr(0, end);
  rest = end == std::string::npos ? "" : rest.substr(end + 1);
  return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string rest(reinterpret_cast<const char*>(data), size);
  rest = rest.substr(0, rest.find('\0'));  // the field's text holds no NUL
  std::string text = Take(rest).substr(0, 1023);
  // The box's folder is a folder that exists, so an absolute path; the home folder is
  // $HOME or the working folder.
  std::string folder = "/" + Take(rest);
  std::string home = Take(rest);
  if (home.empty()) home = "/";

  std::string path = output_path_of(text, folder, home);
  size_t a = text.find_first_not_of(' ');
  check(path.empty() == (a == std::string::npos));
  if (path.empty()) return 0;
  std::string typed = text.substr(a, text.find_last_not_of(' ') - a + 1);
  if (typed == "~") {
    check(path == home);
  } else if (typed.rfind("~/", 0) == 0) {
    check(path == home + typed.substr(1));
  } else if (typed[0] == '/') {
    check(path == typed);
  } else {
    check(path[0] == '/' && path.size() > typed.size());
    check(path.compare(path.size() - typed.size(), typed.size(), typed) == 0);
    check(path.compare(0, path.size() - typed.size() - 1, folder == "/" ? "" : folder) == 0);
  }
  std::string parent = parent_of(path);
  if (path.find('/') == std::string::npos) {
    check(parent == ".");
  } else {
    check(path.compare(0, parent.size(), parent) == 0);
    check(parent == "/" ? path[0] == '/' : path[parent.size()] == '/');
  }
  return 0;
}
