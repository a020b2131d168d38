// The edit control's text model: see edit_text.h.
#include "user/controls/edit_text.h"

#include <algorithm>
#include <cstring>

#include "kernel/cp1252.h"
#include "win16.h"

namespace win16::user {

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// Word characters for Ctrl+arrows and double clicks: anything that is not a blank and
// not part of a line break.
bool is_word(char c) {
  return !is_blank(c) && c != '\r' && c != '\n';
}

// Tests for the 10xxxxxx byte pattern: in the UTF-8 pair C3 A9, A9 & C0 gives 80 and matches,
// while the lead byte C3 does not.
bool is_continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

EditText::EditText(bool multiline) : multiline_(multiline) {
  // Each byte counts as one unit wide until set_metrics brings real widths. The layout() call then
  // puts a first entry in lines_, which x_of, pos_at and move index without checking for an empty
  // list.
  metrics_.width.fill(1);
  layout();
}

std::string EditText::selected() const {
  return text_.substr(static_cast<size_t>(sel_start()),
                      static_cast<size_t>(sel_end() - sel_start()));
}

// Offsets are bytes. A negative start collapses the selection onto the caret, and a negative or
// too large end means the end of the text, so (0, -1) selects everything. The anchor takes start
// and the caret takes end, even when end is the smaller. Ending the run makes the next keystroke
// take its own undo snapshot.
void EditText::set_selection(int start, int end) {
  run_ = Run::None;
  goal_x_ = -1;
  if (start < 0) {
    anchor_ = caret_;
    return;
  }
  int n = length();
  if (end < 0 || end > n) end = n;
  if (start > n) start = n;
  // A position inside a UTF-8 character means the character's start.
  anchor_ = char_start(start);
  caret_ = char_start(end);
}

void EditText::select_word(int pos) {
  run_ = Run::None;
  goal_x_ = -1;
  pos = std::clamp(pos, 0, length());
  // The run the character at the position belongs to (at the end: the one before it).
  int probe = pos < length() ? pos : pos - 1;
  // Empty text has no character to probe, so the selection stays as it was.
  if (probe < 0) return;
  char c = text_[static_cast<size_t>(probe)];
  if (c == '\r' || c == '\n') {
    anchor_ = caret_ = pos;
    return;
  }
  bool word = is_word(c);
  auto same = [&](int i) {
    char d = text_[static_cast<size_t>(i)];
    return d != '\r' && d != '\n' && is_word(d) == word;
  };
  // Grows both ways while the class, word or blank, stays the same. In "ab  cd" position 2 selects
  // 2 to 4, and position 6 probes the 'd' and selects 4 to 6. UTF-8 continuation bytes count as
  // word characters, so a character is not split.
  int b = probe, e = probe;
  while (b > 0 && same(b - 1)) --b;
  while (e < length() && same(e)) ++e;
  anchor_ = b;
  caret_ = e;
}

void EditText::set_text(std::string_view text) {
  text_.assign(text.data(), text.size());
  // Reset before layout(), which clamps both ends to the new text. Clearing can_undo_ keeps undo()
  // from bringing back the text that was replaced.
  anchor_ = caret_ = 0;
  can_undo_ = false;
  modified_ = false;
  run_ = Run::None;
  goal_x_ = -1;
  layout();
}

std::string EditText::convert(std::string_view s) const {
  std::string out(s);
  if (out.empty() || case_ == EditCase::None) return out;
  // One typed character changes as a cp1252 letter; a longer text by the rules of
  // AnsiUpperBuff, which leave a UTF-8 text whole.
  if (out.size() == 1) {
    // AnsiUpper and AnsiLower take a pointer whose high part is zero as a single character and
    // return the result the same way, so the byte travels inside the pointer value and nothing is
    // dereferenced.
    auto c = reinterpret_cast<LPSTR>(static_cast<uintptr_t>(static_cast<unsigned char>(out[0])));
    LPSTR r = case_ == EditCase::Upper ? AnsiUpper(c) : AnsiLower(c);
    out[0] = static_cast<char>(reinterpret_cast<uintptr_t>(r) & 0xFF);
    return out;
  }
  if (case_ == EditCase::Upper)
    AnsiUpperBuff(out.data(), static_cast<UINT>(out.size()));
  else
    AnsiLowerBuff(out.data(), static_cast<UINT>(out.size()));
  return out;
}

// Holds one snapshot, so it must run before text_, anchor_ or caret_ change. Callers skip it while
// a run of typing or erasing continues, which makes the whole run one undo step.
void EditText::remember_for_undo() {
  goal_x_ = -1;
  undo_text_ = text_;
  undo_anchor_ = anchor_;
  undo_caret_ = caret_;
  can_undo_ = true;
}

std::string EditText::fit(std::string_view s) const {
  auto start = static_cast<size_t>(sel_start()), end = static_cast<size_t>(sel_end());
  std::string rest = text_.substr(0, start);
  rest.append(text_, end, std::string::npos);
  // What stays reads as the text reads now, unless nothing but ASCII stays: bytes on both
  // sides of the selection may make a sequence of their own once it goes, and the text
  // the user sees is the one to fit.
  if (text::reading_of(rest) == text::Reading::Ascii) return text::fitted(s, text::Reading::Ascii);
  // With C3, 'x', A9 and the 'x' selected, the rest C3 A9 would read as UTF-8 by itself, but utf8_
  // is false for the present text, so the insertion is fitted to cp1252.
  return text::fitted(s, utf8_ ? text::Reading::Utf8 : text::Reading::Cp1252);
}

// The order matters: fitting and case conversion come first, so that the limit is checked against
// the bytes that really go in, and the undo snapshot is taken just before text_ changes.
EditText::Result EditText::replace_selection(std::string_view s, Options options) {
  Result result;
  std::string insert = options.fit ? fit(s) : std::string(s);
  if (options.convert_case) insert = convert(insert);
  int start = sel_start(), end = sel_end();
  if (options.limited) {
    // Bytes left once the selection is gone: limit 10, length 9 and 3 selected give 10 - 6 = 4, so
    // a 6-byte insertion is cut to 4. Text already over the limit gives a negative room, which
    // becomes 0; a selection is then still deleted.
    int room = limit_ - (length() - (end - start));
    if (room < static_cast<int>(insert.size())) {
      room = std::max(room, 0);
      // A line break is never cut in half.
      room = static_cast<int>(whole_prefix(insert, static_cast<size_t>(room)));
      if (room > 0 && insert[static_cast<size_t>(room - 1)] == '\r' &&
          static_cast<size_t>(room) < insert.size() && insert[static_cast<size_t>(room)] == '\n')
        --room;
      insert.resize(static_cast<size_t>(room));
      result.truncated = true;
    }
  }
  // Nothing to insert and nothing to delete: no snapshot is taken and modified_ is untouched,
  // though truncated may be set.
  if (insert.empty() && start == end) return result;
  // Typing joins the earlier run if the caret still stands where the last change left it and
  // nothing is selected. Otherwise undo starts afresh from here.
  bool continues = options.typing && run_ == Run::Typing && start == end && caret_ == run_at_;
  if (!continues) remember_for_undo();
  text_.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), insert);
  anchor_ = caret_ = start + static_cast<int>(insert.size());
  run_ = options.typing ? Run::Typing : Run::None;
  run_at_ = caret_;
  modified_ = true;
  result.changed = true;
  layout();
  return result;
}

