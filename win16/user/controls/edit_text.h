// The text model of the edit control, apart from any window: the text, the selection,
// the lines it is shown in, caret movement, the text limit and the one level of undo.
//
// Text is cp1252 bytes and positions count bytes, as in Windows. A text that is valid
// UTF-8 with at least one multi-byte sequence (a Linux file name) is read as UTF-8, by the
// layer's one rule (text::reading_of), as TextOut reads it: a sequence is then one
// character, which the caret, the selection and erasing step over whole and which is
// measured as one. What is put in is first made to read as the text around it does
// (text::fitted): "é" typed into a UTF-8 name goes in as UTF-8, a UTF-8 name put into a
// cp1252 text as cp1252, so that no character of either changes. A line break is the
// pair CR LF and is stepped over as one character; a multi-line model without a wrap
// width breaks lines only there, with a wrap width it also breaks a line at the last
// blank that keeps it inside that width (a word wider than the width is broken where it
// reaches the edge), and blanks at such a break hang past the edge. Widths come from
// EditMetrics, the advance of each byte in the control's font (and a measure for the
// characters of UTF-8 text beyond ASCII), so the model can be tested with any table.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace win16::user {

struct EditMetrics {
  std::array<int, 256> width{};  // advance of each byte, in pixels
  int tab = 0;                   // distance between tab stops; 0: a tab is its glyph
  char mask = 0;                 // non-zero: every character shows as this one (passwords)
  // The advance of one multi-byte UTF-8 character; none: the sum of its bytes' widths.
  std::function<int(std::string_view)> measure;
};

// One shown line: characters [start, start + length) are drawn; `next` is where the
// following line starts (after the CR LF of a hard break, after the blanks of a wrap).
struct EditLine {
  int start = 0;
  int length = 0;
  int next = 0;
};

enum class EditCase { None, Upper, Lower };

enum class EditMove { Left, Right, WordLeft, WordRight, Home, End, Up, Down, Start, Finish };

class EditText {
 public:
  explicit EditText(bool multiline = false);

  bool multiline() const { return multiline_; }
  const std::string& text() const { return text_; }
  int length() const { return static_cast<int>(text_.size()); }
  // Whether the text is read as UTF-8 (valid, with a multi-byte sequence).
  bool utf8() const { return utf8_; }
  // The character before and after a position (a UTF-8 sequence, CR LF, or one byte).
  int step_back(int pos) const;
  int step_forward(int pos) const;
  // A position moved back to the start of the character it falls in.
  int char_start(int pos) const;
  // The characters in [from, to): bytes, or UTF-8 sequences.
  int char_count(int from, int to) const;
  // The longest beginning of `s`, at most `n` bytes, that splits no UTF-8 sequence of a
  // UTF-8 text.
  static size_t whole_prefix(std::string_view s, size_t n);

  // --- selection: from the anchor to the caret, in either order ---
  int anchor() const { return anchor_; }
  int caret() const { return caret_; }
  int sel_start() const { return anchor_ < caret_ ? anchor_ : caret_; }
  int sel_end() const { return anchor_ < caret_ ? caret_ : anchor_; }
  bool has_selection() const { return anchor_ != caret_; }
  std::string selected() const;
  // Selects [start, end) with the caret at `end`; an end past the text (or negative)
  // means the end of the text; a negative start removes the selection and leaves the
  // caret where it is.
  void set_selection(int start, int end);
  // Selects the word (or the run of blanks) at a position.
  void select_word(int pos);

  // --- changes ---
  // Replaces the whole text (WM_SETTEXT): caret at the start, nothing to undo, not
  // modified, and no limit applies.
  void set_text(std::string_view text);

