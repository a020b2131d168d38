// The "EDIT" control: single-line and multi-line text fields.
//
// The text, the selection, the lines and undo live in the EditText model (edit_text.h);
// this file is the window around it: the formatting rectangle and scrolling, painting,
// the caret, the keyboard and the mouse, the clipboard commands, the EM_ messages and
// the notifications to the parent (WM_COMMAND with the control's id, and the handle and
// the EN_ code in lParam).
//
// What the user enters obeys the text limit, ES_UPPERCASE / ES_LOWERCASE, and the room
// the field has: without ES_AUTOHSCROLL a single-line field takes no more than its width
// shows, and without ES_AUTOVSCROLL a multi-line field no more lines than it shows; what
// does not fit is refused with EN_MAXTEXT, as in Windows. A multi-line field without
// ES_AUTOHSCROLL wraps its lines at its width. The program's own WM_SETTEXT is never cut.
//
// With WS_BORDER the field has the sunken look of the three-dimensional kit: a grey and
// white line in the window's border and a black and grey line just inside it.
#include <algorithm>
#include <memory>

#include "gdi/gdi_internal.h"
#include "user/controls/controls.h"
#include "user/controls/edit_text.h"
#include "user/draw3d.h"
#include "user/user_state.h"

namespace win16::user {

namespace {

// Scroll step of a single-line field whose caret runs out of sight.
constexpr int kScrollChars = 10;

struct Edit {
  explicit Edit(bool multi) : text(multi) {}
  EditText text;
  int line_height = 16;
  int ave_width = 7;
  RECT format{};              // where the text goes, client coordinates
  bool format_given = false;  // EM_SETRECT fixed it
  int first = 0;              // single-line: the first character shown
  int scroll_x = 0;           // multi-line: pixels scrolled off at the left
  int top_line = 0;           // multi-line: the first line shown
  bool focused = false;
  bool dragging = false;
};

Edit* edit_of(HWND hwnd) {
  return reinterpret_cast<Edit*>(GetWindowPtr(hwnd, 0));
}

DWORD style_of(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}

bool multiline(HWND hwnd) {
  return (style_of(hwnd) & ES_MULTILINE) != 0;
}

void notify(HWND hwnd, UINT code) {
  HWND parent = GetParent(hwnd);
  if (parent)
    SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)),
                MAKELPARAM(hwnd, code));
}

int visible_lines(const Edit* e) {
  return std::max(1, (e->format.bottom - e->format.top) / std::max(1, e->line_height));
}

int format_width(const Edit* e) {
  return std::max(0, e->format.right - e->format.left);
}

// Widths of the font's characters, measured once per font; the characters of a UTF-8
// text beyond ASCII are measured by GDI as it draws them, whole.
void measure_font(HWND hwnd, Edit* e) {
  HFONT font = control_font(hwnd);
  HDC dc = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  int widths[256] = {};
  GetCharWidth(dc, 0, 255, widths);
  SelectObject(dc, old);
  DeleteDC(dc);
  e->line_height = std::max<int>(1, tm.tmHeight);
  e->ave_width = std::max<int>(1, tm.tmAveCharWidth);
  EditMetrics m = e->text.metrics();
  std::copy(std::begin(widths), std::end(widths), m.width.begin());
  // Tab stops every 32 dialog units, eight average characters.
  m.tab = multiline(hwnd) ? 8 * e->ave_width : 0;
  m.mask = e->text.metrics().mask;
  m.measure = [font](std::string_view ch) {
    HDC mdc = CreateCompatibleDC(0);
    HGDIOBJ was = SelectObject(mdc, font);
    SIZE size{};
    GetTextExtentPoint(mdc, ch.data(), static_cast<int>(ch.size()), &size);
    SelectObject(mdc, was);
    DeleteDC(mdc);
    return static_cast<int>(size.cx);
  };
  e->text.set_metrics(m, 0);
}

