// Fuzzes the Open dialog's reading of its name field, in any folder with any home folder,
// and what it does with the reading before it touches the disk. A blank text is nothing;
// a text with "*" or "?" is a list of patterns (none empty, none with ";", none with
// blanks or tabs around it, and the part they come from holds no "/"), shown in the current folder
// or in the folder that its folder part names; any other text is a path. Every folder or path it
// names is absolute and lexically normal (no empty, "." or ".." part, no "/" at the end but the
// root's), so reading it again changes nothing; the folder list's chain of it ends in it. Matching
// the patterns against the names of the path and the typed text ends, and a name's UTF-8 form,
// where it has one, is valid UTF-8.
//
// Input: the text, the folder and $HOME, one a line (a missing $HOME: the dialog has none).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "commdlg/open_files.h"
#include "gdi/gdi_internal.h"

using namespace win16::commdlg;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::string Take(std::string& rest, bool* found = nullptr) {
  size_t end = rest.find('\n');
  if (found) *found = !rest.empty();
  std::string part = rest.substr(0, end);
  rest = end == std::string::npos ? "" : rest.substr(end + 1);
  return part;
}

bool Normal(const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  if (path == "/") return true;
  if (path.back() == '/') return false;
  for (size_t i = 1; i <= path.size();) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string part = path.substr(i, j - i);
    if (part.empty() || part == "." || part == "..") return false;
    i = j + 1;
  }
  return true;
}

bool Utf8(const std::string& s) {
  return s.empty() || win16::gdi::shows_as_utf8(s.data(), static_cast<int>(s.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string rest(reinterpret_cast<const char*>(data), size);
  rest = rest.substr(0, rest.find('\0'));  // the field's text holds no NUL
  std::string text = Take(rest);
  // The dialog's folder and home folder are normal absolute paths, as it makes them.
  std::string folder = resolve_path("/", Take(rest), "");
  bool has_home = false;
  std::string home_env = Take(rest, &has_home);
  std::string home = has_home && !home_env.empty() ? resolve_path("/", home_env, "") : "";
  check(Normal(folder) && (home.empty() || Normal(home)));

  TypedName typed = parse_typed_name(text, folder, home);
  size_t a = text.find_first_not_of(' ');
  check((typed.kind == TypedName::Blank) == (a == std::string::npos));
  if (typed.kind == TypedName::Blank) return 0;
  std::string trimmed = text.substr(a, text.find_last_not_of(' ') - a + 1);
  check((typed.kind == TypedName::Pattern) == has_wildcard(trimmed));

  std::vector<std::string> names;
  if (typed.kind == TypedName::Pattern) {
    check(typed.pattern.find('/') == std::string::npos);
    check(typed.folder.empty() == (trimmed.find('/') == std::string::npos));
    if (!typed.folder.empty())
      check(Normal(typed.folder) && resolve_path("/", typed.folder, "") == typed.folder);
    for (const std::string& p : typed.patterns) {
      check(!p.empty() && p.find(';') == std::string::npos);
      check(p.front() != ' ' && p.front() != '\t' && p.back() != ' ' && p.back() != '\t');
    }
    names = {name_of(typed.folder), trimmed, name_of(trimmed)};
  } else {
    check(Normal(typed.path));
    check(resolve_path("/", typed.path, "") == typed.path);
    check(resolve_path(folder, typed.path, home) == typed.path);
    check(path_chain(typed.path).back() == typed.path);
    if (typed.path != "/") {
      std::string up = folder_of(typed.path);
      check((up == "/" ? "" : up) + "/" + name_of(typed.path) == typed.path);
    }
    names = {name_of(typed.path), trimmed};
  }
  std::vector<std::string> patterns =
      typed.kind == TypedName::Pattern ? typed.patterns : split_patterns(trimmed);
  for (const std::string& p : with_utf8_forms(patterns)) {
    for (const std::string& n : names) name_matches(n, p);
  }
  check(Utf8(utf8_form(text)) && Utf8(utf8_form(typed.path)));
  return 0;
}
