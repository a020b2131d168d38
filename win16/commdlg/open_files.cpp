// Filters, patterns, paths and folder contents for the Open dialog.
#include "commdlg/open_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "kernel/cp1252.h"

namespace win16::commdlg {

namespace {

// Bytes from 0x80 up pass unchanged, so the parts of a UTF-8 character are never altered, and "É"
// and "é" stay different letters.
unsigned char fold(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? c + 32 : c;
}

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// UTF-8 continuation bytes run from 80 to BF, their top two bits being 10. The terminating zero is
// not one.
bool continues(const char* p) {
  return (static_cast<unsigned char>(*p) & 0xC0) == 0x80;
}

// "*" and "?" against a name, ASCII letters folded; iterative with one back-track point,
// so that a long name cannot make it slow. In a UTF-8 name "?" stands for one whole
// character, and "*" gives back whole characters.
bool glob(const char* name, const char* pat, bool utf8) {
  const char* star = nullptr;
  const char* resume = nullptr;
  auto next = [utf8](const char* p) {
    ++p;
    if (utf8)
      while (*p && continues(p)) ++p;
    return p;
  };
  while (*name) {
    if (*pat == '*') {
      star = pat++;
      resume = name;
    } else if (*pat == '?') {
      ++pat;
      name = next(name);
    } else if (*pat && fold(*pat) == fold(*name)) {
      ++pat;
      ++name;
    } else if (star) {
      // On a mismatch the latest "*" takes one more character and the rest of the pattern is tried
      // again from there. With "*.gz" and "a.tar.gz" the first "." matches but "t" is not "g", so
      // resume moves on until it reaches the second ".".
      pat = star + 1;
      name = resume = next(resume);
    } else {
      return false;
    }
  }
  while (*pat == '*') ++pat;
  return *pat == 0;
}

}  // namespace

std::vector<FileType> parse_filter(const char* filter) {
  std::vector<FileType> out;
  if (!filter) return out;
  const char* p = filter;
  // The filter is a run of string pairs, description then patterns, ended by an empty string:
  // "Text\0*.txt;*.c\0\0" gives one type with two patterns.
  while (*p) {
    FileType t;
    t.description = p;
    p += strlen(p) + 1;
    t.patterns = split_patterns(p);
    // A last description without patterns leaves p on the closing zero. Stepping over it would
    // read past the filter's end.
    if (*p) p += strlen(p) + 1;
    out.push_back(std::move(t));
  }
  return out;
}

std::vector<std::string> split_patterns(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  // Text ending in ";" leaves start equal to the size, which gives one more, empty part that is
  // dropped: "*.c; *.h;" yields "*.c" and "*.h".
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    std::string part = trim(text.substr(start, end - start));
    if (!part.empty()) out.push_back(part);
    start = end + 1;
  }
  return out;
}

bool has_wildcard(const std::string& text) {
  return text.find_first_of("*?") != std::string::npos;
}

bool name_matches(const std::string& name, const std::string& pattern) {
  if (name.empty() || pattern.empty()) return false;
  // Names with a leading dot need a pattern with one. This test stands before the "*.*" shortcut,
  // which would otherwise list them too.
  if (name[0] == '.' && pattern[0] != '.') return false;
  // As a plain pattern "*.*" would demand a dot; here it also finds "Makefile".
  if (pattern == "*.*") return true;
  bool utf8 = text::reads_as_utf8(name);
  if (glob(name.c_str(), pattern.c_str(), utf8)) return true;
  // "name.*" also finds "name", which has no extension at all.
  if (pattern.size() > 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0)
    return glob(name.c_str(), pattern.substr(0, pattern.size() - 2).c_str(), utf8);
  return false;
}

bool name_matches_any(const std::string& name, const std::vector<std::string>& patterns) {
  for (const std::string& p : patterns)
    if (name_matches(name, p)) return true;
  return false;
}

bool shows_hidden(const std::vector<std::string>& patterns) {
  for (const std::string& p : patterns)
    if (!p.empty() && p[0] == '.') return true;
  return false;
}

