// The SDL host: one SDL window per top-level window of the layer.
//
// The SDL window is the layer-drawn area only (menu bar and client): the desktop's window
// manager adds its own caption and border around it, so the window is placed at the
// outer position plus the inner offset and sized to the inner area. Each window has a
// renderer and one streaming texture; present() uploads the layer's ARGB32 image, and a
// copy is kept to show again whenever the window system asks (Expose, resize, show).
//
// Events are translated on the thread that calls next_event, which is the thread that
// created the windows, as SDL requires. wake() pushes a user event, which SDL allows from
// any thread.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "win16/host.h"
#include "host/sdl/beep.h"
#include "host/sdl/cp1252.h"
#include "host/sdl/keymap.h"

namespace win16::host {
namespace {

struct SdlWindow {
  HostWindowId id = 0;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texture_width = 0, texture_height = 0;
  WindowDesc desc;
  ShowState state = ShowState::Hidden;
  // The last image presented, rows packed (stride = 4 * image_width).
  std::vector<uint8_t> image;
  int image_width = 0, image_height = 0;
};

// The Windows clipboard holds lines ended by CR LF; the Linux desktop's by LF.
std::string to_desktop_lines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

std::string to_windows_lines(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

uint8_t button_bits(Uint32 state) {
  uint8_t bits = 0;
  if (state & SDL_BUTTON_LMASK) bits |= 1;
  if (state & SDL_BUTTON_RMASK) bits |= 2;
  if (state & SDL_BUTTON_MMASK) bits |= 4;
  return bits;
}

// SDL numbers buttons left 1, middle 2, right 3; the host interface left 1, right 2,
// middle 3. Other buttons (back, forward) have no Windows 3.1 message.
uint8_t host_button(Uint8 sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return 0;
  }
}

class SdlHost final : public Host {
 public:
  SdlHost() {
    wake_type_ = SDL_RegisterEvents(1);
    if (wake_type_ == static_cast<Uint32>(-1)) wake_type_ = SDL_USEREVENT;
    SDL_StartTextInput();
  }

