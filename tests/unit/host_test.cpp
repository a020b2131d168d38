// The two hosts: the headless host's screen, input and lockstep, the SDL host's key and
// text conversions, and one run of the SDL host against a real X server.
#include "win16/host.h"

#include <cairo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>
#include <tuple>

#include "host/sdl/keymap.h"
#include "win16/headless.h"
#include "win16/user.h"

// Checks a host through the same calls a program makes: create a window, present pixels, show it,
// then take events. The headless tests read the results straight from the host object, while the
// lockstep tests run a small Program on its own thread and use run_until_idle as the handshake
// that makes its recorded events readable. The SDL test needs a display, so it finds or starts an
// X server first, then lets xdotool type from another process while the test keeps pumping events.
// If the display or xdotool cannot be had, that test is skipped.
extern char** environ;

namespace win16::host {
namespace {

using namespace headless;

// The frame takes 1 pixel left, right and below, and 20 above the inner area, which gives the +2
// and +21. For example, framed(10, 10, 120, 80) has an outer size of 122 x 101, and its inner area
// covers x 11 to 130 and y 30 to 109 on the screen. The pixel positions probed in the screen tests
// are worked out from these numbers.
WindowDesc framed(int x, int y, int inner_w, int inner_h, const char* title) {
  WindowDesc d;
  d.x = x;
  d.y = y;
  d.inner_x = 1;
  d.inner_y = 20;
  d.inner_width = inner_w;
  d.inner_height = inner_h;
  d.width = inner_w + 2;
  d.height = inner_h + 21;
  d.title = title;
  return d;
}

// The buffer dies when this returns, so a host has to take what it needs during present; the tests
// read the pixels back afterwards.
void present_solid(Host& host, HostWindowId id, int w, int h, uint32_t argb) {
  // The cast widens the product to size_t before the multiplication by h.
  std::vector<uint32_t> px(static_cast<size_t>(w) * h, argb);
  host.present(id, reinterpret_cast<const uint8_t*>(px.data()), w, h, w * 4, nullptr, 0);
}

// --- text and keys of the SDL host -------------------------------------------------------

TEST(SdlKeymap, MapsKeysToVirtualKeys) {
  // One key press as SDL reports it (scancode, sym, mod), followed by the virtual key, scan code
  // and extended flag expected for it.
  struct Case {
    SDL_Scancode scancode;
    SDL_Keycode sym;
    uint16_t mod;
    uint16_t vk;
    uint8_t scan;
    bool extended;
  };
  // A letter follows sym if the layout yields a Latin one, otherwise the key's position decides,
  // as it does for the '1' key whose sym is an ampersand. Keypad 7 keeps scan 0x47 either way, but
  // only KMOD_NUM makes it a digit. The extended flag separates keys that share a scan code, such
  // as the arrow keys and the keypad, or the two Enter keys. Pause changes its virtual key, scan
  // code and flag together when Ctrl is held.
  const Case cases[] = {
      {SDL_SCANCODE_A, SDLK_a, 0, 'A', 0x1E, false},
      {SDL_SCANCODE_Q, SDLK_a, 0, 'A', 0x10, false},  // AZERTY: the layout's letter
      {SDL_SCANCODE_C, 0x0441, 0, 'C', 0x2E, false},  // Cyrillic: the US position
      {SDL_SCANCODE_1, SDLK_AMPERSAND, 0, '1', 0x02, false},
      {SDL_SCANCODE_0, SDLK_0, 0, '0', 0x0B, false},
      {SDL_SCANCODE_F1, SDLK_F1, 0, VK_F1, 0x3B, false},
      {SDL_SCANCODE_F12, SDLK_F12, 0, VK_F12, 0x58, false},
      {SDL_SCANCODE_LEFT, SDLK_LEFT, 0, VK_LEFT, 0x4B, true},
      {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 0, VK_PRIOR, 0x49, true},
      {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0, VK_NEXT, 0x51, true},
      {SDL_SCANCODE_DELETE, SDLK_DELETE, 0, VK_DELETE, 0x53, true},
      {SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM, VK_NUMPAD0 + 7, 0x47, false},
      {SDL_SCANCODE_KP_7, SDLK_KP_7, 0, VK_HOME, 0x47, false},
      {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, VK_RETURN, 0x1C, true},
      {SDL_SCANCODE_PAUSE, SDLK_PAUSE, 0, VK_PAUSE, 0x45, false},
      {SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL, VK_CANCEL, 0x46, true},
      {SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL, VK_CONTROL, 0x1D, true},
      {SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, VK_MENU, 0x38, false},
      {SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, 0, 0xBA, 0x27, false},
      {SDL_SCANCODE_EQUALS, SDLK_EQUALS, 0, 0xBB, 0x0D, false},
      {SDL_SCANCODE_COMMA, SDLK_COMMA, 0, 0xBC, 0x33, false},
      {SDL_SCANCODE_MINUS, SDLK_MINUS, 0, 0xBD, 0x0C, false},
      {SDL_SCANCODE_PERIOD, SDLK_PERIOD, 0, 0xBE, 0x34, false},
      {SDL_SCANCODE_SLASH, SDLK_SLASH, 0, 0xBF, 0x35, false},
      {SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, 0, 0xC0, 0x29, false},
      {SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, 0, 0xDB, 0x1A, false},
      {SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, 0, 0xDC, 0x2B, false},
      {SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, 0, 0xDD, 0x1B, false},
      {SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, 0, 0xDE, 0x28, false},
  };
  for (const Case& c : cases) {
    SDL_Keysym key{};
    key.scancode = c.scancode;
    key.sym = c.sym;
    key.mod = c.mod;
    sdl::KeyCode code = sdl::map_key(key);
    // The key's name goes into each message, since the line number is the same for every row of
    // the table.
    EXPECT_EQ(code.vk, c.vk) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(code.scan, c.scan) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(code.extended, c.extended) << SDL_GetScancodeName(c.scancode);
  }
}

TEST(SdlKeymap, CharactersOfKeysWithoutText) {
  // Here ch is the character the key event itself must carry, and 0 means it carries none.
  struct Case {
    SDL_Scancode scancode;
    SDL_Keycode sym;
    uint16_t mod;
    uint8_t ch;
  };
  // Keys for which SDL sends no text must bring their own character, and so must letters and
  // digits under Alt, where Shift still picks the case. With Ctrl the answer is 0, even for Enter.
  const Case cases[] = {
      {SDL_SCANCODE_RETURN, SDLK_RETURN, 0, 13},
      {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, 13},
      {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, 9},
      {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, 8},
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, 27},
      {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL, 0},  // TranslateMessage's business
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_LALT, 0},
      {SDL_SCANCODE_F, SDLK_f, KMOD_LALT, 'f'},  // menu mnemonics
      {SDL_SCANCODE_F, SDLK_f, KMOD_LALT | KMOD_LSHIFT, 'F'},
      {SDL_SCANCODE_2, SDLK_2, KMOD_LALT, '2'},
      {SDL_SCANCODE_F, SDLK_f, KMOD_LCTRL, 0},
      {SDL_SCANCODE_F, SDLK_f, 0, 0},  // SDL's text brings it
      {SDL_SCANCODE_DELETE, SDLK_DELETE, 0, 0},
  };
  for (const Case& c : cases) {
    SDL_Keysym key{};
    key.scancode = c.scancode;
    key.sym = c.sym;
    key.mod = c.mod;
    // The mapped key and the raw SDL key both go in: the virtual key alone does not tell the
    // modifiers.
    EXPECT_EQ(sdl::char_without_text(sdl::map_key(key), key), c.ch)
        << SDL_GetScancodeName(c.scancode) << " mod " << c.mod;
  }
}