// Folded letters decide first, then length, and the raw bytes only break a tie: "README" comes
// just before "readme". Only identical names give 0, so the sorted order does not depend on the
// order of reading.
int compare_names(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = fold(a[i]), y = fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

// Works on the text alone, without asking the disk, so ".." after a link drops the link's name.
// From base "/home/me", "../x//y/." becomes "/home/x/y". Given an absolute base, the result starts
// with "/" and has no trailing slash except for the root itself.
std::string resolve_path(const std::string& base, const std::string& path,
                         const std::string& home) {
  std::string p = path;
  if (!home.empty() && (p == "~" || p.rfind("~/", 0) == 0)) p = home + p.substr(1);
  if (p.empty() || p[0] != '/') p = base + "/" + p;
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < p.size()) {
    size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    std::string part = p.substr(i, j - i);
    if (part == "..") {
      // At the root ".." has nothing to remove and stays there.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

TypedName parse_typed_name(const std::string& text, const std::string& folder,
                           const std::string& home) {
  TypedName out;
  size_t a = text.find_first_not_of(' '), b = text.find_last_not_of(' ');
  if (a == std::string::npos) return out;
  std::string typed = text.substr(a, b - a + 1);
  if (has_wildcard(typed)) {
    std::string where = folder_of(typed);
    out.kind = TypedName::Pattern;
    out.pattern = where.empty() ? typed : name_of(typed);
    out.patterns = split_patterns(out.pattern);
    if (!where.empty()) out.folder = resolve_path(folder, where, home);
    return out;
  }
  out.kind = TypedName::Path;
  out.path = resolve_path(folder, typed, home);
  return out;
}

// An empty result means there is no folder part, which callers tell apart from the root: "a" gives
// "", "/a" gives "/".
std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Expects an absolute path without doubled slashes, as resolve_path makes: "/home/me" gives "/",
// "/home", "/home/me". show_folder uses each index as the indent level and selects the last entry
// as the current folder.
std::vector<std::string> path_chain(const std::string& path) {
  std::vector<std::string> out{"/"};
  size_t i = 1;
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    out.push_back(path.substr(0, j));
    i = j + 1;
  }
  return out;
}

// Empty means the text has no second form to try.
std::string utf8_form(const std::string& text) {
  if (text::reading_of(text) != text::Reading::Cp1252) return "";
  return text::cp1252_to_utf8(text);
}

std::string on_disk(const std::string& path) {
  if (exists(path)) return path;
  std::string u = utf8_form(path);
  if (u.empty()) return path;
  if (exists(u)) return u;
  std::string folder = folder_of(path);
  // Neither form exists, but the folder may exist under its UTF-8 name only. Returning that form
  // lets a new file be named there, and a missing one be reported as a missing file, not a missing
  // path.
  if (!folder.empty() && !is_folder(folder) && is_folder(folder_of(u))) return u;
  return path;
}

std::vector<std::string> with_utf8_forms(const std::vector<std::string>& patterns) {
  std::vector<std::string> out;
  for (const std::string& p : patterns) {
    out.push_back(p);
    std::string u = utf8_form(p);
    if (!u.empty()) out.push_back(u);
  }
  return out;
}

// stat follows links, so a link to a folder counts as a folder.
bool is_folder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

FolderContents read_folder(const std::string& folder, const std::vector<std::string>& patterns) {
  FolderContents out;
  DIR* dir = opendir(folder.c_str());
  if (!dir) {
    // The error must not be 0 here, since show_folder would take that for a folder read
    // successfully.
    out.error = errno ? errno : ENOENT;
    return out;
  }
  bool hidden = shows_hidden(patterns);
  std::string prefix = folder == "/" ? "/" : folder + "/";
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    if (stat((prefix + name).c_str(), &st) != 0) continue;  // a broken link shows nothing
    if (S_ISDIR(st.st_mode)) {
      // Patterns do not filter folders by name; they only decide whether those with a leading dot
      // appear.
      if (name[0] != '.' || hidden) out.folders.push_back(name);
    } else if (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode) || S_ISCHR(st.st_mode)) {
      if (name_matches_any(name, patterns)) out.files.push_back(name);
    }
  }
  closedir(dir);
  auto less = [](const std::string& a, const std::string& b) { return compare_names(a, b) < 0; };
  // readdir promises no order, so both lists are sorted here before show_folder adds them.
  std::sort(out.files.begin(), out.files.end(), less);
  std::sort(out.folders.begin(), out.folders.end(), less);
  return out;
}

}  // namespace win16::commdlg