  ~SdlHost() override {
    for (auto& [id, w] : windows_) release(*w);
    windows_.clear();
    for (SDL_Cursor*& c : cursors_) {
      if (c) SDL_FreeCursor(c);
      c = nullptr;
    }
    beeper_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  const char* name() const override { return "sdl"; }

  void screen_size(int& width, int& height) override {
    SDL_Rect r;
    if (SDL_GetDisplayBounds(0, &r) == 0) {
      width = r.w;
      height = r.h;
    } else {
      width = 640;
      height = 480;
    }
  }

  HostWindowId create_window(const WindowDesc& desc) override {
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (desc.frame == Frame::Popup) {
      flags |= SDL_WINDOW_BORDERLESS;
      // Pop-up menus and the like belong to their owner, not in the task bar, and never
      // take the keyboard focus: it stays with the owner, which the menu loop reads, and
      // is not lost when the pop-up goes.
      if (desc.owner) flags |= SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_POPUP_MENU;
    }
    if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (desc.topmost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    SDL_Window* window =
        SDL_CreateWindow(desc.title.c_str(), desc.x + desc.inner_x, desc.y + desc.inner_y,
                         std::max(1, desc.inner_width), std::max(1, desc.inner_height), flags);
    if (!window) return 0;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
      SDL_DestroyWindow(window);
      return 0;
    }
    auto w = std::make_unique<SdlWindow>();
    w->id = next_id_++;
    w->window = window;
    w->renderer = renderer;
    w->desc = desc;
    // A transient window stays above its owner; the window manager reads the hint when the
    // window is first mapped, so it is set while the window is still hidden.
    if (SdlWindow* owner = find(desc.owner)) SDL_SetWindowModalFor(window, owner->window);
    HostWindowId id = w->id;
    windows_[id] = std::move(w);
    return id;
  }

  // SDL gives an owned pop-up (a menu) the X input focus when it shows it, and X leaves
  // the focus nowhere when that window goes: it goes back to the owner instead.
  void return_focus_to_owner(const SdlWindow& w) {
    if (w.desc.frame != Frame::Popup || !w.desc.owner) return;
    SdlWindow* owner = find(w.desc.owner);
    if (!owner || owner->state != ShowState::Normal) return;
    SDL_Window* focus = SDL_GetKeyboardFocus();
    if (focus == nullptr || focus == w.window) SDL_SetWindowInputFocus(owner->window);
  }

  void destroy_window(HostWindowId id) override {
    auto it = windows_.find(id);
    if (it == windows_.end()) return;
    return_focus_to_owner(*it->second);
    release(*it->second);
    windows_.erase(it);
    std::erase_if(pending_, [id](const Event& ev) { return ev.window == id; });
  }

  void set_icon(HostWindowId id, const uint32_t* pixels, int width, int height) override {
    SdlWindow* w = find(id);
    if (!w || !pixels || width <= 0 || height <= 0) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(w->window, icon);
    SDL_FreeSurface(icon);
  }

  void set_title(HostWindowId id, const std::string& title_utf8) override {
    if (SdlWindow* w = find(id)) {
      w->desc.title = title_utf8;
      SDL_SetWindowTitle(w->window, title_utf8.c_str());
    }
  }

  void set_geometry(HostWindowId id, const WindowDesc& desc) override {
    SdlWindow* w = find(id);
    if (!w) return;
    std::string title = w->desc.title;
    w->desc = desc;
    w->desc.title = title;
    SDL_SetWindowPosition(w->window, desc.x + desc.inner_x, desc.y + desc.inner_y);
    SDL_SetWindowSize(w->window, std::max(1, desc.inner_width), std::max(1, desc.inner_height));
    SDL_SetWindowResizable(w->window, desc.resizable ? SDL_TRUE : SDL_FALSE);
  }

  void show(HostWindowId id, ShowState state) override {
    SdlWindow* w = find(id);
    if (!w) return;
    switch (state) {
      case ShowState::Hidden:
        return_focus_to_owner(*w);
        SDL_HideWindow(w->window);
        break;
      case ShowState::Normal: {
        bool minimized = (SDL_GetWindowFlags(w->window) & SDL_WINDOW_MINIMIZED) != 0;
        SDL_ShowWindow(w->window);
        if (minimized || w->state == ShowState::Minimized) SDL_RestoreWindow(w->window);
        break;
      }
      case ShowState::Minimized:
        SDL_ShowWindow(w->window);
        SDL_MinimizeWindow(w->window);
        break;
    }
    w->state = state;
    if (state == ShowState::Normal) draw(*w);
  }

  void set_topmost(HostWindowId id, bool topmost) override {
    if (SdlWindow* w = find(id)) {
      w->desc.topmost = topmost;
      SDL_SetWindowAlwaysOnTop(w->window, topmost ? SDL_TRUE : SDL_FALSE);
    }
  }

  void raise_and_focus(HostWindowId id) override {
    SdlWindow* w = find(id);
    if (!w) return;
    SDL_RaiseWindow(w->window);
    // Moving the keyboard focus between our own windows (main window to dialog and back)
    // must work without a window manager too; taking it from another program is left to
    // the window manager, which SDL_RaiseWindow asks.
    if (SDL_GetKeyboardFocus() != nullptr) SDL_SetWindowInputFocus(w->window);
  }

  void present(HostWindowId id, const uint8_t* pixels, int width, int height,
               int stride) override {
    SdlWindow* w = find(id);
    if (!w || width <= 0 || height <= 0) return;
    w->image_width = width;
    w->image_height = height;
    w->image.resize(static_cast<size_t>(width) * height * 4);
    for (int row = 0; row < height; ++row) {
      std::memcpy(&w->image[static_cast<size_t>(row) * width * 4], pixels + static_cast<size_t>(row) * stride,
                  static_cast<size_t>(width) * 4);
    }
    if (w->state != ShowState::Hidden) draw(*w);
  }

  bool next_event(Event& ev, bool wait) override {
    for (;;) {
      if (take_termination_request()) {
        ev = Event{};
        ev.type = EventType::SessionEnd;
        return true;
      }
      if (!pending_.empty()) {
        ev = pending_.front();
        pending_.pop_front();
        return true;
      }
      SDL_Event e;
      if (!(wait ? SDL_WaitEvent(&e) : SDL_PollEvent(&e))) return false;
      if (e.type == wake_type_) {
        if (take_termination_request()) {
          ev = Event{};
          ev.type = EventType::SessionEnd;
          return true;
        }
        return false;
      }
      ev = Event{};
      if (translate(e, ev)) return true;
    }
  }

  void wake() override {
    SDL_Event e{};
    e.type = wake_type_;
    SDL_PushEvent(&e);
  }

  void beep() override {
    if (!beeper_) beeper_ = std::make_unique<sdl::Beeper>();
    beeper_->ring();
  }

  void set_cursor(Cursor c) override {
    int index = static_cast<int>(c);
    if (index < 0 || index >= kCursors) return;
    if (!cursors_[index]) {
      static constexpr SDL_SystemCursor kSystem[kCursors] = {
          SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_WAIT, SDL_SYSTEM_CURSOR_IBEAM,
          SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_SIZEALL};
      cursors_[index] = SDL_CreateSystemCursor(kSystem[index]);
    }
    if (cursors_[index]) SDL_SetCursor(cursors_[index]);
  }

  void set_clipboard_text(const std::string& text) override {
    std::string utf8 = cp1252_to_utf8(to_desktop_lines(text));
    SDL_SetClipboardText(utf8.c_str());
  }

  std::string clipboard_text() override {
    char* utf8 = SDL_GetClipboardText();
    if (!utf8) return {};
    std::string text = to_windows_lines(utf8_to_cp1252(utf8));
    SDL_free(utf8);
    return text;
  }

 private:
  static constexpr int kCursors = 5;

  SdlWindow* find(HostWindowId id) {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : it->second.get();
  }

  SdlWindow* find_sdl(Uint32 sdl_id) {
    for (auto& [id, w] : windows_) {
      if (SDL_GetWindowID(w->window) == sdl_id) return w.get();
    }
    return nullptr;
  }

  HostWindowId id_of(Uint32 sdl_id) {
    SdlWindow* w = find_sdl(sdl_id);
    return w ? w->id : 0;
  }

  static void release(SdlWindow& w) {
    if (w.texture) SDL_DestroyTexture(w.texture);
    if (w.renderer) SDL_DestroyRenderer(w.renderer);
    if (w.window) SDL_DestroyWindow(w.window);
    w.texture = nullptr;
    w.renderer = nullptr;
    w.window = nullptr;
  }

  // Shows the kept image. On a HiDPI screen whose drawable is an integer multiple of the
  // window's size, each layer pixel becomes a block of device pixels (nearest filtering
  // keeps the Windows 3.1 look crisp); at any other ratio the image is stretched.
  void draw(SdlWindow& w) {
    SDL_SetRenderDrawColor(w.renderer, 255, 255, 255, 255);
    SDL_RenderClear(w.renderer);
    if (!w.image.empty()) {
      if (!w.texture || w.texture_width != w.image_width || w.texture_height != w.image_height) {
        if (w.texture) SDL_DestroyTexture(w.texture);
        w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, w.image_width, w.image_height);
        if (w.texture) {
          // The layer draws opaque pixels; blending would only darken premultiplied ones.
          SDL_SetTextureBlendMode(w.texture, SDL_BLENDMODE_NONE);
          SDL_SetTextureScaleMode(w.texture, SDL_ScaleModeNearest);
        }
        w.texture_width = w.image_width;
        w.texture_height = w.image_height;
      }
      if (w.texture) {
        SDL_UpdateTexture(w.texture, nullptr, w.image.data(), w.image_width * 4);
        int win_w = 0, win_h = 0, out_w = 0, out_h = 0;
        SDL_GetWindowSize(w.window, &win_w, &win_h);
        SDL_GetRendererOutputSize(w.renderer, &out_w, &out_h);
        SDL_Rect dst{0, 0, w.image_width, w.image_height};
        if (win_w > 0 && win_h > 0 && (out_w != win_w || out_h != win_h)) {
          int factor = out_w / win_w;
          if (factor >= 1 && out_w == win_w * factor && out_h == win_h * factor) {
            dst.w *= factor;
            dst.h *= factor;
          } else {
            dst.w = w.image_width * out_w / win_w;
            dst.h = w.image_height * out_h / win_h;
          }
        }
        SDL_RenderCopy(w.renderer, w.texture, nullptr, &dst);
      }
    }
    SDL_RenderPresent(w.renderer);
  }

