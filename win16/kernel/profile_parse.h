// The initialisation-file format: parsing and editing, on bytes in memory.
//
// A profile file is kept as the exact bytes read from disk plus an index of its lines.
// Queries read names and values through the index; an edit produces the new bytes of the
// whole file by splicing only the lines it changes, so every other byte (comments, blank
// lines, unknown keys, odd spacing, garbage) is written back exactly as it was read.
//
// The rules, chosen to match the documented behaviour of the Windows profile functions
// and to be predictable on files that are not well formed:
// - A line ends at LF; a CR before the LF belongs to the line ending. A lone CR is an
//   ordinary byte. The last line may lack its ending.
// - For reading, a line ends at its first NUL byte, as a C string would see it (the bytes
//   after it are kept on writing). A UTF-8 byte-order mark at the start of the file is
//   skipped for reading and kept.
// - Blanks are space and tab. A line whose first non-blank byte is '[' is a section
//   header; the name lies between the '[' and the first ']' after it, or runs to the end
//   of the line when there is no ']', and is trimmed of blanks.
// - A line whose first non-blank byte is ';' is a comment. Any other line that holds '='
//   is an entry: the name before the first '=' and the value after it, both trimmed. An
//   entry with an empty name, a line without '=', and entries before the first section
//   header are kept but never read.
// - Names match without regard to case: ASCII letters and the letters of code page 1252
//   fold together. This folding never makes two different valid UTF-8 names equal.
// - When a section or an entry appears twice, the first one is the one read and the one
//   a write changes.
// - Lines may be of any length.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace win16::profile {

enum class LineKind : unsigned char { Other, Section, Entry };

struct Line {
  size_t begin = 0;    // first byte of the line in the file
  size_t content = 0;  // end of the line's content (before CR-LF / LF)
  size_t end = 0;      // end of the line, its ending included
  LineKind kind = LineKind::Other;
  size_t name_begin = 0, name_end = 0;    // section or entry name, trimmed
  size_t value_begin = 0, value_end = 0;  // entry value, trimmed (as read: cut at a NUL)
  int section = -1;  // index into Document::sections of the section the line is in
};

struct Section {
  size_t header = 0;      // index of the header line
  size_t first_line = 0;  // first line after the header
  size_t end_line = 0;    // one past the last line of the section (next header or end)
};

struct Document {
  std::string bytes;
  std::vector<Line> lines;
  std::vector<Section> sections;
  bool crlf = false;  // the file's first line ending is CR-LF: new lines get CR-LF too

  std::string_view name(const Line& line) const;
  std::string_view value(const Line& line) const;
};

Document parse(std::string bytes);

// Case-folded comparison of names (ASCII and code page 1252 letters).
bool names_equal(std::string_view a, std::string_view b);
// Removes leading and trailing blanks (space, tab).
std::string_view trim(std::string_view text);

// The first section of that name, or -1.
int find_section(const Document& doc, std::string_view section);
// The first entry of that name in the first section of that name, or -1 (a line index).
int find_entry(const Document& doc, std::string_view section, std::string_view key);

// The value as GetPrivateProfileString returns it: trimmed, and without one pair of
// enclosing double or single quotes.
std::string_view unquote(std::string_view value);

// Distinct section names, in file order (the first spelling of each).
std::vector<std::string_view> section_names(const Document& doc);
// Distinct entry names of the first section of that name, in file order.
std::vector<std::string_view> entry_names(const Document& doc, std::string_view section);

// Whether a name or value can be written without changing the meaning of other lines:
// no CR or LF anywhere; a section name holds no ']'; an entry name is not empty after
// trimming, holds no '=' and does not start with '[' or ';'.
bool valid_section_name(std::string_view section);
bool valid_entry_name(std::string_view key);
bool valid_value(std::string_view value);

// Edits. Each returns the new bytes of the whole file; they equal doc.bytes when nothing
// changes. Names are trimmed before use. The written file always ends with a line ending.
//
// set_entry replaces the value of the first matching entry (keeping the bytes of the
// line up to its value and its line ending), or adds the entry after the last entry of
// the first matching section, or adds the section at the end of the file.
std::string set_entry(const Document& doc, std::string_view section, std::string_view key,
                      std::string_view value);
// Removes every entry of that name from the first matching section.
std::string delete_entry(const Document& doc, std::string_view section, std::string_view key);
// Removes every section of that name: its header and all lines up to the next header.
std::string delete_section(const Document& doc, std::string_view section);

}  // namespace win16::profile