// --- the headless host's windows and screen --------------------------------------------

TEST(HeadlessHost, KeepsPresentedPixels) {
  HeadlessHost host(320, 240);
  HostWindowId id = host.create_window(framed(0, 0, 7, 5, "Pixels"));
  // A window nobody has presented to has an empty image rather than a black one.
  EXPECT_TRUE(host.pixels(id).empty());
  // A stride wider than the rows, as a cairo surface may have.
  const int stride = 7 * 4 + 12;
  // The stride is 40 bytes, 28 of pixels and 12 of padding, so five rows take 200 bytes.
  std::vector<uint8_t> data(stride * 5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) {
      // Each pixel encodes its own position, so swapped axes or a row read at the wrong offset
      // show up. Pixel (6, 4) is 0xFF060418: red 6, green 4, blue 24.
      uint32_t v = 0xFF000000u | (x << 16) | (y << 8) | (x * y);
      std::memcpy(&data[y * stride + x * 4], &v, 4);
    }
  }
  host.present(id, data.data(), 7, 5, stride, nullptr, 0);
  HeadlessImage image = host.pixels(id);
  ASSERT_EQ(image.width, 7);
  ASSERT_EQ(image.height, 5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x)
      EXPECT_EQ(image.at(x, y), 0xFF000000u | (x << 16) | (y << 8) | (x * y));
  }
  // The window was never shown, yet it is listed and counts as presented.
  ASSERT_EQ(host.windows().size(), 1u);
  EXPECT_TRUE(host.windows()[0].presented);
}

