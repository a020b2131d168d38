/*
 * Turns the bytes of an initialisation file into a line index, answers lookups through it and
 * builds edited copies of the bytes. parse cuts the lines and has classify mark each one, then
 * fills in the line range of each section, which the lookups rely on. The index holds offsets into
 * Document::bytes, so the two must stay in step: edits take a const Document and return a new
 * string, which has to be parsed again before it can be queried. There is no shared state and no
 * input or output here.
 */
#include "kernel/profile_parse.h"

#include <string>
#include <unordered_set>

namespace win16::profile {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// Lower-case folding of one byte: ASCII letters, and the code page 1252 letters
// U+00C0..U+00DE (except the multiplication sign 0xD7). The four letters of the 0x80 row
// (Š Œ Ž Ÿ) are left alone on purpose: their byte values are also UTF-8 continuation
// bytes, and folding them would make different UTF-8 names (such as "Ê" and "Ú") equal.
// With the folding restricted to this set, two valid UTF-8 names are only ever equal when
// they differ in the case of ASCII letters: a folded UTF-8 lead byte stays a lead byte of
// another length, so the sequence structure tells the names apart.
unsigned char fold(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  // Adding 32 maps 0xC9 to 0xE9, for example. Without the exception, the multiplication sign 0xD7
  // would fold to the division sign 0xF7.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  return c;
}

// Gives a key for hash sets: two names have the same folded form exactly when names_equal holds
// for them.
std::string folded(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(fold(static_cast<unsigned char>(c)));
  return out;
}

// Sets the kind and the name and value spans of one line. current carries the section index from
// line to line, starting at -1, so lines must be passed in file order.
void classify(Document& doc, Line& line, int& current) {
  std::string_view text(doc.bytes.data() + line.begin, line.content - line.begin);
  // Positions in text are relative to the line, and base turns them into file offsets. It moves
  // with the byte-order mark so that the spans stay right. For "  Key = a b " starting at offset
  // 100, the name is 102 to 105 and the value 108 to 111, ends excluded.
  size_t base = line.begin;
  size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  if (line.begin == 0 && text.substr(0, 3) == "\xEF\xBB\xBF") {
    text.remove_prefix(3);
    base += 3;
  }
  size_t p = 0;
  while (p < text.size() && is_blank(text[p])) ++p;
  auto span = [&](size_t b, size_t e, size_t& out_b, size_t& out_e) {
    while (b < e && is_blank(text[b])) ++b;
    while (e > b && is_blank(text[e - 1])) --e;
    out_b = base + b;
    out_e = base + e;
  };
  if (p < text.size() && text[p] == '[') {
    size_t close = text.find(']', p + 1);
    if (close == std::string_view::npos) close = text.size();
    line.kind = LineKind::Section;
    span(p + 1, close, line.name_begin, line.name_end);
    current = static_cast<int>(doc.sections.size());
    // Only a placeholder: parse fills in the line numbers once all lines are known.
    doc.sections.push_back(Section{});
  } else if (p < text.size() && text[p] == ';') {
    line.kind = LineKind::Other;
  } else {
    size_t eq = text.find('=');
    // While current is -1 no header has been seen, so the line stays Other and no lookup finds it.
    if (eq != std::string_view::npos && current >= 0) {
      span(0, eq, line.name_begin, line.name_end);
      if (line.name_end > line.name_begin) {
        line.kind = LineKind::Entry;
        // The value span starts after the '=' and its blanks even when the value is
        // empty, so that a write knows where to put the new value.
        span(eq + 1, text.size(), line.value_begin, line.value_end);
      }
    }
  }
  // A header line gets the index of the section it opens, because current has already moved on.
  line.section = current;
}

std::string eol_of(const Document& doc) {
  return doc.crlf ? "\r\n" : "\n";
}

// What must follow the line so that it ends with a complete line ending.
std::string completion(const Document& doc, const Line& line) {
  if (line.end > line.content && doc.bytes[line.end - 1] == '\n') return "";
  // Adding a whole CR-LF here would leave a doubled CR.
  if (line.end > line.content) return "\n";  // a CR at the very end of the file
  return eol_of(doc);
}

// An empty file stays empty. A final CR is completed with LF alone, as in completion.
std::string with_final_newline(std::string bytes, const std::string& eol) {
  if (!bytes.empty() && bytes.back() != '\n') bytes += bytes.back() == '\r' ? "\n" : eol;
  return bytes;
}

// The file without the lines whose flag is set.
std::string without_lines(const Document& doc, const std::vector<bool>& drop) {
  std::string out;
  out.reserve(doc.bytes.size());
  for (size_t i = 0; i < doc.lines.size(); ++i) {
    const Line& l = doc.lines[i];
    if (drop[i]) {
      // A byte-order mark belongs to the file, not to the first line.
      if (i == 0 && doc.bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) out.append(doc.bytes, 0, 3);
      continue;
    }
    out.append(doc.bytes, l.begin, l.end - l.begin);
  }
  return out;
}

}  // namespace

