// Fuzzes the profile-file parser and its edits with arbitrary bytes.
//
// Besides running clean under the sanitizers, every input must keep the promises the
// profile functions rely on: a written value reads back, a deleted key or section is
// gone, and no edit changes the value of any other key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/profile_parse.h"

namespace {

using namespace win16::profile;

void check(bool ok) {
  if (!ok) std::abort();
}

std::string_view value_of(const Document& doc, std::string_view section, std::string_view key) {
  int e = find_entry(doc, section, key);
  return e < 0 ? std::string_view("\x01missing") : unquote(doc.value(doc.lines[e]));
}

struct Entry {
  std::string section, key, value;
};

std::vector<Entry> all_entries(const Document& doc) {
  std::vector<Entry> out;
  for (std::string_view s : section_names(doc)) {
    for (std::string_view k : entry_names(doc, s))
      out.push_back({std::string(s), std::string(k), std::string(value_of(doc, s, k))});
  }
  return out;
}

// Every entry except the edited one reads as before.
void others_unchanged(const std::vector<Entry>& before, const Document& after,
                      std::string_view section, std::string_view key, bool whole_section) {
  for (const Entry& e : before) {
    bool edited =
        names_equal(e.section, trim(section)) && (whole_section || names_equal(e.key, trim(key)));
    if (!edited) check(value_of(after, e.section, e.key) == e.value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Document doc = parse(std::string(reinterpret_cast<const char*>(data), size));
  check(doc.lines.empty() || doc.lines.back().end == doc.bytes.size());
  std::vector<Entry> before = all_entries(doc);

  // Edit names that occur in the file, and one that does not.
  std::vector<std::pair<std::string, std::string>> targets = {{"Fuzz Section", "Fuzz Key"}};
  if (!before.empty()) targets.push_back({before.front().section, before.front().key});
  if (before.size() > 1) targets.push_back({before.back().section, "New Key"});

  for (const auto& [section, key] : targets) {
    if (!valid_section_name(section) || !valid_entry_name(key)) continue;
    Document set = parse(set_entry(doc, section, key, "written value"));
    check(value_of(set, section, key) == "written value");
    // A write that changes the file leaves it ending in a line ending; one that writes
    // the value already there leaves it untouched.
    check(set.bytes == doc.bytes || set.bytes.back() == '\n');
    others_unchanged(before, set, section, key, false);

    Document gone = parse(delete_entry(doc, section, key));
    check(find_entry(gone, section, key) < 0);
    others_unchanged(before, gone, section, key, false);

    Document no_section = parse(delete_section(doc, section));
    check(find_section(no_section, section) < 0);
    others_unchanged(before, no_section, section, key, true);
  }
  return 0;
}