// The formatting rectangle: the client area inside the border lines, with a margin. A
// single-line field centres its line vertically.
void place_format(HWND hwnd, Edit* e) {
  if (!e->format_given) {
    RECT r;
    GetClientRect(hwnd, &r);
    if (style_of(hwnd) & WS_BORDER) InflateRect(&r, -1, -1);
    InflateRect(&r, -2, 0);
    if (multiline(hwnd)) {
      r.top += 1;
    } else {
      int spare = (r.bottom - r.top) - e->line_height;
      if (spare > 0) r.top += spare / 2;
      r.bottom = static_cast<int16_t>(r.top + e->line_height);
    }
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    e->format = r;
  }
  bool wrap = multiline(hwnd) && !(style_of(hwnd) & ES_AUTOHSCROLL);
  e->text.set_metrics(e->text.metrics(), wrap ? std::max(1, format_width(e)) : 0);
}

// Pixels from the format's left edge to a position, as shown now.
int shown_x(const Edit* e, int pos) {
  if (!e->text.multiline()) return e->text.x_of(pos) - e->text.x_of(e->first);
  return e->text.x_of(pos) - e->scroll_x;
}

int pos_from_point(const Edit* e, int x, int y) {
  const EditText& t = e->text;
  if (!t.multiline()) return t.pos_at(0, x - e->format.left + t.x_of(e->first));
  int line = e->top_line + (y - e->format.top) / std::max(1, e->line_height);
  if (y < e->format.top) line = e->top_line - 1;
  line = std::clamp(line, 0, t.line_count() - 1);
  return t.pos_at(line, x - e->format.left + e->scroll_x);
}

// Scrolls so that the caret can be seen, and no further than the text needs.
void keep_caret_visible(HWND hwnd, Edit* e) {
  const EditText& t = e->text;
  int width = format_width(e);
  if (!t.multiline()) {
    // Steps count characters, which a UTF-8 text has fewer of than bytes.
    auto back = [&](int pos, int n) {
      while (n-- > 0 && pos > 0) pos = t.step_back(pos);
      return pos;
    };
    auto ahead = [&](int pos, int n) {
      while (n-- > 0 && pos < t.length()) pos = t.step_forward(pos);
      return pos;
    };
    int caret = t.caret();
    e->first = t.char_start(e->first);
    if (caret < e->first) e->first = back(caret, kScrollChars);
    if (t.width_between(e->first, caret) > width) {
      // The first character from which the caret shows, then on to a whole step of ten.
      int from = caret, room = width;
      while (from > e->first) {
        int prev = t.step_back(from);
        int w = t.width_between(prev, from);
        if (room - w < 0) break;
        room -= w;
        from = prev;
      }
      int steps = (t.char_count(e->first, from) + kScrollChars - 1) / kScrollChars;
      // A field narrower than ten characters keeps a quarter of its width of text
      // before the caret, so the jump never leaves it empty.
      int keep = caret, kept = 0;
      while (keep > 0) {
        int prev = t.step_back(keep);
        int w = t.width_between(prev, keep);
        if (kept + w > width / 4) break;
        kept += w;
        keep = prev;
      }
      e->first = std::max(from, std::min(ahead(e->first, steps * kScrollChars), keep));
    }
    return;
  }
  int line = t.line_of(t.caret());
  int shown = visible_lines(e);
  if (line < e->top_line) e->top_line = line;
  if (line >= e->top_line + shown) e->top_line = line - shown + 1;
  e->top_line = std::clamp(e->top_line, 0, std::max(0, t.line_count() - shown));
  if (line < e->top_line) e->top_line = line;
  if (!(style_of(hwnd) & ES_AUTOHSCROLL)) {
    e->scroll_x = 0;
    return;
  }
  int x = t.x_of(t.caret());
  if (x < e->scroll_x) e->scroll_x = std::max(0, x - width / 3);
  if (x >= e->scroll_x + width) e->scroll_x = x - width * 2 / 3;
}

void place_caret(HWND hwnd, Edit* e) {
  if (!e->focused) return;
  int line = e->text.multiline() ? e->text.line_of(e->text.caret()) - e->top_line : 0;
  SetCaretPos(e->format.left + shown_x(e, e->text.caret()), e->format.top + line * e->line_height);
  (void)hwnd;
}