  // Characters that came without a key of their own (an input method's result) arrive
  // as key-downs with no virtual key.
  void queue_characters(HostWindowId window, std::string_view utf8, size_t pos) {
    while (pos < utf8.size()) {
      uint8_t ch = unicode_to_cp1252(next_utf8(utf8, pos));
      if (ch == 0) continue;
      Event ev;
      ev.type = EventType::KeyDown;
      ev.window = window;
      ev.ch = ch;
      ev.mods = sdl::map_mods(SDL_GetModState());
      pending_.push_back(ev);
    }
  }

  void key_event(const SDL_KeyboardEvent& k, Event& ev) {
    sdl::KeyCode code = sdl::map_key(k.keysym);
    ev.type = k.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
    ev.window = id_of(k.windowID);
    ev.vk = code.vk;
    ev.scan = code.scan;
    ev.extended = code.extended;
    ev.mods = sdl::map_mods(k.keysym.mod);
    if (k.type != SDL_KEYDOWN) return;
    ev.was_down = k.repeat != 0;
    // SDL sends the text a key makes as a separate event right after the key-down.
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
        next.type == SDL_TEXTINPUT &&
        SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1) {
      std::string_view text = next.text.text;
      size_t pos = 0;
      char32_t first = next_utf8(text, pos);
      // AltGr (right Alt without left Alt) makes characters on many layouts; it is not
      // the Alt of menu keys.
      if ((k.keysym.mod & KMOD_RALT) && !(k.keysym.mod & KMOD_LALT)) ev.mods &= ~MOD_ALT;
      if (!(ev.mods & MOD_CTRL)) ev.ch = unicode_to_cp1252(first);
      queue_characters(ev.window, text, pos);
    } else {
      ev.ch = sdl::char_without_text(code, k.keysym);
    }
  }

