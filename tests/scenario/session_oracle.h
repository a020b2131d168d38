// A user session on one file with a model of what the file must hold, for the fault
// matrix and the random sessions.
//
// The model is the file as it was made, changed only when the user confirmed a save and no
// failure was reported for it: then the record the user saw is what the file holds at
// that place. A record is saved by the Save command (its key, its menu item, its toolbar
// button, wherever a click lands on it) or by Yes to "File Block Changed", whatever asked
// it; a record reverted (Revert from its key or menu item, then OK, or at once for a
// record that could not be read) must then show what the model holds there. Every box
// that comes is answered as a user would: warnings with Enter, "save the changes?" as the
// session says (Yes unless told otherwise), another program's change is never overwritten
// (No), Revert as the session says (OK unless told otherwise).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "harness.h"
#include "view/view.h"
#include "win16/testing_files.h"

namespace bytana::test {

inline std::string SessionPattern(size_t n, unsigned seed = 0) {
  std::string s(n, 0);
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + 3 + seed * 13);
  return s;
}

// What an action does to the record, as the user means it.
enum class Does { Nothing, Save, Revert };

struct Session {
  std::unique_ptr<Scenario> s;
  std::string path;
  std::string model;
  bool save_answer = true;    // the answer to "File Block Changed"
  bool revert_answer = true;  // the answer to "Revert to Saved"
  bool saw_write_failure = false;
  bool saved_attempted = false;
  bool revert_confirmed = false;
  int boxes = 0;              // boxes answered in the session
  unsigned long saves = 0;    // saves confirmed that reported no failure
  unsigned long reverts = 0;  // records reverted and checked against the model

  explicit Session(size_t size = 1000, unsigned seed = 0) {
    s = std::make_unique<Scenario>(ScenarioOptions{});
    path = s->dir() + "/data.bin";
    model = SessionPattern(size, seed);
    Scenario::write_file(path, model);
  }
  void start() { s->start_with_command_line(path); }
  FileState& doc() { return Editor->Doc; }
  bool open() { return !s->ended() && Editor && doc().FileHandle != 0; }

  // Answers every box the program shows, until none is left.
  void answer_boxes() {
    for (int i = 0; i < 40 && !s->ended(); ++i) {
      if (s->find("File Block Changed")) {
        saved_attempted = saved_attempted || save_answer;
        s->click_button("File Block Changed", save_answer ? "Yes" : "No");
      } else if (HWND box = s->find("Write File Block")) {
        if (win16::testing::find_child(box, "No")) {
          saw_write_failure = true;  // not written: another program's change is kept
          s->click_button("Write File Block", "No");
        } else {
          saw_write_failure = true;
          s->key(VK_RETURN);
        }
      } else if (s->find("Revert to Saved")) {
        revert_confirmed = revert_confirmed || revert_answer;
        s->click_button("Revert to Saved", revert_answer ? "OK" : "Cancel");
      } else if (s->find("Search Block")) {
        // A search window that could not be read: OK, and the search goes on.
        ++search_block_boxes;
        s->key(VK_RETURN);
      } else if (HWND box = MessageBoxCaptioned("Bytana")) {
        // The print job's boxes; their texts are kept for the checks of a print.
        print_boxes.push_back(BoxText(box));
        s->key(VK_RETURN);
      } else if (s->find("Read File Block") || s->find("Open File") || s->find("Error")) {
        s->key(VK_RETURN);
      } else if (HWND other = OtherWindow()) {
        // Any other box or dialog left open (a search that found nothing, a dialog the
        // session did not fill in): Esc, as a user leaves it.
        s->key(VK_ESCAPE);
        if (OtherWindow() == other) s->key(VK_RETURN);
      } else {
        return;
      }
      ++boxes;
    }
  }

  // The message box with this caption that takes input, or 0: the print job's cancel box
  // has the same caption and is disabled while a box of the job asks.
  HWND MessageBoxCaptioned(const std::string& caption) {
    HWND main = s->main_window();
    for (HWND h : win16::testing::top_level_windows())
      if (h != main && IsWindowVisible(h) && IsWindowEnabled(h) && s->text(h) == caption &&
          win16::testing::find_child(h, "OK"))
        return h;
    return 0;
  }

  // The lines a message box shows, joined by "|": the box is drawn again with the trace of
  // drawn texts on.
  std::string BoxText(HWND box) {
    win16::testing::trace_enable(true);
    InvalidateRect(box, nullptr, TRUE);
    s->settle();
    std::string all;
    for (const auto& t : win16::testing::trace_take())
      if (t.window == box) all += t.text + "|";
    win16::testing::trace_enable(false);
    return all;
  }
  int search_block_boxes = 0;            // "Search Block" boxes answered
  std::vector<std::string> print_boxes;  // the texts of the print job's boxes answered

