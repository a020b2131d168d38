// Help topics from plain-text files, and the viewer's own page.
#include "help/help_topics.h"

#include <fstream>
#include <sstream>

namespace win16::help {

namespace {

// A help file is read whole; one much larger than any help text is refused.
constexpr std::streamsize kMaxHelpFile = 4 << 20;

std::string lower_ascii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

std::string file_name(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The file is read in pieces, so that memory follows its size, up to the limit.
bool read_help_file(const std::string& path, std::vector<Topic>& topics) {
  topics.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string text;
  char piece[16384];
  while (in.read(piece, sizeof piece) || in.gcount() > 0) {
    if (static_cast<std::streamsize>(text.size()) + in.gcount() > kMaxHelpFile) return false;
    text.append(piece, static_cast<size_t>(in.gcount()));
  }
  return parse_help_text(text, file_name(path), topics);
}

bool parse_help_text(const std::string& text, const std::string& name, std::vector<Topic>& topics) {
  topics.clear();
  if (text.empty() || text.find('\0') != std::string::npos) return false;

  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("# ", 0) == 0 || line == "#") {
      Topic t;
      t.title = line.size() > 2 ? line.substr(2) : std::string();
      topics.push_back(std::move(t));
      continue;
    }
    if (topics.empty()) {
      if (line.empty()) continue;  // blank lines before any text
      topics.push_back(Topic{name, {}});
    }
    topics.back().lines.push_back(line);
  }
  // Blank lines at the end of a topic only make it longer.
  for (Topic& t : topics)
    while (!t.lines.empty() && t.lines.back().empty()) t.lines.pop_back();
  return !topics.empty();
}

std::vector<Topic> how_to_use_help() {
  Topic t;
  t.title = "How to Use Help";
  t.lines = {
      "Help shows the topics of a program's help file in this window, one topic at a time. "
      "The title of the topic stands at the top.",
      "",
      "Reading a topic",
      "    Up Arrow and Down Arrow scroll the text a line at a time.",
      "    Page Up and Page Down scroll it a window at a time.",
      "    Home and End go to the beginning and to the end of the topic.",
      "    The scroll bar at the right does the same with the mouse.",
      "",
      "Going to other topics",
      "    Contents (Alt+C) shows the first topic of the help file.",
      "    Back (Alt+B) goes back to the topic you saw before.",
      "    >> shows the next topic of the help file, << the one before it.",
      "",
      "Closing Help",
      "    Close, Esc or Ctrl+W closes the Help window.",
      "",
      "Writing a help file",
      "    A help file is a plain text file. Each topic begins with a line that starts with "
      "\"# \" followed by the topic's title; the lines after it, up to the next title, are "
      "the topic's text.",
  };
  return {t};
}

int find_topic(const std::vector<Topic>& topics, const std::string& keyword) {
  std::string want = lower_ascii(keyword);
  for (size_t i = 0; i < topics.size(); ++i)
    if (lower_ascii(topics[i].title).find(want) != std::string::npos) return static_cast<int>(i);
  return -1;
}

}  // namespace win16::help
