// The topics the help viewer shows: read from a plain-text help file, or its own page on
// using help.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <string>
#include <vector>

namespace win16::help {

struct Topic {
  std::string title;
  std::vector<std::string> lines;  // as written; the viewer wraps them to its width
};

// Reads a help file: each line "# Title" begins a topic, the lines up to the next one are
// its text; text before the first title is a topic named after the file. False when the
// file cannot be read, is empty, or is not text (it holds zero bytes, as a compiled help
// file of Windows does).
bool read_help_file(const std::string& path, std::vector<Topic>& topics);
// The same for the text of a help file; `name` names the topic before the first title.
bool parse_help_text(const std::string& text, const std::string& name, std::vector<Topic>& topics);

// The viewer's own page, "How to Use Help".
std::vector<Topic> how_to_use_help();

// The first topic whose title holds `keyword` without regard to the case of ASCII
// letters; -1 for none.
int find_topic(const std::vector<Topic>& topics, const std::string& keyword);

}  // namespace win16::help