  // A top-level window other than the main window that takes input, or 0.
  HWND OtherWindow() {
    HWND main = s->main_window();
    for (HWND h : win16::testing::top_level_windows())
      if (h != main && IsWindowVisible(h) && IsWindowEnabled(h)) return h;
    return 0;
  }

  // The toolbar button under a click at (x, y) in the main window's client area, when it
  // takes the click: a click on the Save button saves as the menu's Save does.
  Does click_does(int x, int y) {
    HWND main = s->main_window();
    HWND save = GetDlgItem(main, TOOL_SAVE);
    POINT at = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    HWND hit = ChildWindowFromPoint(main, at);
    return hit && hit == save && IsWindowVisible(save) && IsWindowEnabled(save) ? Does::Save
                                                                                : Does::Nothing;
  }

  // One user step: the action, then its boxes. A confirmed save that reported no failure
  // puts the record as the user saw it into the model; a record reverted is checked
  // against the model.
  void step(const std::function<void()>& act, Does does = Does::Nothing) {
    bool was_open = open();
    bool modified = was_open && doc().Modified && !doc().NotRead;
    bool not_read = was_open && doc().NotRead;
    uint16_t record = was_open ? static_cast<uint16_t>(doc().CurrentRecord) : 0;
    std::string shown =
        was_open ? std::string(reinterpret_cast<const char*>(doc().RecordBuffer), 256) : "";
    saw_write_failure = false;
    saved_attempted = false;
    revert_confirmed = false;
    act();
    answer_boxes();
    size_t at = static_cast<size_t>(record) * 256;
    size_t n = was_open ? std::min<size_t>(256, model.size() - at) : 0;
    // Revert reads the record again: at once when it could not be read, else after OK.
    if (does == Does::Revert && (revert_confirmed || not_read) && open() && !doc().NotRead &&
        doc().CurrentRecord == static_cast<int16_t>(record)) {
      std::string now(reinterpret_cast<const char*>(doc().RecordBuffer), 256);
      EXPECT_EQ(now, model.substr(at, n) + std::string(256 - n, '\0'))
          << "record " << record << " after Revert";
      EXPECT_FALSE(doc().Modified) << "record " << record << " after Revert";
      ++reverts;
    }
    if (does == Does::Save && modified) saved_attempted = true;
    if (!modified || !saved_attempted) return;
    if (!saw_write_failure) {
      model.replace(at, n, shown.substr(0, n));
      ++saves;
      return;
    }
    // A save that reported failure leaves the record as it was. Where every call fails
    // from some point on, the bytes may have reached the file before the failure and
    // nothing can take them back: the record is then the new one, whole, never a mix.
    std::string now = Scenario::read_file(path).substr(at, n);
    if (now == model.substr(at, n)) return;
    if (allow_unsure && now == shown.substr(0, n)) {
      model.replace(at, n, now);
      return;
    }
    ADD_FAILURE() << "a save that reported failure changed record " << record
                  << (now == shown.substr(0, n) ? " to the new bytes" : " to a mix of bytes");
  }
  bool allow_unsure = false;  // set where faults persist

  // Ends the program as a user would: Exit, and when a save keeps failing, Exit again
  // without saving. Then the checks of every session: the program ended, the file holds
  // the model and is neither open nor locked.
  void finish_and_check(const std::string& what) {
    if (!s->ended()) step([&] { s->ctrl('Q'); });
    if (!s->ended()) {
      save_answer = false;
      step([&] { s->ctrl('Q'); });
    }
    win16::testing::ClearSystemFaults();
    ASSERT_TRUE(s->wait_end()) << what << ": the program did not end";
    EXPECT_EQ(win16::testing::OpenFileHandles(), 0) << what;
    std::string bytes = Scenario::read_file(path);
    ASSERT_EQ(bytes.size(), model.size()) << what << ": the file's length changed";
    if (bytes != model) {
      size_t i = 0;
      while (bytes[i] == model[i]) ++i;
      ADD_FAILURE() << what << ": the file differs from the model at byte " << i;
    }
    int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0) << what << ": a lock was left";
    EXPECT_EQ(fcntl(fd, F_OFD_SETLK, &fl), 0) << what << ": a record lock was left";
    close(fd);
  }

  // Typing one character over the byte under the cursor.
  void edit(char c) {
    step([&] {
      s->ctrl('E');
      s->type(std::string(1, c));
      s->key(VK_ESCAPE);
    });
  }
};

}  // namespace bytana::test