bool EditText::erase_back() {
  if (has_selection()) return replace_selection("", Options{false, false, false}).changed;
  if (caret_ == 0) return false;
  // step_back takes a "\r\n" pair or a whole UTF-8 character, so one keystroke never leaves half
  // of either.
  int from = step_back(caret_);
  if (!(run_ == Run::Erasing && caret_ == run_at_)) remember_for_undo();
  text_.erase(static_cast<size_t>(from), static_cast<size_t>(caret_ - from));
  anchor_ = caret_ = from;
  run_ = Run::Erasing;
  run_at_ = caret_;
  modified_ = true;
  layout();
  return true;
}

bool EditText::erase_forward() {
  if (has_selection()) return replace_selection("", Options{false, false, false}).changed;
  if (caret_ >= length()) return false;
  int to = step_forward(caret_);
  // The caret stays put when erasing forward, so repeated calls match run_at_ and share a
  // snapshot. erase_back uses the same run kind, so the two can mix within one undo step.
  if (!(run_ == Run::Erasing && caret_ == run_at_)) remember_for_undo();
  text_.erase(static_cast<size_t>(caret_), static_cast<size_t>(to - caret_));
  anchor_ = caret_;
  run_ = Run::Erasing;
  run_at_ = caret_;
  modified_ = true;
  layout();
  return true;
}

