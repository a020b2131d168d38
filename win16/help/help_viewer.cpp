// WinHelp and the help viewer window.
//
// The task has at most one viewer, as Windows has one Help window: a top-level window
// with no owner (Help is a program of its own in Windows, so it stays when the window
// that asked for it is disabled by a dialog), a row of buttons (Contents, Back, <<, >>,
// Close) and under it the topic's text on white, wrapped to the window's width, with a
// scroll bar at the right. The viewer keeps the keyboard focus itself: its buttons give
// it back after a click, so that the keys always scroll. The topics come from
// help_topics.h.
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "help/help_topics.h"
#include "user/user_internal.h"
#include "win16.h"

namespace win16::help {

namespace {

const char kViewerClass[] = "Win16HelpViewer";
const char kOwnCaption[] = "Windows Help";
enum : int { kContents = 10, kBack, kPrevious, kNext, kClose, kScrollBar = 20 };
constexpr int kButtonW = 72, kButtonH = 23, kGap = 4;
constexpr int kBarH = kButtonH + 2 * kGap + 2;  // the button row and its two lines under it
constexpr int kMargin = 8;

struct Row {
  bool title = false;
  std::string text;
  int x = 0, y = 0;  // in the topic, from its top-left
};

struct Viewer {
  HWND hwnd = 0;
  std::string file;  // the help file; empty for the viewer's own page
  std::vector<Topic> topics;
  int current = 0;
  int contents = 0;  // the topic HELP_CONTENTS shows (HELP_SETINDEX)
  std::vector<int> back;
  HFONT title_font = 0, body_font = 0;
  std::vector<Row> rows;
  int height = 0;   // of the laid-out topic
  int line_h = 16;  // a body line: the step of the arrow keys
  int scroll = 0;   // pixels of the topic above the text area
};

Viewer* g_viewer = nullptr;
// HELP_SETINDEX: the contents topic (from 0) chosen for a help file.
std::string g_index_file;
int g_index_topic = 0;

Viewer* viewer_of(HWND hwnd) {
  return reinterpret_cast<Viewer*>(GetWindowPtr(hwnd, 0));
}

RECT text_area(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  r.top = std::min<int16_t>(r.bottom, kBarH);
  r.right =
      std::max<int16_t>(r.left, static_cast<int16_t>(r.right - GetSystemMetrics(SM_CXVSCROLL)));
  return r;
}

int text_width(HDC dc, const std::string& s) {
  return s.empty() ? 0 : LOWORD(GetTextExtent(dc, s.data(), static_cast<int>(s.size())));
}

// Breaks a line into rows no wider than `width` at blanks; a line's leading blanks indent
// all of its rows, and a word wider than the row stands alone.
void wrap(HDC dc, const std::string& line, int width, bool title, int& y, int pitch,
          std::vector<Row>& out) {
  size_t start = line.find_first_not_of(' ');
  if (start == std::string::npos) {
    y += pitch;  // a blank line
    return;
  }
  int indent = text_width(dc, line.substr(0, start));
  std::string row;
  size_t i = start;
  while (i < line.size()) {
    size_t end = line.find(' ', i);
    if (end == std::string::npos) end = line.size();
    std::string word = line.substr(i, end - i);
    std::string candidate = row.empty() ? word : row + " " + word;
    if (!row.empty() && indent + text_width(dc, candidate) > width) {
      out.push_back(Row{title, row, indent, y});
      y += pitch;
      row = word;
    } else {
      row = candidate;
    }
    i = line.find_first_not_of(' ', end);
    if (i == std::string::npos) break;
  }
  if (!row.empty()) {
    out.push_back(Row{title, row, indent, y});
    y += pitch;
  }
}

void layout(Viewer* v) {
  v->rows.clear();
  v->height = 0;
  if (v->current < 0 || v->current >= static_cast<int>(v->topics.size())) return;
  RECT area = text_area(v->hwnd);
  int width = std::max(40, area.right - area.left - 2 * kMargin);
  HDC dc = GetDC(v->hwnd);
  if (!dc) return;
  TEXTMETRIC tm{};
  HGDIOBJ old = SelectObject(dc, v->title_font);
  GetTextMetrics(dc, &tm);
  int y = kMargin;
  const Topic& t = v->topics[v->current];
  wrap(dc, t.title, width, true, y, tm.tmHeight + tm.tmExternalLeading, v->rows);
  SelectObject(dc, v->body_font);
  GetTextMetrics(dc, &tm);
  v->line_h = std::max(1, tm.tmHeight + tm.tmExternalLeading);
  y += v->line_h / 2;
  for (const std::string& line : t.lines) wrap(dc, line, width, false, y, v->line_h, v->rows);
  SelectObject(dc, old);
  ReleaseDC(v->hwnd, dc);
  v->height = y + kMargin;
}

int max_scroll(Viewer* v) {
  RECT area = text_area(v->hwnd);
  return std::max(0, v->height - (area.bottom - area.top));
}

void scroll_to(Viewer* v, int y) {
  y = std::clamp(y, 0, max_scroll(v));
  HWND bar = GetDlgItem(v->hwnd, kScrollBar);
  SetScrollRange(bar, SB_CTL, 0, max_scroll(v), FALSE);
  SetScrollPos(bar, SB_CTL, y, TRUE);
  if (y == v->scroll) return;
  v->scroll = y;
  RECT area = text_area(v->hwnd);
  InvalidateRect(v->hwnd, &area, FALSE);
}

void update_buttons(Viewer* v) {
  int n = static_cast<int>(v->topics.size());
  EnableWindow(GetDlgItem(v->hwnd, kContents), n > 1 && v->current != v->contents);
  EnableWindow(GetDlgItem(v->hwnd, kBack), !v->back.empty());
  EnableWindow(GetDlgItem(v->hwnd, kPrevious), v->current > 0);
  EnableWindow(GetDlgItem(v->hwnd, kNext), v->current + 1 < n);
}

// Shows a topic; one that is not there shows the contents.
void show_topic(Viewer* v, int index, bool remember) {
  int n = static_cast<int>(v->topics.size());
  if (index < 0 || index >= n) index = v->contents < n ? v->contents : 0;
  if (remember && index != v->current) v->back.push_back(v->current);
  v->current = index;
  v->scroll = 0;
  layout(v);
  scroll_to(v, 0);
  update_buttons(v);
  InvalidateRect(v->hwnd, nullptr, TRUE);
}

void paint(HWND hwnd, Viewer* v) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) {
    EndPaint(hwnd, &ps);
    return;
  }
  RECT client;
  GetClientRect(hwnd, &client);
  // The two lines under the button row, shadow over highlight.
  RECT line{0, static_cast<int16_t>(kBarH - 2), client.right, static_cast<int16_t>(kBarH - 1)};
  HBRUSH shadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
  FillRect(dc, &line, shadow);
  DeleteObject(shadow);
  OffsetRect(&line, 0, 1);
  HBRUSH light = CreateSolidBrush(GetSysColor(COLOR_BTNHIGHLIGHT));
  FillRect(dc, &line, light);
  DeleteObject(light);