  struct Options {
    bool limited = true;       // the text limit applies (what the user enters)
    bool convert_case = true;  // ES_UPPERCASE / ES_LOWERCASE apply
    bool typing = false;       // a typed character: joins the typing run for undo
    bool fit = true;           // made to read as the text around it (see fit)
  };
  struct Result {
    bool changed = false;
    bool truncated = false;  // the limit cut the inserted text
  };
  // The bytes that put `s` in place of the selection so that the text keeps reading as
  // it does (text::fitted); when no more than ASCII stays, `s` reads as it is.
  std::string fit(std::string_view s) const;
  // Replaces the selection with `s`; the caret ends after the inserted text.
  Result replace_selection(std::string_view s, Options options);
  Result replace_selection(std::string_view s) { return replace_selection(s, Options{}); }
  // Backspace and Delete: the selection, else the character (or line break) before or
  // after the caret. False when there was nothing to erase.
  bool erase_back();
  bool erase_forward();

  // What a paste puts in: a single-line model takes the text up to the first line
  // break; a multi-line one makes every lone CR or LF a CR LF.
  std::string paste_text(std::string_view clip) const;

  // One level of undo. Undo swaps the text and selection with those before the last
  // change, so a second undo redoes it. A run of typed characters, or of erased ones,
  // counts as one change.
  bool can_undo() const { return can_undo_; }
  bool undo();
  void empty_undo() { can_undo_ = false; }

  bool modified() const { return modified_; }
  void set_modified(bool on) { modified_ = on; }
  int limit() const { return limit_; }
  void set_limit(int limit) { limit_ = limit; }
  void set_case(EditCase c) { case_ = c; }
  // Letters converted as ES_UPPERCASE or ES_LOWERCASE convert them.
  std::string convert(std::string_view s) const;

  // --- lines ---
  // Sets the widths and the wrap width (0: no wrapping) and lays the lines out again.
  void set_metrics(const EditMetrics& metrics, int wrap_width);
  const EditMetrics& metrics() const { return metrics_; }
  const std::vector<EditLine>& lines() const { return lines_; }
  int line_count() const { return static_cast<int>(lines_.size()); }
  int line_of(int pos) const;
  // Pixels from the start of the position's line to the position.
  int x_of(int pos) const;
  // The position in a line nearest to `x` pixels from its start.
  int pos_at(int line, int x) const;
  // The width of the shown characters of a line.
  int line_width(int line) const;
  // The width of the characters [from, to) of a single-line model, whose characters
  // each have one width wherever they stand.
  int width_between(int from, int to) const;

  // --- what the edit messages report, counted as Windows counts ---
  // WM_GETTEXT: `count` includes the terminating NUL; returns the bytes copied without it.
  int copy_text(char* buffer, int count) const;
  // EM_GETLINE: up to `size` bytes of a line, no NUL; returns the bytes copied.
  int copy_line(int line, char* buffer, int size) const;
  // EM_LINEINDEX: the first character of a line (-1: the caret's line), -1 past the end.
  int line_index(int line) const;
  // EM_LINELENGTH: the length of the line holding `pos`; with -1 the characters of the
  // selection's lines that are not selected.
  int line_length(int pos) const;

  // --- caret movement; `extend` keeps the anchor (Shift), else the selection goes ---
  void move(EditMove how, bool extend, int lines = 1);

 private:
  // The bytes of the character at `i` and its width at `x` pixels into the line.
  int char_len(int i) const;
  int char_width(int i, int x) const;
  void layout();
  void wrap_hard_line(int begin, int end, int next_after);
  void remember_for_undo();

  enum class Run { None, Typing, Erasing };

  bool multiline_;
  std::string text_;
  bool utf8_ = false;
  int anchor_ = 0, caret_ = 0;
  int limit_ = 30000;
  EditCase case_ = EditCase::None;
  bool modified_ = false;

  bool can_undo_ = false;
  std::string undo_text_;
  int undo_anchor_ = 0, undo_caret_ = 0;
  Run run_ = Run::None;
  int run_at_ = 0;   // where the running change continues
  int goal_x_ = -1;  // the column Up and Down keep to, -1 until they are used

  EditMetrics metrics_;
  mutable std::unordered_map<uint32_t, int> wide_;  // measured UTF-8 characters, by bytes
  int wrap_width_ = 0;
  std::vector<EditLine> lines_;
};

}  // namespace win16::user
