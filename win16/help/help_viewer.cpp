// WinHelp and the help viewer window.
//
// The task has at most one viewer, as Windows has one Help window: a top-level window
// with no owner (Help is a program of its own in Windows, so it stays when the window
// that asked for it is disabled by a dialog), a row of buttons (Contents, Search, Back,
// <<, >>, Close) and under it the topic's text on white, wrapped to the window's width,
// with a scroll bar at the right. The viewer keeps the keyboard focus itself: its buttons
// give it back after a click, so that the keys always scroll. The topics come from
// help_topics.h, their layout from help_layout.h, the Search dialog from help_search.h.
//
// Links are drawn green and underlined, as Windows Help draws its jumps. A click on one
// shows its topic; Tab and Shift+Tab mark the next or the previous link of the topic
// (drawn in the selection colours) and Enter follows the marked one.
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "help/help_layout.h"
#include "help/help_search.h"
#include "help/help_topics.h"
#include "user/draw3d.h"
#include "user/user_internal.h"
#include "win16.h"

namespace win16::help {

namespace {

const char kViewerClass[] = "Win16HelpViewer";
const char kOwnCaption[] = "Windows Help";
enum : int { kContents = 10, kBack, kPrevious, kNext, kClose, kSearch, kScrollBar = 20 };
// Posted to the viewer: open the Search dialog once WinHelp has returned, as Help, a
// program of its own in Windows, would. wParam 1: list the topics of the word at once.
constexpr UINT kOpenSearch = WM_USER + 0x48;
const COLORREF kLinkColour = RGB(0, 128, 0);
constexpr int kButtonW = 68, kButtonH = 23, kGap = 4;
constexpr int kBarH = kButtonH + 2 * kGap + 2;  // the button row and its two lines under it
constexpr int kMargin = 8;

struct Viewer {
  HWND hwnd = 0;
  std::string file;  // the help file; empty for the viewer's own page
  std::vector<Topic> topics;
  int current = 0;
  int contents = 0;  // the topic HELP_CONTENTS shows (HELP_SETINDEX)
  std::vector<int> back;
  HFONT title_font = 0, body_font = 0, link_font = 0;
  TopicLayout lay;
  int height = 0;           // of the laid-out topic
  int line_h = 16;          // a body line: the step of the arrow keys
  int scroll = 0;           // pixels of the topic above the text area
  int marked = -1;          // the link Tab marked, -1 for none
  std::string search_word;  // for the Search dialog that kOpenSearch opens
  bool searching = false;   // the Search dialog is open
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

void layout(Viewer* v) {
  v->lay = TopicLayout{};
  v->height = 0;
  v->marked = -1;
  if (v->current < 0 || v->current >= static_cast<int>(v->topics.size())) return;
  RECT area = text_area(v->hwnd);
  int width = std::max(40, area.right - area.left - 2 * kMargin);
  HDC dc = GetDC(v->hwnd);
  if (!dc) return;
  v->lay = lay_out_topic(dc, v->topics[v->current], width, v->title_font, v->body_font,
                         v->link_font, kMargin);
  ReleaseDC(v->hwnd, dc);
  v->line_h = v->lay.line_h;
  v->height = v->lay.height;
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
  EnableWindow(GetDlgItem(v->hwnd, kSearch), !v->file.empty());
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
  // The etched line under the button row.
  user::draw3d::etched_line(dc, 0, client.right, kBarH - 2);

  RECT area = text_area(hwnd);
  HBRUSH white = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  FillRect(dc, &area, white);
  DeleteObject(white);
  int saved = SaveDC(dc);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  for (const LaidRow& r : v->lay.rows) {
    int y = area.top + r.y - v->scroll;
    if (y > area.bottom || y + 2 * v->line_h < area.top) continue;
    for (const Piece& p : r.pieces) {
      int x = area.left + kMargin + p.x;
      SelectObject(dc, r.title ? v->title_font : p.link >= 0 ? v->link_font : v->body_font);
      COLORREF ink = p.link >= 0 ? kLinkColour : GetSysColor(COLOR_WINDOWTEXT);
      if (p.link >= 0 && p.link == v->marked) {
        RECT mark{static_cast<int16_t>(x - 1), static_cast<int16_t>(y),
                  static_cast<int16_t>(x + p.width + 1), static_cast<int16_t>(y + v->line_h)};
        HBRUSH hl = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
        FillRect(dc, &mark, hl);
        DeleteObject(hl);
        ink = GetSysColor(COLOR_HIGHLIGHTTEXT);
      }
      SetTextColor(dc, ink);
      TextOut(dc, x, y, p.text.data(), static_cast<int>(p.text.size()));
    }
  }
  RestoreDC(dc, saved);
  EndPaint(hwnd, &ps);
}

void place_children(HWND hwnd) {
  RECT c;
  GetClientRect(hwnd, &c);
  int x = kGap;
  for (int id : {kContents, kSearch, kBack, kPrevious, kNext, kClose}) {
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
  v->link_font =
      CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, TRUE, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
  const struct {
    int id;
    const char* text;
  } buttons[] = {{kContents, "&Contents"}, {kSearch, "&Search"}, {kBack, "&Back"},
                 {kPrevious, "<<"},        {kNext, ">>"},        {kClose, "Close"}};
  for (const auto& b : buttons)
    CreateWindow("BUTTON", b.text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, kButtonW, kButtonH,
                 hwnd, static_cast<HMENU>(b.id), 0, nullptr);
  CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 17, 100, hwnd,
               static_cast<HMENU>(kScrollBar), 0, nullptr);
  place_children(hwnd);
}

// Follows a link of the topic on screen; a link to a topic the file lacks is reported.
void follow(Viewer* v, int link) {
  if (link < 0 || link >= static_cast<int>(v->lay.links.size())) return;
  int to = topic_by_id(v->topics, v->lay.links[link]);
  if (to < 0) {
    MessageBox(v->hwnd, "The topic this link leads to is not in the help file.", kOwnCaption,
               MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  show_topic(v, to, true);
}

// The link under a point of the client area, -1 for none.
int link_at(Viewer* v, int x, int y) {
  RECT area = text_area(v->hwnd);
  if (y < area.top || y >= area.bottom || x >= area.right) return -1;
  int ty = y - area.top + v->scroll, tx = x - area.left - kMargin;
  for (const LaidRow& r : v->lay.rows)
    if (ty >= r.y && ty < r.y + v->line_h)
      for (const Piece& p : r.pieces)
        if (p.link >= 0 && tx >= p.x && tx < p.x + p.width) return p.link;
  return -1;
}

// Marks the next (or previous) link, round the topic, and scrolls it into view.
void mark_link(Viewer* v, bool back) {
  int n = static_cast<int>(v->lay.links.size());
  if (n == 0) return;
  v->marked = back ? (v->marked <= 0 ? n - 1 : v->marked - 1) : (v->marked + 1) % n;
  RECT area = text_area(v->hwnd);
  for (const LaidRow& r : v->lay.rows)
    for (const Piece& p : r.pieces)
      if (p.link == v->marked) {
        int h = area.bottom - area.top;
        if (r.y < v->scroll)
          scroll_to(v, r.y - v->line_h);
        else if (r.y + v->line_h > v->scroll + h)
          scroll_to(v, r.y + 2 * v->line_h - h);
        InvalidateRect(v->hwnd, &area, FALSE);
        return;
      }
}

// Opens the Search dialog over the help file on screen; the topic chosen is shown.
void open_search(Viewer* v, const std::string& word, bool show) {
  if (v->searching || v->file.empty()) {
    if (v->file.empty()) MessageBeep(0);
    return;
  }
  v->searching = true;
  HWND hwnd = v->hwnd;
  int topic = search_dialog(hwnd, v->topics, word, show);
  // The viewer may have been closed meanwhile (HELP_QUIT from the program).
  if (viewer_of(hwnd) != v) return;
  v->searching = false;
  if (topic >= 0) show_topic(v, topic, true);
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
    case kSearch:
      open_search(v, "", false);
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
    case VK_TAB:
      mark_link(v, GetKeyState(VK_SHIFT) < 0);
      return true;
    case VK_RETURN:
      follow(v, v->marked);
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
      DeleteObject(v->link_font);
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
    case WM_LBUTTONDOWN: {
      int link = link_at(v, static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp)));
      if (link >= 0) follow(v, link);
      return 0;
    }
    case kOpenSearch:
      open_search(v, v->search_word, wp != 0);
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
      if (wp == 's' || wp == 'S') {
        if (IsWindowEnabled(GetDlgItem(hwnd, kSearch))) command(v, kSearch);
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

constexpr int kKeepTopic = -2;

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
    // The caption says whose help this is: "Bytana Help" for bytana.hlp.
    std::string caption = file.empty() ? kOwnCaption : user::name_of_file(file) + " Help";
    SetWindowText(v->hwnd, caption.c_str());
  }
  // kKeepTopic: the topic on screen stays when it is of this file.
  if (topic == kKeepTopic) topic = same && v->current >= 0 ? v->current : v->contents;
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
  // A keyword that leads to one topic shows it; any other search opens the Search dialog
  // with the word, listing the topics at once when the word is one keyword.
  bool search = false, list_topics = false;
  std::string word;
  if (command == HELP_CONTEXT || command == HELP_CONTEXTPOPUP) {
    topic = static_cast<int>(data) - 1;
  } else if (command == HELP_KEY || command == HELP_PARTIALKEY) {
    const char* keyword = reinterpret_cast<const char*>(data);
    word = keyword ? keyword : "";
    std::vector<IndexEntry> index = keyword_index(topics);
    std::vector<int> found = find_keywords(index, word, command == HELP_PARTIALKEY);
    if (found.size() == 1 && index[found[0]].topics.size() == 1) {
      topic = index[found[0]].topics[0];
    } else {
      search = true;
      list_topics = found.size() == 1;
      topic = kKeepTopic;
    }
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
  if (search) {
    v->search_word = word;
    PostMessage(v->hwnd, kOpenSearch, list_topics ? 1 : 0, 0);
  }
  return TRUE;
}