  RECT area = text_area(hwnd);
  HBRUSH white = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  FillRect(dc, &area, white);
  DeleteObject(white);
  int saved = SaveDC(dc);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  for (const Row& r : v->rows) {
    int y = area.top + r.y - v->scroll;
    if (y > area.bottom || y + 2 * v->line_h < area.top) continue;
    SelectObject(dc, r.title ? v->title_font : v->body_font);
    TextOut(dc, area.left + kMargin + r.x, y, r.text.data(), static_cast<int>(r.text.size()));
  }
  RestoreDC(dc, saved);
  EndPaint(hwnd, &ps);
}

void place_children(HWND hwnd) {
  RECT c;
  GetClientRect(hwnd, &c);
  int x = kGap;
  for (int id : {kContents, kBack, kPrevious, kNext, kClose}) {
    MoveWindow(GetDlgItem(hwnd, id), x, kGap, kButtonW, kButtonH, TRUE);
    x += kButtonW + kGap;
  }
  int sw = GetSystemMetrics(SM_CXVSCROLL);
  MoveWindow(GetDlgItem(hwnd, kScrollBar), c.right - sw, kBarH, sw, std::max(0, c.bottom - kBarH),
             TRUE);
}

void create(HWND hwnd) {
  auto* v = new Viewer;
  v->hwnd = hwnd;
  SetWindowPtr(hwnd, 0, reinterpret_cast<LPARAM>(v));
  v->title_font =
      CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
  v->body_font =
      CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
  const struct {
    int id;
    const char* text;
  } buttons[] = {{kContents, "&Contents"},
                 {kBack, "&Back"},
                 {kPrevious, "<<"},
                 {kNext, ">>"},
                 {kClose, "Close"}};
  for (const auto& b : buttons)
    CreateWindow("BUTTON", b.text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, kButtonW, kButtonH,
                 hwnd, static_cast<HMENU>(b.id), 0, nullptr);
  CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 17, 100, hwnd,
               static_cast<HMENU>(kScrollBar), 0, nullptr);
  place_children(hwnd);
}