TEST(HeadlessHost, ComposesScreenInZOrder) {
  HeadlessHost host(320, 240);
  HostWindowId a = host.create_window(framed(10, 10, 120, 80, "Alpha"));
  WindowDesc bd = framed(60, 40, 100, 60, "Beta");
  // Beta must stay in front although Alpha is shown later and then raised.
  bd.topmost = true;
  HostWindowId b = host.create_window(bd);
  present_solid(host, a, 120, 80, 0xFFFF0000);
  present_solid(host, b, 100, 60, 0xFF00FF00);
  host.show(b, ShowState::Normal);
  host.show(a, ShowState::Normal);
  host.raise_and_focus(a);

  // Id 0 stands for the whole composed screen, not for a window.
  HeadlessImage screen = host.pixels(0);
  ASSERT_EQ(screen.width, 320);
  EXPECT_EQ(screen.rgb(300, 230), 0x008080u);  // desktop
  // This point lies in both inner areas: Alpha's spans 11 to 130 by 30 to 109, Beta's 61 to 160 by
  // 60 to 119.
  EXPECT_EQ(screen.rgb(100, 80), 0x00FF00u);   // the topmost window stays above the active one
  EXPECT_EQ(screen.rgb(15, 35), 0xFF0000u);
  EXPECT_EQ(screen.rgb(10, 10), 0x000000u);  // border
  EXPECT_EQ(screen.rgb(13, 15), 0x000080u);  // active caption
  EXPECT_EQ(screen.rgb(63, 45), 0xC0C0C0u);  // inactive caption
  // Alpha starts at y 10 and its inner area at y 30, so row 29 is the last one of the frame's top
  // part.
  EXPECT_EQ(screen.rgb(20, 29), 0x000000u);  // the line under the caption

  // A window owned by Alpha comes up with it, above it; the topmost one stays on top.
  WindowDesc cd = framed(20, 100, 50, 30, "Gamma");
  cd.owner = a;
  HostWindowId c = host.create_window(cd);
  host.show(c, ShowState::Normal);
  // Beta is raised in between so that raising Alpha has to bring Gamma along by itself.
  host.raise_and_focus(b);
  host.raise_and_focus(a);
  std::vector<HeadlessWindow> list = host.windows();
  ASSERT_EQ(list.size(), 3u);
  // The list runs from front to back. Alpha is the active window and still comes last, because its
  // owned window and the topmost one both lie above it.
  EXPECT_EQ(std::make_tuple(list[0].id, list[1].id, list[2].id), std::make_tuple(b, c, a));
  EXPECT_EQ(list[0].z, 0);
  EXPECT_TRUE(list[0].topmost);
  EXPECT_TRUE(list[2].active);
  EXPECT_EQ(list[2].title, "Alpha");
  EXPECT_EQ(host.active_window(), a);

  // Hidden and minimized windows leave the screen.
  host.show(b, ShowState::Hidden);
  host.show(c, ShowState::Minimized);
  screen = host.pixels(0);
  // With Beta gone, the red of Alpha shows at the point that was green before.
  EXPECT_EQ(screen.rgb(100, 80), 0xFF0000u);
  // Gamma covered this point. Alpha ends at y 110, so nothing but the desktop is left here.
  EXPECT_EQ(screen.rgb(40, 140), 0x008080u);
}