void refresh(HWND hwnd, Edit* e) {
  keep_caret_visible(hwnd, e);
  InvalidateRect(hwnd, nullptr, FALSE);
  place_caret(hwnd, e);
}

// After a change the user (or EM_REPLACESEL, WM_SETTEXT) made: EN_UPDATE before the
// field shows it, EN_CHANGE once it does.
void changed(HWND hwnd, Edit* e) {
  keep_caret_visible(hwnd, e);
  notify(hwnd, EN_UPDATE);
  if (!IsWindow(hwnd) || !(e = edit_of(hwnd))) return;
  InvalidateRect(hwnd, nullptr, FALSE);
  UpdateWindow(hwnd);
  place_caret(hwnd, e);
  notify(hwnd, EN_CHANGE);
}

// Whether the text the user entered still has room in the field.
bool fits(HWND hwnd, const Edit* e, const EditText& t) {
  DWORD style = style_of(hwnd);
  if (!t.multiline()) return (style & ES_AUTOHSCROLL) || t.line_width(0) <= format_width(e);
  return (style & ES_AUTOVSCROLL) || t.line_count() <= visible_lines(e);
}

// Puts what the user typed or pasted in place of the selection: converted, cut to the
// limit, and to the room the field has.
void enter(HWND hwnd, Edit* e, const std::string& raw, bool typing) {
  if (style_of(hwnd) & ES_READONLY) return;
  EditText before = e->text;
  // Made to read as the text around it once, so that every shorter trial below is a
  // beginning of the same bytes.
  const std::string s = e->text.fit(raw);
  EditText::Options options;
  options.typing = typing;
  options.fit = false;
  EditText::Result r = e->text.replace_selection(s, options);
  if (r.changed && !fits(hwnd, e, e->text)) {
    // The longest beginning of the text that fits.
    size_t lo = 0, hi = s.size();
    while (lo < hi) {
      size_t mid = (lo + hi + 1) / 2;
      EditText trial = before;
      trial.replace_selection(s.substr(0, EditText::whole_prefix(s, mid)), options);
      if (fits(hwnd, e, trial))
        lo = mid;
      else
        hi = mid - 1;
    }
    // A UTF-8 character, like a line break, goes in whole or not at all.
    lo = EditText::whole_prefix(s, lo);
    if (lo > 0 && lo < s.size() && s[lo - 1] == '\r' && s[lo] == '\n') --lo;
    e->text = before;
    r = lo > 0 || before.has_selection() ? e->text.replace_selection(s.substr(0, lo), options)
                                         : EditText::Result{};
    r.truncated = true;
  }
  if (r.changed) changed(hwnd, e);
  if (r.truncated && IsWindow(hwnd)) notify(hwnd, EN_MAXTEXT);
}

// A password is never given away, neither to the clipboard nor as the selection.
bool may_give_away(HWND hwnd, const Edit* e) {
  return e->text.has_selection() && !(style_of(hwnd) & ES_PASSWORD && !e->text.multiline());
}

// The selected part reads as the whole text does.
text::Reading field_reading(const Edit* e) {
  return e->text.utf8() ? text::Reading::Utf8 : text::Reading::Cp1252;
}

void copy(HWND hwnd, Edit* e) {
  if (!may_give_away(hwnd, e)) return;
  if (!OpenClipboard(hwnd)) return;
  EmptyClipboard();
  clipboard_set_text(e->text.selected(), field_reading(e));
  CloseClipboard();
}

// What the user selects, with the mouse or the keyboard, the desktop is offered as the
// primary selection, as every Linux program offers it; a selection the program makes
// (EM_SETSEL, the dialog manager's select-all on focus) is not.
void offer_selection(HWND hwnd, const Edit* e) {
  if (may_give_away(hwnd, e)) primary_set_text(e->text.selected(), field_reading(e));
}