// Brings every line break to "\r\n", the one form layout() splits on. "a\nb\r\nc" becomes
// "a\r\nb\r\nc" in a multiline control and just "a" in a single-line one. A null byte ends the
// text.
std::string EditText::paste_text(std::string_view clip) const {
  std::string out;
  out.reserve(clip.size());
  for (size_t i = 0; i < clip.size(); ++i) {
    char c = clip[i];
    if (c == '\0') break;
    if (c == '\r' || c == '\n') {
      if (!multiline_) break;
      out += "\r\n";
      // Skips the '\n' of a pair, which would otherwise give a second line break.
      if (c == '\r' && i + 1 < clip.size() && clip[i + 1] == '\n') ++i;
      continue;
    }
    out += c;
  }
  return out;
}

bool EditText::undo() {
  if (!can_undo_) return false;
  // Swapping rather than copying leaves the undone state in the snapshot, so a second undo() acts
  // as a redo.
  std::swap(text_, undo_text_);
  std::swap(anchor_, undo_anchor_);
  std::swap(caret_, undo_caret_);
  run_ = Run::None;
  goal_x_ = -1;
  modified_ = true;
  layout();
  return true;
}

int EditText::char_len(int i) const {
  if (!utf8_) return 1;
  const auto* s = reinterpret_cast<const unsigned char*>(text_.data()) + i;
  char32_t code;
  int len = text::utf8_sequence(s, static_cast<size_t>(length() - i), code);
  // A byte that starts no valid sequence counts as one character, so loops that step by char_len
  // always advance.
  return len > 0 ? len : 1;
}

int EditText::char_width(int i, int x) const {
  if (metrics_.mask) return metrics_.width[static_cast<unsigned char>(metrics_.mask)];
  auto c = static_cast<unsigned char>(text_[static_cast<size_t>(i)]);
  // A tab reaches to the next multiple of metrics_.tab, which is why the caller passes x, the
  // distance from where measuring began. With stops every 8 units, x = 10 gives 2 * 8 - 10 = 6,
  // and x = 8 gives a full 8.
  if (c == '\t' && metrics_.tab > 0) return (x / metrics_.tab + 1) * metrics_.tab - x;
  if (!utf8_ || c < 0x80) return metrics_.width[c];
  // A UTF-8 character is measured whole, once per set of metrics.
  int len = char_len(i);
  // A UTF-8 sequence has at most four bytes, so it packs into 32 bits without loss: C3 A9 becomes
  // 0xC3A9.
  uint32_t key = 0;
  for (int k = 0; k < len; ++k)
    key = (key << 8) | static_cast<unsigned char>(text_[static_cast<size_t>(i + k)]);
  auto it = wide_.find(key);
  if (it != wide_.end()) return it->second;
  int w = 0;
  std::string_view ch(text_.data() + i, static_cast<size_t>(len));
  if (metrics_.measure) {
    w = metrics_.measure(ch);
  } else {
    for (char b : ch) w += metrics_.width[static_cast<unsigned char>(b)];
  }
  wide_.emplace(key, w);
  return w;
}

int EditText::step_back(int pos) const {
  if (pos <= 0) return 0;
  pos = std::min(pos, length());
  // A "\r\n" pair is one step, so the caret does not stop between its two bytes.
  if (pos >= 2 && text_.compare(static_cast<size_t>(pos - 2), 2, "\r\n") == 0) return pos - 2;
  return char_start(pos - 1);
}

int EditText::step_forward(int pos) const {
  if (pos >= length()) return length();
  pos = std::max(pos, 0);
  if (text_.compare(static_cast<size_t>(pos), 2, "\r\n") == 0) return pos + 2;
  return char_start(pos) + char_len(char_start(pos));
}

// Depends on utf8_ matching text_, which layout() sees to. In cp1252 text each byte is a
// character, and a position at the very end is returned unchanged.
int EditText::char_start(int pos) const {
  pos = std::clamp(pos, 0, length());
  if (utf8_)
    while (pos > 0 && pos < length() && is_continuation(text_[static_cast<size_t>(pos)])) --pos;
  return pos;
}

int EditText::char_count(int from, int to) const {
  from = std::clamp(from, 0, length());
  to = std::clamp(to, from, length());
  if (!utf8_) return to - from;
  int n = 0;
  // Counts the bytes that begin a character: 'a', C3, A9 gives 2.
  for (int i = from; i < to; ++i) n += is_continuation(text_[static_cast<size_t>(i)]) ? 0 : 1;
  return n;
}

// s[n] is the first byte left out. If it is a continuation byte, the cut would fall inside a
// character, so n moves back to that character's lead byte: 'a', C3, A9 with n = 2 gives 1.
size_t EditText::whole_prefix(std::string_view s, size_t n) {
  if (n >= s.size()) return s.size();
  if (!text::reads_as_utf8(s)) return n;
  while (n > 0 && is_continuation(s[n])) --n;
  return n;
}