TEST(HeadlessHost, WritesReadablePngs) {
  HeadlessHost host(320, 240);
  HostWindowId a = host.create_window(framed(10, 10, 40, 30, "Png"));
  present_solid(host, a, 40, 30, 0xFF123456);
  host.show(a, ShowState::Normal);
  std::string screen_path = testing::TempDir() + "host_test_screen.png";
  std::string window_path = testing::TempDir() + "host_test_window.png";
  ASSERT_TRUE(host.write_png(0, screen_path));
  ASSERT_TRUE(host.write_png(a, window_path));

  // A file, the size it must have, and one pixel to probe with its colour.
  struct Expect {
    std::string path;
    int width, height, x, y;
    uint32_t rgb;
  };
  // The second probe is 5 pixels inside the window's inner area, which starts at (11, 30) on the
  // screen. The third is the last pixel of a 40 x 30 picture, so a window's file holds the inner
  // area without its frame.
  for (const Expect& e : {Expect{screen_path, 320, 240, 0, 239, 0x008080},
                          Expect{screen_path, 320, 240, 11 + 5, 30 + 5, 0x123456},
                          Expect{window_path, 40, 30, 39, 29, 0x123456}}) {
    cairo_surface_t* png = cairo_image_surface_create_from_png(e.path.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS) << e.path;
    EXPECT_EQ(cairo_image_surface_get_width(png), e.width);
    EXPECT_EQ(cairo_image_surface_get_height(png), e.height);
    const uint8_t* data = cairo_image_surface_get_data(png);
    uint32_t px;
    std::memcpy(&px, data + e.y * cairo_image_surface_get_stride(png) + e.x * 4, 4);
    // The top byte is masked off because cairo leaves it undefined for a picture loaded without
    // alpha.
    EXPECT_EQ(px & 0xFFFFFF, e.rgb) << e.path << " at " << e.x << "," << e.y;
    cairo_surface_destroy(png);
  }
  HostWindowId blank = host.create_window(framed(0, 0, 10, 10, "Blank"));
  // The path is writable, so the refusal comes from the window having no pixels yet.
  EXPECT_FALSE(host.write_png(blank, window_path));
  EXPECT_FALSE(host.write_png(0, "/nonexistent-folder/screen.png"));
  std::remove(screen_path.c_str());
  std::remove(window_path.c_str());
}

TEST(HeadlessHost, ClipboardBeepsAndCursor) {
  HeadlessHost host;
  // The text is bytes in a single-byte code page, not UTF-8, and the line break must come back as
  // CR LF unchanged.
  host.set_clipboard_text("caf\xE9\r\nline");
  EXPECT_EQ(host.clipboard(), "caf\xE9\r\nline");
  EXPECT_EQ(host.beep_count(), 0);
  host.beep();
  host.beep();
  EXPECT_EQ(host.beep_count(), 2);
  host.set_cursor(Cursor::Wait);
  EXPECT_EQ(host.cursor(), Cursor::Wait);
  int w = 0, h = 0;
  host.screen_size(w, h);
  EXPECT_EQ(std::make_pair(w, h), std::make_pair(640, 480));
}

