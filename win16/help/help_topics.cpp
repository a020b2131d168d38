// Help topics from plain-text files, and the viewer's own page.
#include "help/help_topics.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace win16::help {

namespace {

// A help file is read whole; one much larger than any help text is refused.
constexpr std::streamsize kMaxHelpFile = 4 << 20;

// Only the bytes A to Z change, so the result has the same length, and accented letters still
// match only in their own case.
std::string lower_ascii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

// A string of nothing but blanks and tabs gives "", so an Id line without a name leaves the topic
// without an Id.
std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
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
  // The last read comes up short and fails, yet gcount still holds its bytes: a file of 20000
  // bytes gives 16384, then 3616, and the next read gives 0 and ends the loop.
  while (in.read(piece, sizeof piece) || in.gcount() > 0) {
    // Tested before the append, so the text never grows past the limit; a file of exactly that
    // size still passes.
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
  bool in_header = false;  // right after a title: Id and Keywords lines may follow
  while (std::getline(lines, line)) {
    // getline stops at the line feed and the file is opened as binary, so lines ending in CR LF
    // still carry their CR here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The blank after # is needed: "#Title" and "## Title" are text. A bare "#" begins a topic
    // with an empty title.
    if (line.rfind("# ", 0) == 0 || line == "#") {
      Topic t;
      t.title = line.size() > 2 ? line.substr(2) : std::string();
      topics.push_back(std::move(t));
      in_header = true;
      continue;
    }
    // Id and Keywords lines may come in either order and repeat: a later Id replaces the earlier
    // one, while keywords add up. The first other line, even a blank one, ends the header and is
    // kept as text.
    if (in_header && !topics.empty()) {
      if (line.rfind("Id:", 0) == 0) {
        topics.back().id = trim(line.substr(3));
        continue;
      }
      if (line.rfind("Keywords:", 0) == 0) {
        std::string rest = line.substr(9);
        size_t start = 0;
        // With " one; two" (9 characters) the semicolon at 4 moves start to 5; the last word then
        // ends at 9 and start becomes 10, which ends the loop.
        while (start <= rest.size()) {
          size_t semi = rest.find(';', start);
          if (semi == std::string::npos) semi = rest.size();
          std::string k = trim(rest.substr(start, semi - start));
          if (!k.empty()) topics.back().keywords.push_back(k);
          start = semi + 1;
        }
        continue;
      }
      in_header = false;
    }
    if (topics.empty()) {
      if (line.empty()) continue;  // blank lines before any text
      Topic t;
      t.title = name;
      topics.push_back(std::move(t));
    }
    topics.back().lines.push_back(line);
  }
  // Blank lines at the ends of a topic only make it longer.
  for (Topic& t : topics) {
    while (!t.lines.empty() && t.lines.back().empty()) t.lines.pop_back();
    while (!t.lines.empty() && t.lines.front().empty()) t.lines.erase(t.lines.begin());
    // Done once the whole text is read, since a Keywords line may still follow the title. A
    // Keywords line with no words in it also falls back to the title.
    if (t.keywords.empty() && !t.title.empty()) t.keywords.push_back(t.title);
  }
  // A text of blank lines alone makes no topic and so fails.
  return !topics.empty();
}

std::vector<Topic> how_to_use_help() {
  Topic t;
  t.title = "How to Use Help";
  // Each element is one paragraph; adjacent literals without a comma between them join into one.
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
      "    Words in green, underlined, lead to another topic: click one, or press Tab "
      "until it is marked and then Enter.",
      "    Search (Alt+S) lists the keywords of the help file: type a word or choose one, "
      "choose Show Topics, then choose a topic and Go To.",
      "",
      "Closing Help",
      "    Close, Esc or Ctrl+W closes the Help window.",
      "",
      "Writing a help file",
      "    A help file is a plain text file. Each topic begins with a line that starts with "
      "\"# \" followed by the topic's title; the lines after it, up to the next title, are "
      "the topic's text, one paragraph to a line.",
      "    Right after the title, a line \"Id: name\" names the topic for links, and a line "
      "\"Keywords: one; two\" gives the words that Search lists for it.",
      "    A link is written [the words shown](#name). A tab in a line puts the rest of it "
      "in a second column.",
  };
  return {t};
}

