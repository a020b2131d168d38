#include "help/help_layout.h"

#include <algorithm>

namespace win16::help {

namespace {

struct Word {
  std::string text;
  int link = -1;
  bool space_before = true;
  int width = 0;
};

int extent(HDC dc, const std::string& s) {
  return s.empty() ? 0 : LOWORD(GetTextExtent(dc, s.data(), static_cast<int>(s.size())));
}

// The words of some text: blanks separate them; a link's words keep its index, and a
// word that follows a link without a blank (a full stop) is glued to it.
void split_words(const std::vector<Span>& spans, std::vector<std::string>& links,
                 std::vector<Word>& out) {
  bool blank = true;  // a blank came before the next word
  for (const Span& s : spans) {
    int link = -1;
    if (!s.link.empty()) {
      links.push_back(s.link);
      link = static_cast<int>(links.size()) - 1;
    }
    size_t i = 0;
    while (i < s.text.size()) {
      if (s.text[i] == ' ') {
        blank = true;
        ++i;
        continue;
      }
      size_t end = s.text.find(' ', i);
      if (end == std::string::npos) end = s.text.size();
      out.push_back(Word{s.text.substr(i, end - i), link, blank, 0});
      blank = false;
      i = end;
    }
  }
}

class RowBuilder {
 public:
  RowBuilder(HDC dc, HFONT body, HFONT link, bool title, int& y, int pitch,
             std::vector<LaidRow>& rows)
      : dc_(dc), body_(body), link_(link), title_(title), y_(y), pitch_(pitch), rows_(rows) {
    space_ = extent(dc, " ");
  }

  // Sets words from column `left` to `right`; the first row may begin further right at
  // `first_x` (after a first column). Rows are added as they fill.
  void flow(std::vector<Word>& words, int left, int right, int first_x) {
    for (Word& w : words) {
      SelectObject(dc_, w.link >= 0 ? link_ : body_);
      w.width = extent(dc_, w.text);
    }
    int x = first_x;
    bool row_empty = true;  // nothing of these words on the row yet: no blank before
    for (const Word& w : words) {
      int gap = (!row_empty && w.space_before) ? space_ : 0;
      if (!row_empty && x + gap + w.width > right) {
        end_row();
        x = left;
        gap = 0;
        row_empty = true;
      }
      place(w, x + gap, gap);
      x += gap + w.width;
      row_empty = false;
    }
  }

  // Places a word on the row being built; a word joins the piece before it when both are
  // plain or both belong to the same link.
  void place(const Word& w, int x, int gap) {
    if (current_.pieces.empty() && !open_) {
      current_ = LaidRow{title_, y_, {}};
      open_ = true;
    }
    std::vector<Piece>& p = current_.pieces;
    if (!p.empty() && p.back().link == w.link && p.back().x + p.back().width + gap == x) {
      p.back().text += (gap ? " " : "") + w.text;
      p.back().width = x + w.width - p.back().x;
      return;
    }
    p.push_back(Piece{w.text, x, w.width, w.link});
  }

  void end_row() {
    if (open_) rows_.push_back(current_);
    current_ = LaidRow{};
    open_ = false;
    y_ += pitch_;
  }

  bool open() const { return open_; }
  int end_x() const {
    return current_.pieces.empty() ? 0 : current_.pieces.back().x + current_.pieces.back().width;
  }

 private:
  HDC dc_;
  HFONT body_, link_;
  bool title_;
  int& y_;
  int pitch_;
  std::vector<LaidRow>& rows_;
  LaidRow current_;
  bool open_ = false;
  int space_ = 4;
};

void lay_out_line(HDC dc, const std::string& line, bool title, int width, HFONT body, HFONT link,
                  int& y, int pitch, TopicLayout& out) {
  size_t start = line.find_first_not_of(' ');
  if (start == std::string::npos) {
    y += pitch;  // a blank line
    return;
  }
  SelectObject(dc, body);
  int indent = extent(dc, line.substr(0, start));
  std::string rest = line.substr(start);
  size_t tab = rest.find('\t');
  std::vector<Word> first, second;
  split_words(parse_spans(rest.substr(0, tab)), out.links, first);
  if (tab != std::string::npos) split_words(parse_spans(rest.substr(tab + 1)), out.links, second);

  RowBuilder rb(dc, body, link, title, y, pitch, out.rows);
  if (tab == std::string::npos) {
    rb.flow(first, indent, width, indent);
  } else {
    int column = indent + kTabColumn;
    rb.flow(first, indent, std::max(indent + 1, column - 8), indent);
    // The second column begins on the first column's last row, unless a word too wide for
    // the first column reaches into it.
    if (rb.open() && rb.end_x() > column - 4) rb.end_row();
    rb.flow(second, column, std::max(column + 40, width), column);
  }
  if (rb.open()) rb.end_row();
}

}  // namespace

TopicLayout lay_out_topic(HDC dc, const Topic& topic, int width, HFONT title_font, HFONT body_font,
                          HFONT link_font, int margin) {
  TopicLayout L;
  TEXTMETRIC tm{};
  HGDIOBJ old = SelectObject(dc, title_font);
  GetTextMetrics(dc, &tm);
  int y = margin;
  int title_pitch = tm.tmHeight + tm.tmExternalLeading;
  lay_out_line(dc, topic.title, true, width, title_font, title_font, y, title_pitch, L);
  // The title's text is never a link, even where it looks like one.
  L.links.clear();
  for (LaidRow& r : L.rows)
    for (Piece& p : r.pieces) p.link = -1;
  SelectObject(dc, body_font);
  GetTextMetrics(dc, &tm);
  L.line_h = std::max(1, tm.tmHeight + tm.tmExternalLeading);
  y += L.line_h / 2;
  for (const std::string& line : topic.lines)
    lay_out_line(dc, line, false, width, body_font, link_font, y, L.line_h, L);
  SelectObject(dc, old);
  L.height = y + margin;
  return L;
}

}  // namespace win16::help