TEST(HeadlessInput, KeystrokesAndTypedText) {
  using K = std::tuple<EventType, uint16_t, uint8_t, uint8_t>;  // type, vk, mods, ch
  // Reduces events to the four fields that matter here, so whole sequences can be compared at
  // once.
  auto keys = [](const std::vector<Event>& events) {
    std::vector<K> out;
    for (const Event& e : events) out.emplace_back(e.type, e.vk, e.mods, e.ch);
    return out;
  };
  const auto D = EventType::KeyDown, U = EventType::KeyUp;
  // A modifier's own events carry the state after the change: Ctrl going down already has
  // MOD_CTRL, and Ctrl going up no longer has it.
  EXPECT_EQ(keys(keystroke(1, 'S', MOD_CTRL)), (std::vector<K>{{D, VK_CONTROL, MOD_CTRL, 0},
                                                               {D, 'S', MOD_CTRL, 0},
                                                               {U, 'S', MOD_CTRL, 0},
                                                               {U, VK_CONTROL, 0, 0}}));
  EXPECT_EQ(keys(keystroke(1, VK_MENU)),
            (std::vector<K>{{D, VK_MENU, MOD_ALT, 0}, {U, VK_MENU, 0, 0}}));
  // Only the KeyDown carries the character. The '?' brings its own Shift press and release, CR LF
  // makes a single Enter, and 0xE9, which has no key here, becomes one KeyDown with virtual key 0
  // and no KeyUp.
  EXPECT_EQ(keys(type_text(1, "a?\r\n\xE9")), (std::vector<K>{{D, 'A', 0, 'a'},
                                                              {U, 'A', 0, 0},
                                                              {D, VK_SHIFT, MOD_SHIFT, 0},
                                                              {D, 0xBF, MOD_SHIFT, '?'},
                                                              {U, 0xBF, MOD_SHIFT, 0},
                                                              {U, VK_SHIFT, 0, 0},
                                                              {D, VK_RETURN, 0, 13},
                                                              {U, VK_RETURN, 0, 0},
                                                              {D, 0, 0, 0xE9}}));
  // The double click is just the second press, flagged, and its release; the first click is not
  // part of the result.
  std::vector<Event> dbl = click(3, 5, 6, 2, true);
  ASSERT_EQ(dbl.size(), 2u);
  EXPECT_EQ(dbl[0].type, EventType::MouseDown);
  EXPECT_TRUE(dbl[0].double_click);
  EXPECT_EQ(dbl[0].buttons, 2);  // the right button, down
  EXPECT_EQ(dbl[1].buttons, 0);
  EXPECT_EQ(std::make_tuple(dbl[1].window, dbl[1].x, dbl[1].y, dbl[1].button),
            std::make_tuple(3u, 5, 6, 2));
}

// --- lockstep ----------------------------------------------------------------------------

// A program's main loop in miniature: takes events until SessionEnd. On F5 it turns busy,
// polling without ever blocking, until the test lets it go.
class Program {
 public:
  explicit Program(HeadlessHost& host) : host_(host), thread_([this] { run(); }) {}
  // The order matters: release ends a busy F5 loop, session_end then wakes the waiting loop, and
  // only after that can the join return. A program already joined by the test is left alone.
  ~Program() {
    release.store(true);
    if (thread_.joinable()) {
      host_.session_end();
      thread_.join();
    }
  }
  void join() { thread_.join(); }

  // The vector has no lock; run_until_idle returning true, or join, is what makes reading it
  // allowed.
  std::vector<Event> seen;  // read only while the program is idle or ended
  std::atomic<bool> release{false};

 private:
  void run() {
    for (;;) {
      Event ev;
      // Even an endless wait may return without an event, and then the loop simply waits again.
      if (!host_.next_event(ev, kWaitForever)) continue;
      seen.push_back(ev);
      if (ev.type == EventType::SessionEnd) break;
      if (ev.vk == VK_F5) {
        while (!release.load()) {
          // A timeout of 0 never blocks, which is what keeps the host from counting the program as
          // idle.
          if (host_.next_event(ev, 0)) seen.push_back(ev);
          std::this_thread::yield();
        }
      }
    }
    // Tells the host that no further next_event call will come, so run_until_idle can return and
    // has_ended turns true.
    host_.program_ended();
  }

  HeadlessHost& host_;
  // Keep this member last: members are initialized in declaration order, and the thread uses seen,
  // release and host_ as soon as it starts.
  std::thread thread_;
};

// Events other than KeyDown become 0 rather than being dropped, so positions still match: "ab" and
// a wheel turn give A, 0, B, 0, 0.
std::vector<uint16_t> vks_of(const std::vector<Event>& events) {
  std::vector<uint16_t> out;
  for (const Event& e : events) out.push_back(e.type == EventType::KeyDown ? e.vk : 0);
  return out;
}

