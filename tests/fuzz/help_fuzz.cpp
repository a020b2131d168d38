// Fuzzes the help file reader: any bytes either give no topics or topics whose lines hold
// no line breaks, and finding a topic by any keyword stays within them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "help/help_topics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<win16::help::Topic> topics;
  bool ok = win16::help::parse_help_text(text, "fuzz.hlp", topics);
  if (ok == topics.empty()) std::abort();
  for (const auto& t : topics)
    for (const auto& line : t.lines)
      if (line.find('\n') != std::string::npos) std::abort();
  // A keyword from the input's first line.
  std::string keyword = text.substr(0, text.find('\n')).substr(0, 40);
  int found = win16::help::find_topic(topics, keyword);
  if (found < -1 || found >= static_cast<int>(topics.size())) std::abort();
  return 0;
}
