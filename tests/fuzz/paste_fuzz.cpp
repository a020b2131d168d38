// Fuzzes the clipboard paste into the edit control's text model: any clipboard bytes,
// pasted into any text with any selection, in single-line and multi-line models, wrapped
// or not, keep the model sound: the limit holds, a single-line text gets no line break,
// a multi-line one no lone CR or LF, the selection and caret stay in the text, every line
// lies inside it, and undo brings the text back. The clipboard's bytes come as the
// desktop's text, through the layer's one rule: its UTF-8 form is well formed and comes
// back to the same characters, and a text that reads as UTF-8 still does after the paste
// unless no more than ASCII of it stays.
//
// Input: byte 0 the options, bytes 1-4 the selection, then the text up to a NUL, then
// the clipboard.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kernel/cp1252.h"
#include "user/controls/edit_text.h"

using win16::user::EditMetrics;
using win16::user::EditText;
namespace wt = win16::text;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// A model's line breaks are only CR LF pairs: a lone CR or LF was not made by a paste.
bool only_pairs(const std::string& s, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    if (s[i] == '\r' && (i + 1 >= s.size() || s[i + 1] != '\n')) return false;
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  uint8_t options = data[0];
  bool multiline = options & 1;
  std::string rest(reinterpret_cast<const char*>(data + 5), size - 5);
  size_t nul = rest.find('\0');
  std::string text = rest.substr(0, nul);
  std::string clip = nul == std::string::npos ? std::string() : rest.substr(nul + 1);

  EditText model(multiline);
  EditMetrics m;
  for (int i = 0; i < 256; ++i) m.width[i] = 1 + (i * 7) % 9;
  m.tab = (options & 2) ? 32 : 0;
  model.set_metrics(m, (options & 4) ? 40 + (options >> 4) * 8 : 0);
  model.set_text(text);
  if (options & 8) model.set_limit(1 + data[1] % 64);
  int start = (data[1] | (data[2] << 8)) % (model.length() + 2) - 1;
  int end = (data[3] | (data[4] << 8)) % (model.length() + 2) - 1;
  model.set_selection(start, end);
  std::string before = model.text();
  int sel_start = model.sel_start(), sel_end = model.sel_end();

  std::string utf8 = wt::to_utf8(clip);
  check(wt::reading_of(utf8) != wt::Reading::Cp1252);
  check(wt::to_utf8(wt::from_desktop(utf8)) == utf8);
  std::string kept_text = before.substr(0, sel_start) + before.substr(sel_end);
  bool stays_utf8 = model.utf8() && wt::reading_of(kept_text) != wt::Reading::Ascii;

  std::string put = model.paste_text(wt::from_desktop(clip));
  if (!multiline)
    check(put.find('\r') == std::string::npos && put.find('\n') == std::string::npos);
  else
    check(only_pairs(put, 0, put.size()));
  EditText::Result r = model.replace_selection(put);

  const std::string& after = model.text();
  check(model.caret() >= 0 && model.caret() <= model.length());
  check(model.anchor() >= 0 && model.anchor() <= model.length());
  // The text outside the selection is kept.
  check(after.compare(0, sel_start, before, 0, sel_start) == 0);
  size_t tail = before.size() - sel_end;
  check(after.size() >= tail &&
        after.compare(after.size() - tail, tail, before, sel_end, tail) == 0);
  // Within the limit, unless the text was longer than it to begin with.
  size_t kept = before.size() - (sel_end - sel_start);
  if (kept <= static_cast<size_t>(model.limit()))
    check(after.size() <= static_cast<size_t>(model.limit()));
  if (r.changed) check(model.can_undo());
  if (stays_utf8) check(model.utf8());
  for (const auto& line : model.lines()) {
    check(line.start >= 0 && line.length >= 0 && line.start + line.length <= model.length());
    check(line.next >= line.start + line.length && line.next <= model.length());
  }
  check(model.line_of(model.caret()) >= 0 && model.line_of(model.caret()) < model.line_count());
  if (r.changed) {
    check(model.undo());
    check(model.text() == before);
  }
  return 0;
}