TEST(HeadlessLockstep, RunsUntilIdle) {
  HeadlessHost host;
  // Declared after the host, so it is destroyed first and its thread is gone before the host is.
  Program program(host);
  // The limit is in milliseconds and generous; it only matters if the program never reaches its
  // wait.
  ASSERT_TRUE(host.run_until_idle(10000));
  EXPECT_TRUE(host.is_idle());
  EXPECT_TRUE(program.seen.empty());

  host.push_events(type_text(1, "ab"));
  host.push_event(mouse_wheel(1, 3, 4, -2));
  ASSERT_TRUE(host.run_until_idle(10000));
  EXPECT_TRUE(host.is_idle());
  EXPECT_EQ(vks_of(program.seen), (std::vector<uint16_t>{'A', 0, 'B', 0, 0}));
  EXPECT_EQ(program.seen[4].type, EventType::MouseWheel);
  EXPECT_EQ(program.seen[4].wheel, -2);

  // Polling is being busy, not idle: the wait times out, and events pushed meanwhile are
  // taken by the polls.
  host.push_event(key_down(1, VK_F5));
  EXPECT_FALSE(host.run_until_idle(100));
  EXPECT_FALSE(host.is_idle());
  host.push_event(key_down(1, 'X'));
  // Whether a poll or the outer loop takes the X depends on timing, but either way it is recorded
  // once, right after F5.
  program.release.store(true);
  ASSERT_TRUE(host.run_until_idle(10000));
  EXPECT_EQ(vks_of(program.seen), (std::vector<uint16_t>{'A', 0, 'B', 0, 0, VK_F5, 'X'}));

  // A resume lets the program look around once and come back to idle.
  size_t before = program.seen.size();
  ASSERT_TRUE(host.run_until_idle(10000));
  EXPECT_EQ(program.seen.size(), before);

  host.session_end();
  ASSERT_TRUE(host.run_until_idle(10000));
  EXPECT_TRUE(host.has_ended());
  // Joined before the last look at seen, since the thread may still be finishing.
  program.join();
  EXPECT_EQ(program.seen.back().type, EventType::SessionEnd);
}

TEST(HeadlessLockstep, SigtermEndsTheSession) {
  HeadlessHost host;
  install(&host);
  EXPECT_EQ(&current(), &host);
  Program program(host);
  ASSERT_TRUE(host.run_until_idle(10000));
  // POSIX has the signal handler run before raise returns, so the request already stands when the
  // next run starts.
  raise(SIGTERM);
  ASSERT_TRUE(host.run_until_idle(10000));
  EXPECT_TRUE(host.has_ended());
  program.join();
  ASSERT_FALSE(program.seen.empty());
  EXPECT_EQ(program.seen.back().type, EventType::SessionEnd);
  EXPECT_FALSE(take_termination_request());  // taken once
  // The host is a local object, so it must not stay installed beyond this test.
  install(nullptr);
  // With nothing installed, the choice falls to this variable, so it has to be set before
  // current() is called again.
  setenv("WIN16_HOST", "headless", 1);
  EXPECT_STREQ(current().name(), "headless");
  EXPECT_NE(&current(), &host);
}

// --- the SDL host on a real X server -----------------------------------------------------

struct Spawned {
  // The raw value from waitpid, not an exit code.
  int status = -1;
  std::string out;
};

// Runs a program (found on PATH) without a shell and gathers its standard output.
std::optional<Spawned> spawn(const std::vector<std::string>& args) {
  int fds[2];
  // Close-on-exec keeps both pipe ends out of the child; the copy that dup2 puts on descriptor 1
  // does not inherit the flag and survives.
  if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must go before the read loop, or the read would never see the end of
  // the output.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return std::nullopt;
  }
  Spawned result;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) result.out.append(buf, n);
  close(fds[0]);
  // Waiting comes after reading to the end: a child with more output than the pipe holds would
  // otherwise block and never exit.
  waitpid(pid, &result.status, 0);
  return result;
}