void EditText::set_metrics(const EditMetrics& metrics, int wrap_width) {
  metrics_ = metrics;
  // The cached widths were measured with the old metrics.
  wide_.clear();
  wrap_width_ = wrap_width;
  layout();
}

// Must run after each change to the text, the metrics or the wrap width, since the line table and
// utf8_ are derived from them. It leaves at least one line, even for empty text.
void EditText::layout() {
  lines_.clear();
  int n = length();
  // Set before the two char_start calls below, which read it to pull the selection ends onto
  // character starts.
  utf8_ = text::reads_as_utf8(text_);
  anchor_ = char_start(anchor_);
  caret_ = char_start(caret_);
  if (!multiline_) {
    lines_.push_back(EditLine{0, n, n});
    return;
  }
  int begin = 0;
  for (;;) {
    size_t brk = text_.find("\r\n", static_cast<size_t>(begin));
    int end = brk == std::string::npos ? n : static_cast<int>(brk);
    int next = brk == std::string::npos ? n : end + 2;
    wrap_hard_line(begin, end, next);
    // Testing after the line is added gives text ending in "\r\n" a last, empty line for the
    // caret: "a\r\n" yields lines starting at 0 and 3.
    if (brk == std::string::npos) break;
    begin = next;
  }
}

// Breaks the characters [begin, end) of one hard line into shown lines.
void EditText::wrap_hard_line(int begin, int end, int next_after) {
  int pos = begin;
  for (;;) {
    // blank_run is where the latest run of blanks after a word began, or -1. With unit widths and
    // a wrap width of 5, "ab cd ef" overflows at 'e' with blank_run 5: the first line shows 5
    // characters, the blank is skipped and the next line starts at 6.
    int x = 0, i = pos, blank_run = -1;
    bool overflow = false;
    for (int len = 1; i < end; i += len) {
      char c = text_[static_cast<size_t>(i)];
      len = char_len(i);
      int w = char_width(i, x);
      if (c == ' ') {
        // Blanks never push a line over the edge; a break may come after them.
        if (i > pos && text_[static_cast<size_t>(i - 1)] != ' ') blank_run = i;
      } else if (wrap_width_ > 0 && x + w > wrap_width_) {
        overflow = true;
        break;
      }
      x += w;
    }
    if (!overflow) {
      lines_.push_back(EditLine{pos, end - pos, next_after});
      return;
    }
    int shown, next;
    if (blank_run > pos) {
      shown = blank_run - pos;
      next = blank_run;
      while (next < end && text_[static_cast<size_t>(next)] == ' ') ++next;
    } else {
      // A word wider than the line: broken where it reaches the edge, one character
      // at the least.
      shown = std::max(i - pos, char_len(pos));
      next = pos + shown;
    }
    lines_.push_back(EditLine{pos, shown, next});
    pos = next;
  }
}

// Finds the last line that starts at or before pos. Blanks dropped at a wrap and the bytes of a
// line break therefore belong to the line they follow.
int EditText::line_of(int pos) const {
  auto it = std::upper_bound(lines_.begin(), lines_.end(), pos,
                             [](int p, const EditLine& l) { return p < l.start; });
  if (it == lines_.begin()) return 0;
  return static_cast<int>(it - lines_.begin()) - 1;
}

int EditText::x_of(int pos) const {
  pos = char_start(pos);
  const EditLine& l = lines_[static_cast<size_t>(line_of(pos))];
  int x = 0;
  for (int i = l.start; i < pos; i += char_len(i)) {
    char c = text_[static_cast<size_t>(i)];
    if (c == '\r' || c == '\n') {
      // A position inside the line break gets the same x as the end of the line.
      if (i >= l.start + l.length) break;
    }
    x += char_width(i, x);
  }
  return x;
}

int EditText::pos_at(int line, int x) const {
  line = std::clamp(line, 0, line_count() - 1);
  const EditLine& l = lines_[static_cast<size_t>(line)];
  int cur = 0;
  for (int i = l.start; i < l.start + l.length; i += char_len(i)) {
    int w = char_width(i, cur);
    // Positions round to the nearer edge: for a character 7 wide at 14, x up to 17 gives the
    // position before it and 18 the one after.
    if (x < cur + (w + 1) / 2) return i;
    cur += w;
  }
  return l.start + l.length;
}

int EditText::line_width(int line) const {
  if (line < 0 || line >= line_count()) return 0;
  const EditLine& l = lines_[static_cast<size_t>(line)];
  int x = 0;
  for (int i = l.start; i < l.start + l.length; i += char_len(i)) x += char_width(i, x);
  return x;
}

