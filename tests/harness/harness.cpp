/*
 * Runs the program on a second thread against a headless host, while the test thread feeds events
 * and waits for idle between steps. The constructor prepares a private folder, environment, clock
 * and host; a start method launches the thread; the input helpers then push events and settle
 * before they return. That lockstep is what lets a test read window state without racing the
 * program. The destructor ends the program and joins its thread before the host and the folder go.
 */
#include "harness.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "test_files.h"
#include "wapi/wapi.h"

// The program's real entry point, linked into the test so that start() can call it as a plain
// function.
int PASCAL WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR cmdline, int show);

namespace bytana::test {

namespace fs = std::filesystem;

Scenario::Scenario(ScenarioOptions options) : options_(std::move(options)) {
  char tmpl[] = "/tmp/bytana-scenario-XXXXXX";
  // mkdtemp fills in the X's of the array in place, so the template cannot be a string literal.
  char* made = mkdtemp(tmpl);
  if (!made) abort();
  dir_ = made;
  // The Open dialog makes the chosen file's folder the working directory: each scenario
  // gives back the one it started in, before its folder goes.
  char cwd[4096];
  start_cwd_ = getcwd(cwd, sizeof cwd) ? cwd : "/tmp";
  for (const char* sub : {"/bin", "/config", "/run", "/home"}) mkdir((dir_ + sub).c_str(), 0700);
  // The environment is shared by the whole process, so it is set here, before the program's thread
  // exists to read it.
  setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (dir_ + "/run").c_str(), 1);
  setenv("HOME", (dir_ + "/home").c_str(), 1);
  win16::testing::set_module_path(module_path());
  win16::testing::set_lock_dir(dir_ + "/run");
  win16::testing::use_virtual_clock(true, options_.clock_start);
  host_ = std::make_unique<win16::host::HeadlessHost>(options_.screen_width, options_.screen_height,
                                                      options_.scale);
  win16::host::install(host_.get());
  if (!options_.settings.empty()) write_file(settings_path(), options_.settings);
  // The program's shared record starts as it does in a new process.
  WapiState = WAPISTATE{};
}

// The order matters: the failure picture needs the program's windows still up, and the thread must
// be joined before its host is uninstalled. The error_code overloads keep a failed cleanup from
// throwing out of a destructor.
Scenario::~Scenario() {
  if (::testing::Test::HasFailure() && started_) {
    std::string path = screenshot("failure");
    fprintf(stderr, "screen at failure: %s\n", path.c_str());
  }
  end_program();
  win16::testing::reset_task();
  win16::host::install(nullptr);
  std::error_code ec;
  fs::current_path(start_cwd_, ec);
  if (!getenv("BYTANA_KEEP_SCENARIO")) fs::remove_all(dir_, ec);
}

void Scenario::start() {
  started_ = true;
  std::string cmdline = options_.command_line;
  program_ = std::thread([this, cmdline]() mutable {
    HINSTANCE instance = 0, previous = 0;
    std::string argv0 = module_path();
    Win16Startup(argv0.c_str(), &instance, &previous);
    // WinMain takes a writable LPSTR, so it gets a NUL-terminated buffer of its own that lives
    // until WinMain returns.
    std::vector<char> line(cmdline.begin(), cmdline.end());
    line.push_back(0);
    int code = WinMain(instance, previous, line.data(), SW_SHOWNORMAL);
    exit_code_ = Win16Shutdown(code);
    // Announced last, so the exit code is already stored when ended() turns true.
    host_->program_ended();
  });
  EXPECT_TRUE(settle(20000)) << "the program did not become idle after start";
}

void Scenario::start_with(std::function<int()> program) {
  started_ = true;
  program_ = std::thread([this, program] {
    HINSTANCE instance = 0, previous = 0;
    std::string argv0 = module_path();
    Win16Startup(argv0.c_str(), &instance, &previous);
    InitWAPI(instance);
    int code = program();
    ExitWAPI();
    exit_code_ = Win16Shutdown(code);
    host_->program_ended();
  });
  EXPECT_TRUE(settle(20000)) << "the program did not become idle after start";
}

bool Scenario::settle(int timeout_ms) {
  return host_->run_until_idle(timeout_ms);
}

bool Scenario::ended() {
  return host_->has_ended();
}