void erase_selection(HWND hwnd, Edit* e) {
  if ((style_of(hwnd) & ES_READONLY) || !e->text.has_selection()) return;
  if (e->text.erase_back()) changed(hwnd, e);
}

void paste(HWND hwnd, Edit* e) {
  if ((style_of(hwnd) & ES_READONLY) || !IsClipboardFormatAvailable(CF_TEXT)) return;
  if (!OpenClipboard(hwnd)) return;
  std::string clip = clipboard_text();
  CloseClipboard();
  std::string s = e->text.paste_text(clip);
  if (!s.empty()) enter(hwnd, e, s, false);
}

// The middle button puts the desktop's primary selection where it is pressed, as on the
// Linux desktop; the clipboard and the field's own selection stay as they are.
void paste_selection(HWND hwnd, Edit* e, int x, int y) {
  if (!e->focused) SetFocus(hwnd);
  if (!IsWindow(hwnd) || !(e = edit_of(hwnd))) return;
  // A read-only field takes nothing, so the desktop is not even asked for the selection.
  if (style_of(hwnd) & ES_READONLY) return;
  std::string s = e->text.paste_text(primary_text());
  if (s.empty()) return;
  int pos = pos_from_point(e, x, y);
  e->text.set_selection(pos, pos);
  refresh(hwnd, e);
  enter(hwnd, e, s, false);
}

// --- painting -------------------------------------------------------------------------

void paint_border(HWND hwnd) {
  Window* w = window_of(hwnd);
  if (!w || !(w->style & WS_BORDER)) return;
  if (!IsWindowVisible(hwnd)) return;
  // The border lines lie outside the client area.
  if (HDC dc = GetWindowDC(hwnd)) {
    RECT r{0, 0, static_cast<int16_t>(w->rect.right - w->rect.left),
           static_cast<int16_t>(w->rect.bottom - w->rect.top)};
    draw3d::sunken_field(dc, r);
    ReleaseDC(hwnd, dc);
  }
}

// Draws characters [from, to) of a line at their place; tabs leave room only.
void draw_piece(HWND hwnd, const Edit* e, HDC dc, int from, int to, int y, bool selected) {
  if (from >= to) return;
  const EditText& t = e->text;
  int left = e->format.left + shown_x(e, from), right = e->format.left + shown_x(e, to);
  RECT cells{static_cast<int16_t>(left), static_cast<int16_t>(y), static_cast<int16_t>(right),
             static_cast<int16_t>(y + e->line_height)};
  RECT box;
  IntersectRect(&box, &cells, &e->format);
  char mask = t.metrics().mask;
  UINT opaque = selected ? ETO_OPAQUE : 0;
  if (mask) {
    std::string shown(static_cast<size_t>(t.char_count(from, to)), mask);
    ExtTextOut(dc, left, y, ETO_CLIPPED | opaque, &box, shown.data(), shown.size(), nullptr);
    return;
  }
  int start = from;
  for (int i = from; i <= to; ++i) {
    if (i < to && t.text()[static_cast<size_t>(i)] != '\t') continue;
    if (i > start) {
      int x = e->format.left + shown_x(e, start);
      RECT piece{static_cast<int16_t>(x), cells.top,
                 static_cast<int16_t>(e->format.left + shown_x(e, i)), cells.bottom};
      IntersectRect(&piece, &piece, &e->format);
      // A UTF-8 text is drawn as UTF-8, as the model measures it.
      if (t.utf8())
        gdi::ext_text_out_shown(dc, x, y, ETO_CLIPPED | opaque, &piece, t.text().data() + start,
                                static_cast<UINT>(i - start));
      else
        ExtTextOut(dc, x, y, ETO_CLIPPED | opaque, &piece, t.text().data() + start,
                   static_cast<UINT>(i - start), nullptr);
    }
    if (i < to && selected) {
      // A selected tab shows as highlighted room.
      RECT gap{static_cast<int16_t>(e->format.left + shown_x(e, i)), cells.top,
               static_cast<int16_t>(e->format.left + shown_x(e, i + 1)), cells.bottom};
      IntersectRect(&gap, &gap, &e->format);
      draw3d::fill(dc, gap, GetBkColor(dc));
    }
    start = i + 1;
  }
  (void)hwnd;
}

