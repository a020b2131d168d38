// The caret: the one blinking text cursor of the task.
//
// The caret is drawn by inverting its rectangle in the owner window's pixels, so drawing
// it a second time takes it away again; `shown` says whether it is on the screen now.
// As in Windows, it is created hidden, HideCaret and ShowCaret nest (a hide count, and
// the caret shows only at count 0), and moving it while it shows takes it away from the
// old place and draws it at the new one at once, restarting the blink so that the user
// sees where it went. A window that paints where the caret stands hides it first and
// shows it after, since its painting would otherwise leave half an inversion behind.
//
// The blink is a timer of the owner window with a timer procedure, every 500 ms, as the
// Windows 3.1 default blink rate. It keeps one timer id, so restarting it after every move
// only sets the timer again, and it goes with the window.
#include "user/user_internal.h"
#include "user/user_state.h"

namespace win16::user {
namespace {

constexpr UINT kBlinkMs = 500;
constexpr UINT kBlinkTimer = 0xCA7E;  // an id of the owner's that no control of the layer uses

using Caret = CaretState;

Caret& caret() {
  return task().caret;
}

void invert(const Caret& c) {
  if (!IsWindowVisible(c.owner)) return;
  HDC dc = GetDC(c.owner);
  if (!dc) return;
  PatBlt(dc, c.x, c.y, c.width, c.height, DSTINVERT);
  ReleaseDC(c.owner, dc);
}

// Takes the caret off the screen when it shows there.
void take_off(Caret& c) {
  if (!c.shown) return;
  if (IsWindow(c.owner)) invert(c);
  c.shown = false;
}

void put_on(Caret& c) {
  if (c.shown || c.hide_count > 0 || !IsWindow(c.owner) || !IsWindowVisible(c.owner)) return;
  invert(c);
  c.shown = true;
}

void CALLBACK blink(HWND, UINT, UINT, DWORD) {
  Caret& c = caret();
  if (!IsWindow(c.owner)) {
    DestroyCaret();
    return;
  }
  if (c.shown)
    take_off(c);
  else
    put_on(c);
}

void restart_blink(Caret& c) {
  // The timer procedure travels as a FARPROC, as in Windows; void (*)() is the neutral
  // function type between the two.
  SetTimer(c.owner, kBlinkTimer, kBlinkMs,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(blink)));
  c.blinking = true;
}

bool owns(const Caret& c, HWND hwnd) {
  return c.owner && (hwnd == 0 || hwnd == c.owner);
}

}  // namespace
}  // namespace win16::user

using namespace win16::user;

void CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
  if (!IsWindow(hwnd)) return;
  DestroyCaret();
  Caret& c = caret();
  c.owner = hwnd;
  // A width or height of 0 means the system's border thickness, as in Windows.
  c.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
  c.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
  c.x = c.y = 0;
  c.hide_count = 1;
  c.shown = false;
  restart_blink(c);
}

void DestroyCaret(void) {
  Caret& c = caret();
  take_off(c);
  if (c.blinking && IsWindow(c.owner)) KillTimer(c.owner, kBlinkTimer);
  c = Caret{};
}

void ShowCaret(HWND hwnd) {
  Caret& c = caret();
  if (!owns(c, hwnd) || c.hide_count == 0) return;
  if (--c.hide_count == 0) {
    put_on(c);
    restart_blink(c);
  }
}

void HideCaret(HWND hwnd) {
  Caret& c = caret();
  if (!owns(c, hwnd)) return;
  ++c.hide_count;
  take_off(c);
}

void SetCaretPos(int x, int y) {
  Caret& c = caret();
  if (!c.owner) return;
  if (c.x == x && c.y == y) return;
  bool was_shown = c.shown;
  take_off(c);
  c.x = x;
  c.y = y;
  if (was_shown || c.hide_count == 0) {
    put_on(c);
    restart_blink(c);
  }
}

void GetCaretPos(LPPOINT point) {
  if (!point) return;
  const Caret& c = caret();
  point->x = static_cast<int16_t>(c.x);
  point->y = static_cast<int16_t>(c.y);
}