  bool translate_window(const SDL_WindowEvent& e, Event& ev) {
    SdlWindow* w = find_sdl(e.windowID);
    if (!w) return false;
    ev.window = w->id;
    WindowDesc& d = w->desc;
    switch (e.event) {
      case SDL_WINDOWEVENT_EXPOSED:
        draw(*w);
        return false;
      case SDL_WINDOWEVENT_MOVED: {
        int x = e.data1 - d.inner_x, y = e.data2 - d.inner_y;
        if (x == d.x && y == d.y) return false;  // where the layer put it
        d.x = x;
        d.y = y;
        ev.type = EventType::Moved;
        ev.x = x;
        ev.y = y;
        return true;
      }
      case SDL_WINDOWEVENT_SIZE_CHANGED: {
        draw(*w);
        if (e.data1 == d.inner_width && e.data2 == d.inner_height) return false;
        d.width += e.data1 - d.inner_width;
        d.height += e.data2 - d.inner_height;
        d.inner_width = e.data1;
        d.inner_height = e.data2;
        ev.type = EventType::Resized;
        ev.width = e.data1;
        ev.height = e.data2;
        return true;
      }
      // Minimize and restore that the layer asked for come back here too; only the ones
      // the user made are news.
      case SDL_WINDOWEVENT_MINIMIZED:
        if (w->state == ShowState::Minimized) return false;
        w->state = ShowState::Minimized;
        ev.type = EventType::Minimized;
        return true;
      case SDL_WINDOWEVENT_RESTORED:
        if (w->state != ShowState::Minimized) return false;
        w->state = ShowState::Normal;
        draw(*w);
        ev.type = EventType::Restored;
        return true;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        ev.type = EventType::FocusIn;
        return true;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        ev.type = EventType::FocusOut;
        return true;
      case SDL_WINDOWEVENT_CLOSE:
        ev.type = EventType::CloseRequest;
        return true;
      default:
        return false;
    }
  }