void paint(HWND hwnd, Edit* e) {
  HideCaret(hwnd);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc) {
    RECT client;
    GetClientRect(hwnd, &client);
    DWORD style = style_of(hwnd);
    HBRUSH brush = control_colour(hwnd, dc, CTLCOLOR_EDIT);
    FillRect(dc, &client, brush);
    HGDIOBJ old_font = SelectObject(dc, control_font(hwnd));
    bool enabled = IsWindowEnabled(hwnd);
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    COLORREF text_colour = GetTextColor(dc), back_colour = GetBkColor(dc);
    const EditText& t = e->text;
    bool show_sel = t.has_selection() && enabled && (e->focused || (style & ES_NOHIDESEL));
    int first_line = t.multiline() ? e->top_line : 0;
    int count = t.multiline() ? visible_lines(e) + 1 : 1;
    for (int i = 0; i < count && first_line + i < t.line_count(); ++i) {
      const EditLine& l = t.lines()[static_cast<size_t>(first_line + i)];
      int y = e->format.top + i * e->line_height;
      if (y >= e->format.bottom) break;
      int b = l.start, end = l.start + l.length;
      int s0 = show_sel ? std::clamp(t.sel_start(), b, end) : end;
      int s1 = show_sel ? std::clamp(t.sel_end(), b, end) : end;
      if (!t.multiline()) b = std::max(b, e->first);
      draw_piece(hwnd, e, dc, b, std::max(b, s0), y, false);
      if (s1 > s0) {
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
        draw_piece(hwnd, e, dc, std::max(b, s0), s1, y, true);
        SetTextColor(dc, text_colour);
        SetBkColor(dc, back_colour);
      }
      draw_piece(hwnd, e, dc, std::max(b, s1), end, y, false);
    }
    SelectObject(dc, old_font);
  }
  EndPaint(hwnd, &ps);
  paint_border(hwnd);
  ShowCaret(hwnd);
}

// --- keys -----------------------------------------------------------------------------

void key_down(HWND hwnd, Edit* e, WPARAM vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  bool multi = e->text.multiline();
  auto go = [&](EditMove how, int lines = 1) {
    e->text.move(how, shift, lines);
    refresh(hwnd, e);
    if (shift) offer_selection(hwnd, e);
  };
  switch (vk) {
    case VK_LEFT:
      go(ctrl ? EditMove::WordLeft : EditMove::Left);
      break;
    case VK_RIGHT:
      go(ctrl ? EditMove::WordRight : EditMove::Right);
      break;
    case VK_HOME:
      go(ctrl ? EditMove::Start : EditMove::Home);
      break;
    case VK_END:
      go(ctrl ? EditMove::Finish : EditMove::End);
      break;
    // A single-line field takes Up and Down as Left and Right, as Windows does.
    case VK_UP:
      go(multi ? EditMove::Up : EditMove::Left);
      break;
    case VK_DOWN:
      go(multi ? EditMove::Down : EditMove::Right);
      break;
    case VK_PRIOR:
    case VK_NEXT:
      if (multi) {
        int page = std::max(1, visible_lines(e) - 1);
        int dir = vk == VK_PRIOR ? -1 : 1;
        e->top_line = std::clamp(e->top_line + dir * page, 0,
                                 std::max(0, e->text.line_count() - visible_lines(e)));
        go(vk == VK_PRIOR ? EditMove::Up : EditMove::Down, page);
      }
      break;
    case VK_DELETE:
      if (shift) {
        copy(hwnd, e);
        erase_selection(hwnd, e);
      } else if (!(style_of(hwnd) & ES_READONLY) && e->text.erase_forward()) {
        changed(hwnd, e);
      }
      break;
    case VK_INSERT:
      if (ctrl)
        copy(hwnd, e);
      else if (shift)
        paste(hwnd, e);
      break;
  }
}