void command(Viewer* v, int id) {
  switch (id) {
    case kContents:
      show_topic(v, v->contents, true);
      break;
    case kBack:
      if (!v->back.empty()) {
        int to = v->back.back();
        v->back.pop_back();
        show_topic(v, to, false);
      }
      break;
    case kPrevious:
      show_topic(v, v->current - 1, true);
      break;
    case kNext:
      show_topic(v, v->current + 1, true);
      break;
    case kClose:
      DestroyWindow(v->hwnd);
      return;
  }
  // The keys are the viewer's, not the button's.
  if (IsWindow(v->hwnd)) SetFocus(v->hwnd);
}

bool key(Viewer* v, WPARAM vk) {
  RECT area = text_area(v->hwnd);
  int page = std::max(v->line_h, area.bottom - area.top - v->line_h);
  switch (vk) {
    case VK_UP:
      scroll_to(v, v->scroll - v->line_h);
      return true;
    case VK_DOWN:
      scroll_to(v, v->scroll + v->line_h);
      return true;
    case VK_PRIOR:
      scroll_to(v, v->scroll - page);
      return true;
    case VK_NEXT:
      scroll_to(v, v->scroll + page);
      return true;
    case VK_HOME:
      scroll_to(v, 0);
      return true;
    case VK_END:
      scroll_to(v, max_scroll(v));
      return true;
    case VK_ESCAPE:
      DestroyWindow(v->hwnd);
      return true;
  }
  return false;
}

void vscroll(Viewer* v, WPARAM code, LPARAM lp) {
  RECT area = text_area(v->hwnd);
  int page = std::max(v->line_h, area.bottom - area.top - v->line_h);
  switch (code) {
    case SB_LINEUP:
      scroll_to(v, v->scroll - v->line_h);
      break;
    case SB_LINEDOWN:
      scroll_to(v, v->scroll + v->line_h);
      break;
    case SB_PAGEUP:
      scroll_to(v, v->scroll - page);
      break;
    case SB_PAGEDOWN:
      scroll_to(v, v->scroll + page);
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      scroll_to(v, static_cast<int16_t>(LOWORD(lp)));
      break;
    case SB_TOP:
      scroll_to(v, 0);
      break;
    case SB_BOTTOM:
      scroll_to(v, max_scroll(v));
      break;
  }
}

LRESULT CALLBACK viewer_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Viewer* v = viewer_of(hwnd);
  if (msg == WM_CREATE) {
    create(hwnd);
    return 0;
  }
  if (!v) return DefWindowProc(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_NCDESTROY:
      SetWindowPtr(hwnd, 0, 0);
      if (g_viewer == v) g_viewer = nullptr;
      DeleteObject(v->title_font);
      DeleteObject(v->body_font);
      delete v;
      return 0;
    case WM_SIZE:
      place_children(hwnd);
      layout(v);
      scroll_to(v, v->scroll);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_PAINT:
      paint(hwnd, v);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wp)) SetFocus(hwnd);
      return 0;
    case WM_COMMAND:
      if (HIWORD(lp) == BN_CLICKED) command(v, wp);
      return 0;
    case WM_VSCROLL:
      vscroll(v, wp, lp);
      return 0;
    case WM_KEYDOWN:
      if (key(v, wp)) return 0;
      break;
    case WM_CHAR:
      if (wp == 0x17) DestroyWindow(hwnd);  // Ctrl+W
      return 0;
    case WM_SYSCHAR:
      if (wp == 'c' || wp == 'C') {
        if (IsWindowEnabled(GetDlgItem(hwnd, kContents))) command(v, kContents);
        return 0;
      }
      if (wp == 'b' || wp == 'B') {
        if (IsWindowEnabled(GetDlgItem(hwnd, kBack))) command(v, kBack);
        return 0;
      }
      break;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

