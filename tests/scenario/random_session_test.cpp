// Random sessions: seeded random user actions through the harness (keys, clicks anywhere
// in the client area, toolbar included, the scroll bar, typing in both modes, Save from
// its key, menu item and toolbar button, Revert from its key and menu item, Yes/No/Cancel
// answers, Open and Close, Goto and Find), with the model of the file as oracle. After
// every action: the file keeps its length and holds exactly the model, at most one file
// handle is open, the handle table does not grow without bound, and the program answers
// (no hang).
//
// 10 sessions of 1,000 actions each run in the suite. BYTANA_SESSION_SEED=s replays
// session s alone, BYTANA_SESSION_ACTIONS=n makes each session n actions long, and
// BYTANA_SESSIONS=k runs k sessions (scripts/random_sessions.sh runs long ones, a process
// for each seed).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "session_oracle.h"

using bytana::test::Scenario;
using bytana::test::Session;
using win16::host::MOD_CTRL;
using win16::host::MOD_SHIFT;

namespace {

unsigned long Env(const char* name, unsigned long fallback) {
  const char* v = getenv(name);
  return v && *v ? strtoul(v, nullptr, 10) : fallback;
}

struct Random {
  std::mt19937 rng;
  explicit Random(unsigned seed) : rng(seed) {}
  int below(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
  bool chance(int percent) { return below(100) < percent; }
};

// The question a command asks about a changed record comes before its dialog; it is
// answered as the session answers it everywhere, and the dialog is then filled in (the
// other boxes are answered after the step, when the dialog has done its work).
void AnswerSaveQuestion(Session& x) {
  if (!x.s->find("File Block Changed")) return;
  x.saved_attempted = x.saved_attempted || x.save_answer;
  x.s->click_button("File Block Changed", x.save_answer ? "Yes" : "No");
}

// One random action. Returns its name, for the trace of a failing seed.
std::string Act(Session& x, Random& r) {
  Scenario& s = *x.s;
  HWND main = s.main_window();
  x.save_answer = r.chance(60);
  x.revert_answer = r.chance(50);
  static const uint16_t kMoves[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_HOME, VK_END};
  switch (r.below(20)) {
    case 0:
    case 1:
    case 2: {
      uint16_t vk = kMoves[r.below(6)];
      x.step([&] { s.key(vk); });
      return "move " + std::to_string(vk);
    }
    case 3:
    case 4: {
      static const char kHex[] = "0123456789abcdefABCDEFxz";
      std::string typed;
      for (int i = 0, n = 1 + r.below(4); i < n; ++i) typed += kHex[r.below(24)];
      x.step([&] {
        s.ctrl('K');
        s.type(typed);
      });
      return "hex " + typed;
    }
    case 5:
    case 6: {
      std::string typed;
      // Printable characters only: a control character typed is an accelerator (0x13 is
      // Ctrl+S), which the key actions already cover.
      for (int i = 0, n = 1 + r.below(4); i < n; ++i)
        typed += static_cast<char>(0x20 + r.below(224));
      x.step([&] {
        s.ctrl('E');
        s.type(typed);
      });
      return "characters";
    }
    case 7:
      x.step([&] { s.key(VK_ESCAPE); });
      return "Esc";
    case 8: {
      // A click lands where it lands: on the toolbar's Save button it saves.
      int px = r.below(600), py = r.below(300);
      bytana::test::Does does = x.click_does(px, py);
      x.step([&] { s.click(main, px, py); }, does);
      return "click " + std::to_string(px) + "," + std::to_string(py) +
             (does == bytana::test::Does::Save ? " (Save)" : "");
    }
    case 9: {
      static const uint16_t kPages[] = {VK_NEXT, VK_PRIOR};
      uint8_t mods = r.chance(30) ? MOD_CTRL : 0;
      uint16_t vk = kPages[r.below(2)];
      x.step([&] { s.key(vk, mods); });
      return std::string(mods ? "Ctrl+" : "") + (vk == VK_NEXT ? "PgDn" : "PgUp");
    }
    case 10: {
      // The scroll bar: a click on its arrows, its track or a drag of the thumb is sent as
      // the scroll bar sends it.
      static const WPARAM kCodes[] = {SB_LINEUP,        SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN,
                                      SB_THUMBPOSITION, SB_TOP,      SB_BOTTOM};
      WPARAM code = kCodes[r.below(7)];
      int pos = r.below(8);
      x.step([&] {
        PostMessage(main, WM_VSCROLL, code, MAKELPARAM(pos, RecordScroll));
        s.settle();
      });
      return "scroll " + std::to_string(code);
    }
    case 11:
    case 12: {
      // Save by its key, its menu item or its toolbar button. The menu is used only where
      // the item can be chosen, so that no menu is left open to take later keys.
      int way = r.below(3);
      if (way == 1 && !s.menu_enabled(CMD_SAVE)) way = 0;
      HWND button = GetDlgItem(main, TOOL_SAVE);
      x.step(
          [&] {
            if (way == 0) s.ctrl('S');
            if (way == 1) {
              s.alt('F');
              s.key('S');
            }
            if (way == 2) s.click(button, 10, 10);
          },
          bytana::test::Does::Save);
      return way == 0 ? "Save (Ctrl+S)" : way == 1 ? "Save (menu)" : "Save (toolbar)";
    }
    case 13: {
      int way = r.below(2);
      if (way == 1 && !s.menu_enabled(CMD_REVERT)) way = 0;
      x.step(
          [&] {
            if (way == 0)
              s.ctrl('R');
            else {
              s.alt('F');
              s.key('R');
            }
          },
          bytana::test::Does::Revert);
      return way == 0 ? "Revert (Ctrl+R)" : "Revert (menu)";
    }
    case 14:
      x.step([&] { s.ctrl('W'); });
      return "Close";
    case 15: {
      // Open: the file again, typed into the Open dialog.
      x.step([&] {
        s.ctrl('O');
        AnswerSaveQuestion(x);
        if (HWND dlg = s.find("Open File as Binary Hex")) {
          (void)dlg;
          s.type(x.path);
          s.key(VK_RETURN);
        }
      });
      return "Open";
    }
    case 16: {
      int record = r.below(6);
      x.step([&] {
        s.ctrl('G');
        AnswerSaveQuestion(x);
        if (s.find("Goto Record")) {
          s.type(std::to_string(record));
          s.key(VK_RETURN);
        }
      });
      return "Goto " + std::to_string(record);
    }
    case 17: {
      std::string text(1, static_cast<char>('!' + r.below(90)));
      x.step([&] {
        s.key(VK_F2);
        AnswerSaveQuestion(x);
        if (s.find("Find String")) {
          // Enter in the Find field is a line break: the search starts with OK.
          s.type(text);
          s.click_button("Find String", "OK");
        }
      });
      return "Find " + text;
    }
    case 18:
      x.step([&] { s.key(VK_F3); });
      return "Find next";
    default: {
      x.step([&] { s.key(VK_TAB, r.chance(50) ? MOD_SHIFT : 0); });
      return "Tab";
    }
  }
}

struct Totals {
  unsigned long actions = 0, with_file = 0, saves = 0, reverts = 0, boxes = 0;
} totals;

void RunSession(unsigned seed, unsigned long actions) {
  Random r(seed);
  Session x(300 + static_cast<size_t>(r.below(1400)), seed);
  x.start();
  int baseline = win16::testing::live_handles();
  std::string last;
  for (unsigned long i = 0; i < actions; ++i) {
    if (x.s->ended()) break;
    last = Act(x, r);
    ++totals.actions;
    if (x.open()) ++totals.with_file;
    std::string what = "seed " + std::to_string(seed) + ", action " + std::to_string(i) + " (" +
                       last + "); replay with BYTANA_SESSION_SEED=" + std::to_string(seed);
    ASSERT_TRUE(x.s->settle()) << what << ": the program hangs";
    std::string bytes = Scenario::read_file(x.path);
    ASSERT_EQ(bytes.size(), x.model.size()) << what << ": the file's length changed";
    ASSERT_TRUE(bytes == x.model) << what << ": the file differs from the model";
    ASSERT_LE(win16::testing::OpenFileHandles(), 1) << what;
    ASSERT_LT(win16::testing::live_handles(), baseline + 300) << what << ": the handle table grows";
    if (::testing::Test::HasFailure()) return;
    // A closed file is opened again now and then, so that the session goes on.
    if (!x.open() && r.chance(30)) {
      x.step([&] {
        x.s->ctrl('O');
        if (x.s->find("Open File as Binary Hex")) {
          x.s->type(x.path);
          x.s->key(VK_RETURN);
        }
      });
    }
  }
  totals.saves += x.saves;
  totals.reverts += x.reverts;
  totals.boxes += static_cast<unsigned long>(x.boxes);
  x.finish_and_check("seed " + std::to_string(seed) + " at its end");
}

}  // namespace

TEST(RandomSessions, TheFileAlwaysHoldsWhatTheUserSaved) {
  unsigned long actions = Env("BYTANA_SESSION_ACTIONS", 1000);
  unsigned long sessions = Env("BYTANA_SESSIONS", 10);
  const char* seed = getenv("BYTANA_SESSION_SEED");
  if (seed && *seed) {
    sessions = 1;
    RunSession(static_cast<unsigned>(strtoul(seed, nullptr, 10)), actions);
  } else {
    for (unsigned s = 1; s <= sessions; ++s) {
      RunSession(s, actions);
      if (HasFailure()) {
        printf("failing seed: %u (replay with BYTANA_SESSION_SEED=%u)\n", s, s);
        return;
      }
    }
  }
  if (HasFailure()) return;
  printf(
      "[ random sessions ] %lu sessions, %lu actions (%lu with the file open), %lu saves, %lu "
      "reverts, %lu boxes\n",
      sessions, totals.actions, totals.with_file, totals.saves, totals.reverts, totals.boxes);
}