int EditText::width_between(int from, int to) const {
  from = char_start(from);
  to = std::clamp(to, from, length());
  int x = 0;
  for (int i = from; i < to; i += char_len(i)) x += char_width(i, x);
  return x;
}

int EditText::copy_text(char* buffer, int count) const {
  if (!buffer || count <= 0) return 0;
  // count includes the terminating zero, so a count of 5 copies at most 4 bytes; the return value
  // leaves the zero out.
  int n = std::min(length(), count - 1);
  if (n > 0) std::memcpy(buffer, text_.data(), static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

int EditText::copy_line(int line, char* buffer, int size) const {
  if (!buffer || size <= 0) return 0;
  if (!multiline_) line = 0;
  if (line < 0 || line >= line_count()) return 0;
  const EditLine& l = lines_[static_cast<size_t>(line)];
  // Unlike copy_text, no terminating zero is written, so the caller has to use the returned count.
  int n = std::min(l.length, size);
  if (n > 0) std::memcpy(buffer, text_.data() + l.start, static_cast<size_t>(n));
  return n;
}

int EditText::line_index(int line) const {
  if (!multiline_) return 0;
  if (line < 0) line = line_of(caret_);
  if (line >= line_count()) return -1;
  return lines_[static_cast<size_t>(line)].start;
}

int EditText::line_length(int pos) const {
  if (!multiline_) return length();
  // A negative pos asks for the unselected bytes on the lines where the selection begins and ends:
  // "abcdef" with 2 to 4 selected gives 2 + 2 = 4. Without a selection this is the length of the
  // caret's line.
  if (pos < 0) {
    const EditLine& first = lines_[static_cast<size_t>(line_of(sel_start()))];
    const EditLine& last = lines_[static_cast<size_t>(line_of(sel_end()))];
    int before = std::max(0, sel_start() - first.start);
    // A selection may end in a line break or in blanks dropped at a wrap, past the line's shown
    // length; the floor of 0 keeps that from reducing the sum.
    int after = std::max(0, last.start + last.length - sel_end());
    return before + after;
  }
  return lines_[static_cast<size_t>(line_of(std::min(pos, length())))].length;
}

void EditText::move(EditMove how, bool extend, int count) {
  run_ = Run::None;
  bool vertical = how == EditMove::Up || how == EditMove::Down;
  if (!vertical) goal_x_ = -1;
  int pos = caret_;
  const EditLine& line = lines_[static_cast<size_t>(line_of(caret_))];
  switch (how) {
    case EditMove::Left:
      // With a selection and no extending, Left only collapses to the near edge; it does not also
      // step.
      pos = (has_selection() && !extend) ? sel_start() : step_back(caret_);
      break;
    case EditMove::Right:
      pos = (has_selection() && !extend) ? sel_end() : step_forward(caret_);
      break;
    case EditMove::WordLeft:
      // Back over blanks and line breaks, then over the word before them.
      while (pos > 0 && !is_word(text_[static_cast<size_t>(pos - 1)])) --pos;
      while (pos > 0 && is_word(text_[static_cast<size_t>(pos - 1)])) --pos;
      break;
    case EditMove::WordRight:
      // Over the rest of this word, then over the blanks to the start of the next.
      while (pos < length() && is_word(text_[static_cast<size_t>(pos)])) ++pos;
      while (pos < length() && is_blank(text_[static_cast<size_t>(pos)])) ++pos;
      // At a line break neither loop moves, so step over it to keep the caret from getting stuck
      // there.
      if (pos == caret_) pos = step_forward(pos);
      break;
    case EditMove::Home:
      pos = line.start;
      break;
    case EditMove::End:
      pos = line.start + line.length;
      break;
    case EditMove::Up:
    case EditMove::Down: {
      int from = line_of(caret_);
      int to = how == EditMove::Up ? from - count : from + count;
      to = std::clamp(to, 0, line_count() - 1);
      // Going up and down keeps to the column the caret first stood in.
      if (goal_x_ < 0) goal_x_ = x_of(caret_);
      // On the first or last line the clamp can leave to equal to from, and the caret then stays
      // where it is instead of jumping to the goal column.
      if (to != from) pos = pos_at(to, goal_x_);
      break;
    }
    case EditMove::Start:
      pos = 0;
      break;
    case EditMove::Finish:
      pos = length();
      break;
  }
  caret_ = std::clamp(pos, 0, length());
  if (!extend) anchor_ = caret_;
}

}  // namespace win16::user