// Settles in slices of 200 ms so that the end is noticed soon after it comes. The join makes
// exit_code() final; calling again after the end is harmless, since the thread is then no longer
// joinable.
bool Scenario::wait_end(int timeout_ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!ended()) {
    if (std::chrono::steady_clock::now() > until) return false;
    settle(200);
  }
  if (program_.joinable()) program_.join();
  return true;
}

// A program still running at the end of a test is asked to end as the desktop would ask
// it, first leaving whatever box or menu is open.
void Scenario::end_program() {
  if (!started_) return;
  for (int i = 0; i < 40 && !ended(); ++i) {
    // A question still open is answered No (or Cancel), anything else left with Esc.
    bool answered = false;
    for (HWND top : win16::testing::top_level_windows()) {
      for (const char* text : {"No", "Cancel"}) {
        if (!answered && win16::testing::find_child(top, text))
          answered = click_button(win16::testing::window_text(top), text);
      }
    }
    // With nothing to answer, even rounds send Esc and odd rounds end the session: round 0 closes
    // an open menu or box, round 1 asks the program to quit, and a question this raises is
    // answered in round 2.
    if (!answered && i % 2 == 0) {
      push(hl::key_down(0, VK_ESCAPE));
      push(hl::key_up(0, VK_ESCAPE));
    } else if (!answered) {
      host_->session_end();
    }
    settle(500);
  }
  if (!ended()) {
    fprintf(stderr, "the program did not end; stopping the test process\n");
    fflush(stderr);
    // A thread that is still running cannot be joined, and destroying a joinable std::thread calls
    // std::terminate. _exit leaves at once without running destructors, hence the explicit flush
    // before it.
    _exit(3);
  }
  if (program_.joinable()) program_.join();
}

// Does not wait for idle, unlike key() and click(); the caller settles when its events are in.
void Scenario::push(const win16::host::Event& ev) {
  host_->push_event(ev);
}

void Scenario::key(uint16_t vk, uint8_t mods) {
  host_->push_events(hl::keystroke(host_->active_window(), vk, mods));
  EXPECT_TRUE(settle()) << "not idle after key " << vk;
}

void Scenario::type(const std::string& text) {
  host_->push_events(hl::type_text(host_->active_window(), text));
  EXPECT_TRUE(settle()) << "not idle after typing " << text;
}

void Scenario::click(HWND hwnd, int x, int y) {
  uint32_t id = 0;
  int hx = 0, hy = 0;
  // Host events carry a host window id and host coordinates, so the client point is converted
  // first. On failure ASSERT_TRUE records it and returns from click() alone.
  ASSERT_TRUE(win16::testing::client_to_host(hwnd, x, y, id, hx, hy));
  host_->push_event(hl::mouse_move(id, hx, hy));
  host_->push_events(hl::click(id, hx, hy));
  EXPECT_TRUE(settle()) << "not idle after click";
}

bool Scenario::click_button(const std::string& caption, const std::string& button) {
  HWND top = find(caption);
  if (!top) return false;
  HWND b = win16::testing::find_child(top, button);
  if (!b) return false;
  RECT r;
  GetClientRect(b, &r);
  // Aims at the middle of the button: a client area of 80 by 24 is clicked at (40, 12).
  click(b, r.right / 2, r.bottom / 2);
  return true;
}

HWND Scenario::main_window() {
  for (HWND h : win16::testing::top_level_windows())
    if (win16::testing::class_name(h) == "#1000") return h;
  return 0;
}

UINT Scenario::menu_state(UINT id) {
  HMENU menu = GetMenu(main_window());
  return GetMenuState(menu, id, MF_BYCOMMAND);
}

std::string Scenario::read_file(const std::string& path) {
  return slurp(path);
}

void Scenario::write_file(const std::string& path, const std::string& content) {
  put(path, content);
}

std::string Scenario::screenshot(const std::string& name, HWND window) {
  std::string folder = fs::current_path().string() + "/test-screens";
  fs::create_directories(folder);
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // A shot named "failure" in test Drop.Foo becomes Drop.Foo-failure.png; a second shot of that
  // name in the same test has the same path. Outside a running test the prefix is "scenario".
  std::string test = info ? std::string(info->test_suite_name()) + "." + info->name() : "scenario";
  std::string path = folder + "/" + test + "-" + name + ".png";
  host_->write_png(window ? win16::testing::host_window(window) : 0, path);
  return path;
}

}  // namespace bytana::test