// Starts a program (found on PATH) without a shell, its output discarded; -1 on failure.
pid_t start(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// The X server for the test: the session's own when DISPLAY is set, else an Xvfb of our
// own on a free display number that it reports when ready (-displayfd).
class XServer {
 public:
  // Stops only a server started here; with a borrowed display pid_ is still -1.
  ~XServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool ours() const { return pid_ > 0; }

  // On success DISPLAY names a usable server, so this has to run before SDL or xdotool looks for
  // one. An empty DISPLAY counts as unset.
  bool start() {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return true;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 3 is the one named after -displayfd in the arguments below.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"Xvfb",     "-displayfd", "3", "-nolisten",  "tcp",
                          "-noreset", "-screen",    "0", "800x600x24", nullptr};
    int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With our copy closed, a server that dies early ends the read below at once instead of using
    // up the timeout.
    close(fds[1]);
    if (rc != 0) {
      // A failed spawn may leave any value in pid_, and the destructor would send a signal to it.
      pid_ = -1;
      close(fds[0]);
      return false;
    }
    std::string number;
    // The number arrives digit by digit up to a newline, with up to 15 seconds allowed for each
    // byte: "99" and a newline give the display ":99".
    pollfd pfd{fds[0], POLLIN, 0};
    char c;
    while (poll(&pfd, 1, 15000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    // Here pid_ remains set, so the destructor still stops the server.
    if (number.empty()) return false;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
  }

 private:
  pid_t pid_ = -1;
};

// Takes events for up to timeout_ms, handing each to `seen` until it returns true.
bool pump(Host& host, int timeout_ms, const std::function<bool(const Event&)>& seen) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < end) {
    Event ev;
    while (host.next_event(ev, 0)) {
      if (seen(ev)) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Runs xdotool while the host keeps taking events, as a program does while the user
// types (xdotool remaps a spare key for a character the keymap lacks and puts it back at
// once; the host has to read the key while the mapping lasts). Returns when `seen` said
// so and xdotool has finished.
bool type_while_pumping(Host& host, const std::vector<std::string>& args,
                        const std::function<bool(const Event&)>& seen) {
  pid_t pid = start(args);
  if (pid < 0) return false;
  bool done = false, exited = false;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Once `seen` is satisfied no more events are taken, so later ones, such as a modifier's
  // release, stay queued for the next call.
  while ((!done || !exited) && std::chrono::steady_clock::now() < end) {
    Event ev;
    while (!done && host.next_event(ev, 0)) done = seen(ev);
    // With WNOHANG waitpid returns 0 while xdotool runs and its pid once it is reaped; `exited`
    // then prevents a second wait for the same pid.
    if (!exited) exited = waitpid(pid, nullptr, WNOHANG) == pid;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Out of time: the child is killed and reaped so that it cannot type into a later step.
  if (!exited) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  return done;
}

// Reads the number after the first occurrence of the label: "Width: 200" gives 200, as atoi skips
// the blank. A missing label gives -1.
int field(const std::string& text, const std::string& label) {
  size_t at = text.find(label);
  return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + label.size());
}

TEST(SdlHost, RealWindowAndKeys) {
  // Declared before the host so that the server outlives the connection to it.
  XServer server;
  if (!server.start()) GTEST_SKIP() << "no X display and no Xvfb";
  std::string why;
  std::unique_ptr<Host> host = make_sdl_host(why);
  if (!host) GTEST_SKIP() << "SDL cannot open the display: " << why;
  EXPECT_STREQ(host->name(), "sdl");

  WindowDesc d = framed(40, 30, 200, 132, "Host Test 4711");
  // Offsets unlike the usual 1 and 20 show that the host really uses them: 40 + 4 and 30 + 24 give
  // the 44 and 54 expected below.
  d.inner_x = 4;
  d.inner_y = 24;
  HostWindowId id = host->create_window(d);
  ASSERT_NE(id, 0u);
  host->show(id, ShowState::Normal);
  present_solid(*host, id, 200, 132, 0xFF2040C0);
  // Without a window manager the X server may give the focus as soon as the window maps,
  // so focus events are watched from here on.
  bool focused = false;
  // Returns false on purpose, so pump runs its full time and the last focus change wins.
  auto watch_focus = [&](const Event& e) {
    if (e.window == id && (e.type == EventType::FocusIn || e.type == EventType::FocusOut)) {
      focused = e.type == EventType::FocusIn;
    }
    return false;
  };
  pump(*host, 300, watch_focus);

  std::optional<Spawned> found = spawn({"xdotool", "search", "--name", "^Host Test 4711$"});
  if (!found) GTEST_SKIP() << "xdotool is not installed";
  std::istringstream lines(found->out);
  std::string xid;
  // The first line is the id of the matching window; no match leaves the output empty and getline
  // fails.
  ASSERT_TRUE(std::getline(lines, xid)) << "no X window has the title";

  std::optional<Spawned> info = spawn({"xwininfo", "-id", xid});
  ASSERT_TRUE(info);
  EXPECT_EQ(field(info->out, "Width:"), 200);
  EXPECT_EQ(field(info->out, "Height:"), 132);
  if (server.ours()) {
    // No window manager: the inner area sits exactly at outer position + inner offset.
    EXPECT_EQ(field(info->out, "Absolute upper-left X:"), 44);
    EXPECT_EQ(field(info->out, "Absolute upper-left Y:"), 54);
  }

  ASSERT_TRUE(spawn({"xdotool", "windowfocus", "--sync", xid}));
  // If the focus came during the earlier pump, no new event may follow, so the flag is checked
  // before waiting.
  EXPECT_TRUE(focused || pump(*host, 3000, [&](const Event& e) {
                watch_focus(e);
                return focused;
              }));

  std::vector<Event> keys;
  // Makes a predicate that records key events and stops at the release of vk, which is itself
  // recorded. It holds keys by reference and vk by value, since vk is gone once this returns.
  auto collect_until_up = [&](uint16_t vk) {
    return [&keys, vk](const Event& e) {
      if (e.type == EventType::KeyDown || e.type == EventType::KeyUp) keys.push_back(e);
      return e.type == EventType::KeyUp && e.vk == vk;
    };
  };
  ASSERT_TRUE(type_while_pumping(*host, {"xdotool", "key", "ctrl+q"}, collect_until_up('Q')));
  // Ctrl down, Q down and Q up are certain; the release of Ctrl may come after the stop.
  ASSERT_GE(keys.size(), 3u);
  EXPECT_EQ(keys[0].vk, VK_CONTROL);
  const Event& q = keys[1];
  EXPECT_EQ(q.type, EventType::KeyDown);
  EXPECT_EQ(q.vk, 'Q');
  EXPECT_EQ(q.window, id);
  EXPECT_EQ(q.mods, MOD_CTRL);
  EXPECT_EQ(q.ch, 0);
  EXPECT_EQ(q.scan, 0x10);

  keys.clear();
  ASSERT_TRUE(type_while_pumping(*host, {"xdotool", "key", "shift+a", "Return"},
                                 collect_until_up(VK_RETURN)));
  std::vector<std::tuple<uint16_t, uint8_t>> downs;
  for (const Event& e : keys) {
    // Only presses are compared, so a leftover release from the step before does no harm. Shift is
    // skipped because its effect shows in the 'A'.
    if (e.type == EventType::KeyDown && e.vk != VK_SHIFT) downs.emplace_back(e.vk, e.ch);
  }
  EXPECT_EQ(downs, (std::vector<std::tuple<uint16_t, uint8_t>>{{'A', 'A'}, {VK_RETURN, 13}}));

  // A character from beyond the keyboard's keys arrives through SDL's text input.
  keys.clear();
  // Escape follows as an end mark with a known virtual key, as the character itself may have none.
  ASSERT_TRUE(type_while_pumping(*host, {"xdotool", "key", "eacute", "Escape"},
                                 collect_until_up(VK_ESCAPE)));
  std::vector<uint8_t> chars;
  for (const Event& e : keys) {
    if (e.type == EventType::KeyDown) chars.push_back(e.ch);
  }
  // Exactly two presses: the key behind the character must not add one of its own without a
  // character.
  EXPECT_EQ(chars, (std::vector<uint8_t>{0xE9, 27}));

  host->destroy_window(id);
  // Closes the host while the X server is still running.
  host.reset();
}

}  // namespace
}  // namespace win16::host