void character(HWND hwnd, Edit* e, WPARAM wp) {
  unsigned char c = static_cast<unsigned char>(wp);
  bool multi = e->text.multiline();
  switch (c) {
    case 0x03:
      copy(hwnd, e);
      return;  // Ctrl+C
    case 0x16:
      paste(hwnd, e);
      return;  // Ctrl+V
    case 0x18:
      copy(hwnd, e);
      erase_selection(hwnd, e);
      return;   // Ctrl+X
    case 0x1A:  // Ctrl+Z
      if (!(style_of(hwnd) & ES_READONLY) && e->text.undo()) changed(hwnd, e);
      return;
    case 0x08:
      if (!(style_of(hwnd) & ES_READONLY) && e->text.erase_back()) changed(hwnd, e);
      return;
    case 0x0D:
    case 0x0A:
      if (multi) enter(hwnd, e, "\r\n", false);
      return;
    case 0x09:
      if (multi) enter(hwnd, e, "\t", true);
      return;
  }
  if (c < 0x20 || c == 0x7F) return;
  enter(hwnd, e, std::string(1, static_cast<char>(c)), true);
}

LRESULT dialog_code(HWND hwnd, LPARAM lp) {
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  // A multi-line field with ES_WANTRETURN asks for the Enter key when the dialog manager
  // shows it the message (lParam, as Windows passes it); Tab and Esc stay the dialog's.
  // Without the style Enter presses the dialog's default button, and Ctrl+Enter is how
  // the user starts a new line: the field asks for that key.
  const MSG* m = reinterpret_cast<const MSG*>(lp);
  DWORD style = style_of(hwnd);
  if (m && (style & ES_MULTILINE) && (m->message == WM_KEYDOWN || m->message == WM_CHAR) &&
      m->wParam == VK_RETURN) {
    bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    if ((style & ES_WANTRETURN) || (ctrl && m->message == WM_KEYDOWN)) code |= DLGC_WANTALLKEYS;
  }
  return code;
}

void set_focus(HWND hwnd, Edit* e) {
  e->focused = true;
  CreateCaret(hwnd, 0, 1, e->line_height);
  place_caret(hwnd, e);
  ShowCaret(hwnd);
  if (e->text.has_selection()) InvalidateRect(hwnd, nullptr, FALSE);
  notify(hwnd, EN_SETFOCUS);
}

void kill_focus(HWND hwnd, Edit* e) {
  e->focused = false;
  e->dragging = false;
  if (GetCapture() == hwnd) ReleaseCapture();
  DestroyCaret();
  if (e->text.has_selection() && !(style_of(hwnd) & ES_NOHIDESEL))
    InvalidateRect(hwnd, nullptr, FALSE);
  notify(hwnd, EN_KILLFOCUS);
}

Edit* create(HWND hwnd, const CREATESTRUCT* cs) {
  DWORD style = static_cast<DWORD>(cs->style);
  auto* e = new Edit((style & ES_MULTILINE) != 0);
  SetWindowPtr(hwnd, 0, reinterpret_cast<LPARAM>(e));
  if (style & ES_UPPERCASE)
    e->text.set_case(EditCase::Upper);
  else if (style & ES_LOWERCASE)
    e->text.set_case(EditCase::Lower);
  EditMetrics m = e->text.metrics();
  m.mask = (style & ES_PASSWORD) && !(style & ES_MULTILINE) ? '*' : 0;
  e->text.set_metrics(m, 0);
  measure_font(hwnd, e);
  place_format(hwnd, e);
  if (cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) e->text.set_text(cs->lpszName);
  return e;
}