// An empty keyword is found in any title, so it gives the first topic when there is one.
int find_topic(const std::vector<Topic>& topics, const std::string& keyword) {
  std::string want = lower_ascii(keyword);
  for (size_t i = 0; i < topics.size(); ++i)
    if (lower_ascii(topics[i].title).find(want) != std::string::npos) return static_cast<int>(i);
  return -1;
}

int topic_by_id(const std::vector<Topic>& topics, const std::string& id) {
  std::string want = lower_ascii(id);
  // Topics without an Id hold "", which an empty Id would match.
  if (want.empty()) return -1;
  for (size_t i = 0; i < topics.size(); ++i)
    if (lower_ascii(topics[i].id) == want) return static_cast<int>(i);
  return -1;
}

// Plain text gathers in `plain` until a link is complete, so rejected brackets stay in one span
// with the text around them. "See [keys](#k)." gives "See ", the link "keys" to "k", and ".".
std::vector<Span> parse_spans(const std::string& line) {
  std::vector<Span> out;
  std::string plain;
  size_t i = 0;
  while (i < line.size()) {
    size_t open = line.find('[', i);
    if (open == std::string::npos) break;
    size_t close = line.find("](#", open + 1);
    size_t end = close == std::string::npos ? std::string::npos : line.find(')', close + 3);
    // A bracket inside the shown words would end them early: such a line is text.
    if (end == std::string::npos || line.find('[', open + 1) < close || close == open + 1 ||
        end == close + 3) {
      // Only the bracket itself is passed over, so a link further on is still found: "[a [b](#c)"
      // gives the text "[a " and the link "b" to "c".
      plain += line.substr(i, open + 1 - i);
      i = open + 1;
      continue;
    }
    plain += line.substr(i, open - i);
    if (!plain.empty()) out.push_back(Span{plain, ""});
    plain.clear();
    out.push_back(
        Span{line.substr(open + 1, close - open - 1), line.substr(close + 3, end - close - 3)});
    i = end + 1;
  }
  plain += line.substr(std::min(i, line.size()));
  if (!plain.empty()) out.push_back(Span{plain, ""});
  return out;
}

// The spelling met first is the one kept, and topic numbers rise within an entry. "Keys" in topic
// 0 and "keys; Mouse" in topic 1 give Keys with 0 and 1, and Mouse with 1.
std::vector<IndexEntry> keyword_index(const std::vector<Topic>& topics) {
  std::vector<IndexEntry> index;
  for (size_t t = 0; t < topics.size(); ++t) {
    for (const std::string& k : topics[t].keywords) {
      std::string low = lower_ascii(k);
      auto it = std::find_if(index.begin(), index.end(),
                             [&](const IndexEntry& e) { return lower_ascii(e.keyword) == low; });
      if (it == index.end()) {
        index.push_back(IndexEntry{k, {static_cast<int>(t)}});
      } else if (std::find(it->topics.begin(), it->topics.end(), static_cast<int>(t)) ==
                 it->topics.end()) {
        // A topic that repeats a keyword in another case is still listed once.
        it->topics.push_back(static_cast<int>(t));
      }
    }
  }
  // The Search dialog fills its list in this order and uses list positions as positions in the
  // index; its nearest-keyword search also relies on this lower-case order.
  std::stable_sort(index.begin(), index.end(), [](const IndexEntry& a, const IndexEntry& b) {
    return lower_ascii(a.keyword) < lower_ascii(b.keyword);
  });
  return index;
}

std::vector<int> find_keywords(const std::vector<IndexEntry>& index, const std::string& text,
                               bool partial) {
  std::string want = lower_ascii(text);
  std::vector<int> found;
  // Every keyword begins with "", so without this an empty partial search would find them all.
  if (want.empty()) return found;
  // An exact match stands alone even in a partial search: with "key" and "keys" in the index,
  // "key" finds just the first.
  for (size_t i = 0; i < index.size(); ++i)
    if (lower_ascii(index[i].keyword) == want) return {static_cast<int>(i)};
  if (!partial) return found;
  // Positions are added in index order, so the front one is the alphabetically first match, which
  // the Search dialog selects.
  for (size_t i = 0; i < index.size(); ++i)
    if (lower_ascii(index[i].keyword).rfind(want, 0) == 0) found.push_back(static_cast<int>(i));
  return found;
}

}  // namespace win16::help
