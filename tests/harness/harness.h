// The scenario harness: the real WinMain on the headless host, in a thread of its own,
// driven in lockstep. The program runs until its queue is idle (in the main loop or any
// modal loop); then the test acts and reads what the program shows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "win16.h"
#include "win16/headless.h"
#include "win16/testing.h"

namespace bytana::test {

namespace hl = win16::host::headless;
using win16::host::MOD_ALT;
using win16::host::MOD_CTRL;
using win16::host::MOD_SHIFT;

struct ScenarioOptions {
  std::string command_line;
  // Settings file written beside the program file before start; empty: no file.
  std::string settings;
  int screen_width = 640;
  int screen_height = 480;
  // Tick count at start (the virtual clock).
  DWORD clock_start = 100000;
  // Image pixels per pixel of the program: a high-resolution screen at 2 or 3.
  int scale = 1;
};

class Scenario {
 public:
  explicit Scenario(ScenarioOptions options = {});
  ~Scenario();
  Scenario(const Scenario&) = delete;
  Scenario& operator=(const Scenario&) = delete;

  // Runs WinMain and waits until the program first waits for input.
  void start();
  // The same with a command line given now (the file is made after the scenario).
  void start_with_command_line(const std::string& command_line) {
    options_.command_line = command_line;
    start();
  }
  // Runs another function as the program (after the layer's start-up and InitWAPI), to
  // drive a part of the program in lockstep; its result is the exit code.
  void start_with(std::function<int()> program);
  // Lets the program run until it is idle again; false on timeout.
  bool settle(int timeout_ms = 10000);
  bool ended();
  // Waits until WinMain has returned; false on timeout.
  bool wait_end(int timeout_ms = 10000);
  int exit_code() const { return exit_code_; }

  // --- acting, as a user would; each waits until the program is idle again ---
  void key(uint16_t vk, uint8_t mods = 0);
  void ctrl(char letter) { key(static_cast<uint16_t>(letter), MOD_CTRL); }
  void alt(char letter) { key(static_cast<uint16_t>(letter), MOD_ALT); }
  void type(const std::string& cp1252);
  // A left click at a client point of any window.
  void click(HWND hwnd, int x, int y);
  // Clicks the button with this text in the top-level window with this caption.
  bool click_button(const std::string& caption, const std::string& button);
  void push(const win16::host::Event& ev);

  // --- reading ---
  HWND main_window();
  HWND find(const std::string& caption) { return win16::testing::find_top_level(caption); }
  std::string text(HWND hwnd) { return win16::testing::window_text(hwnd); }
  // The text of one of the main window's fields, named by its id in res/ids.h (ID_RECORD,
  // ID_OFFSET, ID_FILE ...).
  std::string field(int id) { return text(GetDlgItem(main_window(), id)); }
  // The state bits (MF_GRAYED, MF_CHECKED ...) of a command of the main window's menu.
  UINT menu_state(UINT id);
  bool menu_enabled(UINT id) { return !(menu_state(id) & (MF_GRAYED | MF_DISABLED)); }
  int beeps() { return host_->beep_count(); }
  win16::host::HeadlessHost& host() { return *host_; }

  // --- files ---
  const std::string& dir() const { return dir_; }
  std::string module_path() const { return dir_ + "/bin/bytana"; }
  std::string settings_path() const { return dir_ + "/bin/bytana.ini"; }
  std::string win_ini_path() const { return dir_ + "/config/win16/WIN.INI"; }
  std::string lock_path() const { return dir_ + "/run/bytana.instance.lock"; }
  static std::string read_file(const std::string& path);
  static void write_file(const std::string& path, const std::string& content);

  // Writes a PNG of the screen (or of one window) under the build's test-screens folder
  // and returns its path.
  std::string screenshot(const std::string& name, HWND window = 0);

 private:
  void end_program();

  ScenarioOptions options_;
  std::string dir_;
  std::string start_cwd_;  // the working directory when the scenario began
  std::unique_ptr<win16::host::HeadlessHost> host_;
  std::thread program_;
  int exit_code_ = -1;
  bool started_ = false;
};

}  // namespace bytana::test