  bool translate(const SDL_Event& e, Event& ev) {
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        key_event(e.key, ev);
        return true;
      case SDL_TEXTINPUT: {
        // Text that no key-down took with it.
        queue_characters(id_of(e.text.windowID), e.text.text, 0);
        if (pending_.empty()) return false;
        ev = pending_.front();
        pending_.pop_front();
        return true;
      }
      case SDL_MOUSEMOTION:
        ev.type = EventType::MouseMove;
        ev.window = id_of(e.motion.windowID);
        if (!ev.window) return false;
        ev.x = e.motion.x;
        ev.y = e.motion.y;
        buttons_ = button_bits(e.motion.state);
        ev.buttons = buttons_;
        ev.mods = sdl::map_mods(SDL_GetModState());
        return true;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        ev.button = host_button(e.button.button);
        ev.window = id_of(e.button.windowID);
        if (!ev.button || !ev.window) return false;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        uint8_t bit = static_cast<uint8_t>(1 << (ev.button - 1));
        buttons_ = down ? (buttons_ | bit) : (buttons_ & ~bit);
        ev.type = down ? EventType::MouseDown : EventType::MouseUp;
        ev.x = e.button.x;
        ev.y = e.button.y;
        ev.buttons = buttons_;
        // As in Windows, the click after a double click starts a new pair.
        ev.double_click = down && e.button.clicks >= 2 && e.button.clicks % 2 == 0;
        ev.mods = sdl::map_mods(SDL_GetModState());
        return true;
      }
      case SDL_MOUSEWHEEL: {
        int notches = e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        ev.window = id_of(e.wheel.windowID);
        if (notches == 0 || !ev.window) return false;
        ev.type = EventType::MouseWheel;
        ev.wheel = notches;
#if SDL_VERSION_ATLEAST(2, 26, 0)
        ev.x = e.wheel.mouseX;
        ev.y = e.wheel.mouseY;
#else
        SDL_GetMouseState(&ev.x, &ev.y);
#endif
        ev.buttons = buttons_;
        ev.mods = sdl::map_mods(SDL_GetModState());
        return true;
      }
      case SDL_WINDOWEVENT:
        return translate_window(e.window, ev);
      case SDL_APP_TERMINATING:
        ev.type = EventType::SessionEnd;
        return true;
      case SDL_RENDER_DEVICE_RESET:
        // Textures died with the device: make them again from the kept images.
        for (auto& [id, w] : windows_) {
          if (w->texture) SDL_DestroyTexture(w->texture);
          w->texture = nullptr;
          if (w->state != ShowState::Hidden) draw(*w);
        }
        return false;
      case SDL_RENDER_TARGETS_RESET:
        for (auto& [id, w] : windows_) {
          if (w->state != ShowState::Hidden) draw(*w);
        }
        return false;
      // SDL_QUIT follows the close of the last window, which came as a CloseRequest; the
      // layer decides whether the program ends.
      default:
        return false;
    }
  }

  std::map<HostWindowId, std::unique_ptr<SdlWindow>> windows_;
  HostWindowId next_id_ = 1;
  Uint32 wake_type_ = SDL_USEREVENT;
  std::deque<Event> pending_;
  uint8_t buttons_ = 0;
  SDL_Cursor* cursors_[kCursors] = {};
  std::unique_ptr<sdl::Beeper> beeper_;
};

}  // namespace

std::unique_ptr<Host> make_sdl_host(std::string& why) {
  // The layer turns SIGTERM into SessionEnd itself (host_select.cpp); SDL's own handler
  // would turn it into an SDL_QUIT that looks like the last window closing.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // A desktop program, not a game: let the screen saver run and the compositor work.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // A click that activates a window also reaches it, as in Windows.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = SDL_GetError();
    return nullptr;
  }
  // With no display SDL settles for a driver that draws nowhere. Unless someone asked for
  // it by name (SDL_VIDEODRIVER), that is no screen for a user: the caller falls back to
  // the headless host.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) &&
      !(asked && *asked)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    why = std::string("SDL found only its ") + driver + " video driver";
    return nullptr;
  }
  return std::make_unique<SdlHost>();
}

}  // namespace win16::host
