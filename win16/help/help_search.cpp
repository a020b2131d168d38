// The Search dialog of the help viewer.
//
// As in Windows 3.1 Help: the upper half lists every keyword of the help file; typing in
// the word field selects the first keyword that begins with what was typed, and choosing
// a keyword in the list puts it in the field. Show Topics (Enter, or a double click on a
// keyword) lists the topics of the selected keyword in the lower half and makes Go To the
// default button; Go To (Enter, or a double click on a topic) closes the dialog and the
// viewer shows that topic. Cancel or Esc closes it and nothing changes.
#include "help/help_search.h"

#include "win16/help_ids.h"

namespace win16::help {

namespace {

struct SearchState {
  const std::vector<Topic>* topics = nullptr;
  std::vector<IndexEntry> index;
  std::vector<int> shown;  // the topics in the lower list
  std::string word;
  bool show = false;
  bool filling = false;  // the field is being set from the list: no search back
};

SearchState* g_search = nullptr;  // the dialog is modal: one at a time

// The first keyword at or after the text in the index's order (ASCII case ignored); the
// last one when the text comes after them all.
int nearest_keyword(const std::vector<IndexEntry>& index, const std::string& text) {
  auto lower = [](std::string v) {
    for (char& c : v)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return v;
  };
  std::string want = lower(text);
  for (size_t i = 0; i < index.size(); ++i)
    if (lower(index[i].keyword) >= want) return static_cast<int>(i);
  return static_cast<int>(index.size()) - 1;
}

void select_for_word(HWND dlg, SearchState* s) {
  char text[256];
  GetDlgItemText(dlg, IDC_HS_WORD, text, sizeof text);
  std::vector<int> found = find_keywords(s->index, text, true);
  HWND list = GetDlgItem(dlg, IDC_HS_WORDS);
  if (s->index.empty() || !text[0]) return;
  // No keyword begins with the text: the nearest one in alphabetical order is chosen, as
  // Windows Help does, so Show Topics never lists the topics of a word typed before.
  int at = found.empty() ? nearest_keyword(s->index, text) : found.front();
  SendMessage(list, LB_SETCURSEL, at, 0);
  SendMessage(list, LB_SETTOPINDEX, at, 0);
}

void show_topics(HWND dlg, SearchState* s) {
  HWND words = GetDlgItem(dlg, IDC_HS_WORDS);
  HWND list = GetDlgItem(dlg, IDC_HS_TOPICS);
  int k = static_cast<int>(SendMessage(words, LB_GETCURSEL, 0, 0));
  if (k < 0 || k >= static_cast<int>(s->index.size())) {
    MessageBeep(0);
    return;
  }
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  s->shown = s->index[k].topics;
  for (int t : s->shown)
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>((*s->topics)[t].title.c_str()));
  SendMessage(list, LB_SETCURSEL, 0, 0);
  EnableWindow(GetDlgItem(dlg, IDC_HS_GOTO), TRUE);
  SendMessage(dlg, DM_SETDEFID, IDC_HS_GOTO, 0);
  SendMessage(dlg, WM_NEXTDLGCTL, static_cast<WPARAM>(list), 1);
}

void go_to(HWND dlg, SearchState* s) {
  int i = static_cast<int>(SendDlgItemMessage(dlg, IDC_HS_TOPICS, LB_GETCURSEL, 0, 0));
  if (i < 0 || i >= static_cast<int>(s->shown.size())) {
    MessageBeep(0);
    return;
  }
  EndDialog(dlg, s->shown[i] + 1);
}

BOOL CALLBACK search_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  SearchState* s = g_search;
  if (!s) return FALSE;
  switch (msg) {
    case WM_INITDIALOG: {
      HWND words = GetDlgItem(dlg, IDC_HS_WORDS);
      for (const IndexEntry& e : s->index)
        SendMessage(words, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.keyword.c_str()));
      EnableWindow(GetDlgItem(dlg, IDC_HS_GOTO), FALSE);
      s->filling = true;
      SetDlgItemText(dlg, IDC_HS_WORD, s->word.c_str());
      s->filling = false;
      select_for_word(dlg, s);
      if (s->show && !find_keywords(s->index, s->word, false).empty()) {
        show_topics(dlg, s);
        return FALSE;  // the focus is on the topic list
      }
      SetFocus(GetDlgItem(dlg, IDC_HS_WORD));
      SendDlgItemMessage(dlg, IDC_HS_WORD, EM_SETSEL, 0, MAKELPARAM(0, -1));
      return FALSE;
    }
    case WM_COMMAND: {
      WORD code = HIWORD(lp);
      switch (wp) {
        case IDC_HS_WORD:
          if (code == EN_CHANGE && !s->filling) select_for_word(dlg, s);
          return TRUE;
        case IDC_HS_WORDS:
          if (code == LBN_SELCHANGE) {
            int k = static_cast<int>(SendDlgItemMessage(dlg, IDC_HS_WORDS, LB_GETCURSEL, 0, 0));
            if (k >= 0 && k < static_cast<int>(s->index.size())) {
              s->filling = true;
              SetDlgItemText(dlg, IDC_HS_WORD, s->index[k].keyword.c_str());
              s->filling = false;
            }
          } else if (code == LBN_DBLCLK) {
            show_topics(dlg, s);
          }
          return TRUE;
        case IDC_HS_TOPICS:
          if (code == LBN_DBLCLK) go_to(dlg, s);
          return TRUE;
        case IDC_HS_SHOW:
          show_topics(dlg, s);
          return TRUE;
        case IDC_HS_GOTO:
          go_to(dlg, s);
          return TRUE;
        case IDOK:
          // Enter: the default button's command, which DM_SETDEFID moved to Go To once
          // topics are listed.
          if (LOWORD(SendMessage(dlg, DM_GETDEFID, 0, 0)) == IDC_HS_GOTO)
            go_to(dlg, s);
          else
            show_topics(dlg, s);
          return TRUE;
        case IDCANCEL:
          EndDialog(dlg, 0);
          return TRUE;
      }
      return FALSE;
    }
  }
  return FALSE;
}

}  // namespace

int search_dialog(HWND owner, const std::vector<Topic>& topics, const std::string& word,
                  bool show) {
  if (g_search) return -1;
  SearchState s;
  s.topics = &topics;
  s.index = keyword_index(topics);
  s.word = word;
  s.show = show;
  g_search = &s;
  int result = DialogBoxParam(0, MAKEINTRESOURCE(IDD_HELPSEARCH), owner, search_proc, 0);
  g_search = nullptr;
  return result > 0 ? result - 1 : -1;
}

}  // namespace win16::help