LRESULT lines_message(HWND hwnd, Edit* e, UINT msg, WPARAM wp, LPARAM lp) {
  EditText& t = e->text;
  int index = wp == 0xFFFF ? -1 : static_cast<int>(wp);
  switch (msg) {
    case EM_GETLINECOUNT:
      return t.line_count();
    case EM_LINEINDEX:
      return t.line_index(index);
    case EM_LINELENGTH:
      return t.line_length(index);
    case EM_LINEFROMCHAR:
      if (!t.multiline()) return 0;
      return t.line_of(index < 0 ? t.sel_start() : std::min(index, t.length()));
    case EM_GETLINE: {
      auto* buf = reinterpret_cast<char*>(lp);
      if (!buf) return 0;
      int size = static_cast<uint8_t>(buf[0]) | (static_cast<uint8_t>(buf[1]) << 8);
      return t.copy_line(index, buf, size);
    }
    case EM_LINESCROLL:
    case EM_SCROLL: {
      if (!t.multiline()) return 0;
      int lines = 0;
      if (msg == EM_LINESCROLL) {
        lines = static_cast<int16_t>(LOWORD(lp));
        if (style_of(hwnd) & ES_AUTOHSCROLL)
          e->scroll_x = std::max(0, e->scroll_x + static_cast<int16_t>(HIWORD(lp)) * e->ave_width);
      } else {
        int page = std::max(1, visible_lines(e) - 1);
        lines = wp == SB_LINEUP     ? -1
                : wp == SB_LINEDOWN ? 1
                : wp == SB_PAGEUP   ? -page
                : wp == SB_PAGEDOWN ? page
                                    : 0;
      }
      int before = e->top_line;
      e->top_line =
          std::clamp(e->top_line + lines, 0, std::max(0, t.line_count() - visible_lines(e)));
      InvalidateRect(hwnd, nullptr, FALSE);
      place_caret(hwnd, e);
      return msg == EM_SCROLL ? MAKELONG(e->top_line - before, TRUE) : TRUE;
    }
  }
  return 0;
}

