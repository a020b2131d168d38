// The topics the help viewer shows: read from a plain-text help file, or its own page on
// using help.
//
// A help file is a text file (see read_help_file below for the whole format):
//
//   # Moving around                     a topic begins with "# " and its title
//   Id: moving                          optional: the name that links use
//   Keywords: keys; mouse; scroll bar   optional: what Search lists for the topic
//   Text of the topic. A line is a paragraph, wrapped to the window; a [link](#other)
//   jumps to the topic whose Id is "other".
//   Ctrl+O<TAB>Opens a file.            a tab puts the rest in a second column
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <string>
#include <vector>

namespace win16::help {

struct Topic {
  std::string title;
  std::string id;                     // "" when the topic has none
  std::vector<std::string> keywords;  // as written; the title when none are given
  std::vector<std::string> lines;     // as written; the viewer wraps them to its width
};

// Reads a help file: each line "# Title" begins a topic, the lines up to the next one are
// its text; text before the first title is a topic named after the file. Right after the
// title, lines "Id: name" and "Keywords: one; two" name the topic and give its search
// keywords (separated by semicolons). False when the file cannot be read, is empty, or is
// not text (it holds zero bytes, as a compiled help file of Windows does).
bool read_help_file(const std::string& path, std::vector<Topic>& topics);
// The same for the text of a help file; `name` names the topic before the first title.
bool parse_help_text(const std::string& text, const std::string& name, std::vector<Topic>& topics);

// The viewer's own page, "How to Use Help".
std::vector<Topic> how_to_use_help();

// The first topic whose title holds `keyword` without regard to the case of ASCII
// letters; -1 for none.
int find_topic(const std::vector<Topic>& topics, const std::string& keyword);

// The topic with this Id (ASCII case ignored); -1 for none.
int topic_by_id(const std::vector<Topic>& topics, const std::string& id);

// A piece of a line of text: plain text, or a link to a topic Id.
struct Span {
  std::string text;
  std::string link;  // "" for plain text
};
// The spans of one line: "[text](#id)" is a link; anything else, brackets included, is
// text.
std::vector<Span> parse_spans(const std::string& line);

// The search index: every keyword once (ASCII case ignored), in alphabetical order, with
// the topics that list it.
struct IndexEntry {
  std::string keyword;
  std::vector<int> topics;
};
std::vector<IndexEntry> keyword_index(const std::vector<Topic>& topics);

// The index entries a search for `text` finds: the one whose keyword equals it, or
// else, for a partial key, those whose keyword begins with it (ASCII case ignored).
std::vector<int> find_keywords(const std::vector<IndexEntry>& index, const std::string& text,
                               bool partial);

}  // namespace win16::help
