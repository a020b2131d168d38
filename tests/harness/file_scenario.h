// A scenario started on a file of its own, and the bytes such files are made of.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "app/app.h"
#include "harness.h"

namespace bytana::test {

// n bytes that differ from their neighbours and repeat only after 256, so that a record
// shown or written in the wrong place shows.
inline std::string pattern(size_t n, int step = 7, int start = 3) {
  std::string s(n, 0);
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * step + start);
  return s;
}

// A scenario started on a file made in its own folder; start() runs the program with the
// file's whole path as its command line.
struct FileScenario {
  std::string path;
  std::unique_ptr<Scenario> s;
  FileScenario(const std::string& name, const std::string& content, std::string settings = "") {
    ScenarioOptions o;
    o.settings = std::move(settings);
    s = std::make_unique<Scenario>(o);
    path = s->dir() + "/" + name;
    Scenario::write_file(path, content);
  }
  void start() { s->start_with_command_line(path); }
  FileState& doc() { return Editor->Doc; }
  HWND main() { return s->main_window(); }
  // Dismisses the box with this caption by Enter; false when there was none.
  bool dismiss(const std::string& caption) {
    if (!s->find(caption)) return false;
    s->key(VK_RETURN);
    return !s->find(caption);
  }
};

}  // namespace bytana::test