// The view points into bytes, so it must not outlive the document or a change to its bytes.
std::string_view Document::name(const Line& line) const {
  return std::string_view(bytes).substr(line.name_begin, line.name_end - line.name_begin);
}

std::string_view Document::value(const Line& line) const {
  return std::string_view(bytes).substr(line.value_begin, line.value_end - line.value_begin);
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

bool names_equal(std::string_view a, std::string_view b) {
  // Folding works byte by byte and never changes a length, so names of different sizes cannot
  // match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

Document parse(std::string bytes) {
  Document doc;
  doc.bytes = std::move(bytes);
  const size_t n = doc.bytes.size();
  bool ending_seen = false;
  int current = -1;
  size_t pos = 0;
  while (pos < n) {
    Line line;
    line.begin = pos;
    size_t lf = doc.bytes.find('\n', pos);
    line.end = lf == std::string::npos ? n : lf + 1;
    line.content = lf == std::string::npos ? n : lf;
    // This also cuts a CR that ends the file without an LF; completion and with_final_newline then
    // supply the missing LF.
    if (line.content > pos && doc.bytes[line.content - 1] == '\r') --line.content;
    if (!ending_seen && lf != std::string::npos) {
      ending_seen = true;
      // For "a=1\r\n" content is 3 and end is 5, so 4 < 5 holds; for "a=1\n" end is 4 and it does
      // not. A file without any LF keeps crlf false and gets plain LF.
      doc.crlf = line.content + 1 < line.end;
    }
    classify(doc, line, current);
    doc.lines.push_back(line);
    pos = line.end;
  }
  for (size_t i = 0, s = 0; i < doc.lines.size(); ++i) {
    if (doc.lines[i].kind != LineKind::Section) continue;
    if (s > 0) doc.sections[s - 1].end_line = i;
    doc.sections[s].header = i;
    doc.sections[s].first_line = i + 1;
    ++s;
  }
  if (!doc.sections.empty()) doc.sections.back().end_line = doc.lines.size();
  return doc;
}

int find_section(const Document& doc, std::string_view section) {
  section = trim(section);
  for (size_t s = 0; s < doc.sections.size(); ++s) {
    if (names_equal(doc.name(doc.lines[doc.sections[s].header]), section))
      return static_cast<int>(s);
  }
  return -1;
}

int find_entry(const Document& doc, std::string_view section, std::string_view key) {
  // Only the first section of that name is searched: a key that stands only in a later duplicate
  // is not found.
  int s = find_section(doc, section);
  if (s < 0) return -1;
  key = trim(key);
  const Section& sec = doc.sections[s];
  for (size_t i = sec.first_line; i < sec.end_line; ++i) {
    const Line& l = doc.lines[i];
    if (l.kind == LineKind::Entry && names_equal(doc.name(l), key)) return static_cast<int>(i);
  }
  return -1;
}

std::string_view unquote(std::string_view value) {
  value = trim(value);
  // The size test keeps a lone quote character from matching itself at both ends. Blanks inside
  // the quotes are kept, so quoting is how a value can begin or end with blanks.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

std::vector<std::string_view> section_names(const Document& doc) {
  std::vector<std::string_view> out;
  std::unordered_set<std::string> seen;
  for (const Section& s : doc.sections) {
    std::string_view name = doc.name(doc.lines[s.header]);
    // The folded copy serves only to spot duplicates; the caller gets the spelling of the file, as
    // a view into the document.
    if (seen.insert(folded(name)).second) out.push_back(name);
  }
  return out;
}

std::vector<std::string_view> entry_names(const Document& doc, std::string_view section) {
  std::vector<std::string_view> out;
  int s = find_section(doc, section);
  if (s < 0) return out;
  std::unordered_set<std::string> seen;
  const Section& sec = doc.sections[s];
  for (size_t i = sec.first_line; i < sec.end_line; ++i) {
    const Line& l = doc.lines[i];
    if (l.kind == LineKind::Entry && seen.insert(folded(doc.name(l))).second)
      out.push_back(doc.name(l));
  }
  return out;
}

bool valid_value(std::string_view value) {
  // A line break inside a value would start a new line in the file, which could be read as another
  // entry or header.
  return value.find_first_of("\r\n") == std::string_view::npos;
}

bool valid_section_name(std::string_view section) {
  return valid_value(section) && section.find(']') == std::string_view::npos;
}

bool valid_entry_name(std::string_view key) {
  key = trim(key);
  // The empty test must come before front(), which is undefined on an empty view.
  return valid_value(key) && !key.empty() && key.find('=') == std::string_view::npos &&
         key.front() != '[' && key.front() != ';';
}

std::string set_entry(const Document& doc, std::string_view section, std::string_view key,
                      std::string_view value) {
  section = trim(section);
  key = trim(key);
  const std::string eol = eol_of(doc);
  int e = find_entry(doc, section, key);
  if (e >= 0) {
    const Line& l = doc.lines[e];
    // The old text runs to the end of the line's content, not to value_end, so trailing blanks and
    // bytes after a NUL are replaced too. Writing "5" over "5  " therefore counts as a change.
    std::string_view old(doc.bytes.data() + l.value_begin, l.content - l.value_begin);
    if (old == value) return doc.bytes;
    std::string out;
    out.reserve(doc.bytes.size() + value.size());
    out.append(doc.bytes, 0, l.value_begin);
    out.append(value);
    out.append(doc.bytes, l.content, std::string::npos);
    return with_final_newline(std::move(out), eol);
  }
  std::string entry = std::string(key) + "=" + std::string(value) + eol;
  int s = find_section(doc, section);
  if (s >= 0) {
    const Section& sec = doc.sections[s];
    // Starting from the header covers a section without entries. Otherwise the new entry follows
    // the last one, and comments or blank lines below that stay beneath it.
    size_t after = sec.header;
    for (size_t i = sec.first_line; i < sec.end_line; ++i) {
      if (doc.lines[i].kind == LineKind::Entry) after = i;
    }
    const Line& l = doc.lines[after];
    std::string out;
    out.reserve(doc.bytes.size() + entry.size() + 2);
    out.append(doc.bytes, 0, l.end);
    // Without this, adding y=2 to a file that ends in "x=1" with no line ending would give
    // "x=1y=2".
    out += completion(doc, l);
    out += entry;
    out.append(doc.bytes, l.end, std::string::npos);
    return with_final_newline(std::move(out), eol);
  }
  // Adding y=2 in a new section B to "[A]\nx=1\n" gives "[A]\nx=1\n\n[B]\ny=2\n".
  std::string out = with_final_newline(doc.bytes, eol);
  if (!doc.lines.empty()) {
    const Line& last = doc.lines.back();
    std::string_view text(doc.bytes.data() + last.begin, last.content - last.begin);
    if (!trim(text).empty()) out += eol;  // a blank line before the new section
  }
  out += "[" + std::string(section) + "]" + eol + entry;
  return out;
}

std::string delete_entry(const Document& doc, std::string_view section, std::string_view key) {
  int s = find_section(doc, section);
  if (s < 0) return doc.bytes;
  key = trim(key);
  std::vector<bool> drop(doc.lines.size(), false);
  bool any = false;
  const Section& sec = doc.sections[s];
  for (size_t i = sec.first_line; i < sec.end_line; ++i) {
    const Line& l = doc.lines[i];
    // Duplicates go as well: if only the first were removed, the next one would become the value
    // that is read.
    if (l.kind == LineKind::Entry && names_equal(doc.name(l), key)) drop[i] = any = true;
  }
  if (!any) return doc.bytes;
  return with_final_newline(without_lines(doc, drop), eol_of(doc));
}

std::string delete_section(const Document& doc, std::string_view section) {
  section = trim(section);
  std::vector<bool> drop(doc.lines.size(), false);
  bool any = false;
  for (const Section& sec : doc.sections) {
    if (!names_equal(doc.name(doc.lines[sec.header]), section)) continue;
    // Comments and blank lines up to the next header go with the section. The loop then continues,
    // since a later section of the same name would otherwise take its place.
    for (size_t i = sec.header; i < sec.end_line; ++i) drop[i] = true;
    any = true;
  }
  if (!any) return doc.bytes;
  return with_final_newline(without_lines(doc, drop), eol_of(doc));
}

}  // namespace win16::profile