LRESULT CALLBACK edit_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Edit* e = edit_of(hwnd);
  if (msg == WM_CREATE) {
    if (!e) create(hwnd, reinterpret_cast<const CREATESTRUCT*>(lp));
    return 0;
  }
  if (!e) return DefWindowProc(hwnd, msg, wp, lp);
  EditText& t = e->text;
  switch (msg) {
    case WM_DESTROY:
      if (e->focused) DestroyCaret();
      return 0;
    case WM_NCDESTROY:
      SetWindowPtr(hwnd, 0, 0);
      delete e;
      return 0;
    case WM_GETDLGCODE:
      return dialog_code(hwnd, lp);
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_PAINT:
      paint(hwnd, e);
      return 0;
    case WM_SIZE:
      place_format(hwnd, e);
      refresh(hwnd, e);
      return 0;
    case WM_SETFOCUS:
      set_focus(hwnd, e);
      return 0;
    case WM_KILLFOCUS:
      kill_focus(hwnd, e);
      return 0;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_SETFONT:
      if (Window* w = window_of(hwnd)) w->font = static_cast<HFONT>(wp);
      measure_font(hwnd, e);
      place_format(hwnd, e);
      keep_caret_visible(hwnd, e);
      if (e->focused) {
        // A caret as high as the new font's lines.
        CreateCaret(hwnd, 0, 1, e->line_height);
        place_caret(hwnd, e);
        ShowCaret(hwnd);
      }
      if (LOWORD(lp)) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETFONT: {
      Window* w = window_of(hwnd);
      return w ? w->font : 0;
    }
    case WM_SETTEXT:
      t.set_text(lp ? reinterpret_cast<const char*>(lp) : "");
      e->first = e->scroll_x = e->top_line = 0;
      changed(hwnd, e);
      return TRUE;
    case WM_GETTEXT:
      return t.copy_text(reinterpret_cast<char*>(lp), wp);
    case WM_GETTEXTLENGTH:
      return t.length();
    case WM_KEYDOWN:
      key_down(hwnd, e, wp);
      return 0;
    case WM_CHAR:
      character(hwnd, e, wp);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!e->focused) SetFocus(hwnd);
      if (!IsWindow(hwnd) || !(e = edit_of(hwnd))) return 0;
      int pos =
          pos_from_point(e, static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp)));
      if (msg == WM_LBUTTONDBLCLK)
        t.select_word(pos);
      else if (wp & MK_SHIFT)
        t.set_selection(t.anchor(), pos);
      else
        t.set_selection(pos, pos);
      e->dragging = msg == WM_LBUTTONDOWN;
      if (e->dragging) SetCapture(hwnd);
      refresh(hwnd, e);
      if (!e->dragging) offer_selection(hwnd, e);
      return 0;
    }
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      paste_selection(hwnd, e, static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp)));
      return 0;
    case WM_MOUSEMOVE:
      if (e->dragging) {
        int pos =
            pos_from_point(e, static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp)));
        if (pos != t.caret()) {
          t.set_selection(t.anchor(), pos);
          refresh(hwnd, e);
        }
      }
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_LBUTTONUP:
      if (e->dragging) {
        e->dragging = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        offer_selection(hwnd, e);
      }
      return 0;
    case WM_CUT:
      copy(hwnd, e);
      erase_selection(hwnd, e);
      return 0;
    case WM_COPY:
      copy(hwnd, e);
      return 0;
    case WM_PASTE:
      paste(hwnd, e);
      return 0;
    case WM_CLEAR:
      erase_selection(hwnd, e);
      return 0;
    case WM_UNDO:
    case EM_UNDO:
      if (!t.undo()) return FALSE;
      changed(hwnd, e);
      return TRUE;
    case EM_CANUNDO:
      return t.can_undo();
    case EM_EMPTYUNDOBUFFER:
      t.empty_undo();
      return 0;
    case EM_GETSEL:
      return MAKELONG(t.sel_start(), t.sel_end());
    case EM_SETSEL: {
      int start = LOWORD(lp) == 0xFFFF ? -1 : LOWORD(lp);
      int end = HIWORD(lp) == 0xFFFF ? -1 : HIWORD(lp);
      t.set_selection(start, end);
      refresh(hwnd, e);
      return 0;
    }
    case EM_REPLACESEL: {
      const char* s = lp ? reinterpret_cast<const char*>(lp) : "";
      EditText::Options options;
      options.convert_case = false;
      EditText::Result r = t.replace_selection(s, options);
      if (r.changed) changed(hwnd, e);
      if (r.truncated && IsWindow(hwnd)) notify(hwnd, EN_MAXTEXT);
      return 0;
    }
    case EM_GETMODIFY:
      return t.modified();
    case EM_SETMODIFY:
      t.set_modified(wp != 0);
      return 0;
    case EM_LIMITTEXT: {
      int most = t.multiline() ? 65535 : 32767;
      t.set_limit(wp == 0 ? most : std::min<int>(wp, most));
      return 0;
    }
    case EM_SETREADONLY: {
      LONG style = GetWindowLong(hwnd, GWL_STYLE);
      SetWindowLong(hwnd, GWL_STYLE, wp ? (style | ES_READONLY) : (style & ~ES_READONLY));
      return TRUE;
    }
    case EM_SETPASSWORDCHAR: {
      if (t.multiline()) return 0;
      EditMetrics m = t.metrics();
      m.mask = static_cast<char>(wp);
      t.set_metrics(m, 0);
      refresh(hwnd, e);
      return 0;
    }
    case EM_GETRECT:
      if (lp) *reinterpret_cast<RECT*>(lp) = e->format;
      return 0;
    case EM_SETRECT:
      if (lp) {
        e->format = *reinterpret_cast<const RECT*>(lp);
        e->format_given = true;
        place_format(hwnd, e);
        refresh(hwnd, e);
      }
      return 0;
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINELENGTH:
    case EM_LINEFROMCHAR:
    case EM_GETLINE:
    case EM_LINESCROLL:
    case EM_SCROLL:
      return lines_message(hwnd, e, msg, wp, lp);
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

}  // namespace

void register_edit_class() {
  register_layer_class("EDIT", edit_proc, 1, 0, CS_DBLCLKS);
  // The I-beam over text fields, as Windows shows it.
  if (WindowClass* c = find_class("EDIT")) c->wc.hCursor = LoadCursor(0, IDC_IBEAM);
}

}  // namespace win16::user