// The viewer, made when the task has none; shown and brought to the front.
Viewer* open_viewer() {
  user::register_layer_class(kViewerClass, viewer_proc, 1, COLOR_BTNFACE + 1, 0);
  if (!g_viewer) {
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    int w = std::min(480, sw), h = std::min(380, sh);
    HWND hwnd = CreateWindow(kViewerClass, kOwnCaption, WS_OVERLAPPEDWINDOW,
                             std::max(0, sw - w - 16), 16, w, h, 0, 0, 0, nullptr);
    if (!hwnd) return nullptr;
    // Help runs as a program of its own: the calling program's accelerators leave its
    // keys alone.
    if (user::Window* w = user::window_of(hwnd)) w->separate_program = true;
    g_viewer = viewer_of(hwnd);
  }
  return g_viewer;
}

void present(Viewer* v, const std::string& file, std::vector<Topic> topics, int topic) {
  bool same = v->file == file && !v->topics.empty();
  if (!same) {
    v->file = file;
    v->topics = std::move(topics);
    v->back.clear();
    v->contents = (file == g_index_file && g_index_topic < static_cast<int>(v->topics.size()))
                      ? g_index_topic
                      : 0;
    v->current = -1;
    size_t slash = file.rfind('/');
    std::string caption = file.empty() ? kOwnCaption : file.substr(slash + 1) + " - Help";
    SetWindowText(v->hwnd, caption.c_str());
  }
  if (topic < 0) topic = v->contents;
  show_topic(v, topic, same);
  ShowWindow(v->hwnd, IsIconic(v->hwnd) ? SW_RESTORE : SW_SHOW);
  SetActiveWindow(v->hwnd);
}

}  // namespace

}  // namespace win16::help

using namespace win16;
using namespace win16::help;

BOOL WinHelp(HWND hwnd, LPCSTR help_file, UINT command, LPARAM data) {
  std::string file = help_file ? help_file : "";
  switch (command) {
    case HELP_QUIT:
      if (g_viewer) DestroyWindow(g_viewer->hwnd);
      return TRUE;
    case HELP_HELPONHELP: {
      Viewer* v = open_viewer();
      if (!v) return FALSE;
      present(v, "", how_to_use_help(), 0);
      return TRUE;
    }
    case HELP_CONTEXT:
    case HELP_CONTEXTPOPUP:
    case HELP_CONTENTS:
    case HELP_SETINDEX:
    case HELP_KEY:
    case HELP_PARTIALKEY:
      break;
    default:
      return FALSE;
  }
  std::vector<Topic> topics;
  if (file.empty() || !read_help_file(file, topics)) {
    size_t slash = file.rfind('/');
    std::string name = file.substr(slash == std::string::npos ? 0 : slash + 1);
    struct stat st;
    bool there = !file.empty() && stat(file.c_str(), &st) == 0;
    std::string text = name.empty() ? "There is no help file to show."
                       : there      ? "The help file " + name + " cannot be read."
                                    : "The help file " + name + " cannot be found.";
    MessageBox(hwnd, text.c_str(), kOwnCaption, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  int topic = -1;  // the contents
  if (command == HELP_CONTEXT || command == HELP_CONTEXTPOPUP) {
    topic = static_cast<int>(data) - 1;
  } else if (command == HELP_KEY || command == HELP_PARTIALKEY) {
    const char* keyword = reinterpret_cast<const char*>(data);
    if (keyword && *keyword) topic = find_topic(topics, keyword);
  }
  if (command == HELP_SETINDEX) {
    // Only remembered: HELP_CONTENTS shows that topic of the file from now on.
    if (data < 1 || data > static_cast<LPARAM>(topics.size())) return FALSE;
    g_index_file = file;
    g_index_topic = static_cast<int>(data) - 1;
    if (g_viewer && g_viewer->file == file) {
      g_viewer->contents = g_index_topic;
      update_buttons(g_viewer);
    }
    return TRUE;
  }
  Viewer* v = open_viewer();
  if (!v) return FALSE;
  present(v, file, std::move(topics), topic);
  return TRUE;
}
