// The one press-and-repeat behaviour of the controls that act while the mouse is held:
// push buttons, check boxes and radio buttons, the scroll bar's arrows and page areas,
// and the list box's own scroll bar and its dragged selection.
//
// A press takes the mouse (the capture), so that the control sees the release wherever
// it happens; the control tracks whether the mouse is on the part it pressed, and draws
// the part pushed only while it is. A part that repeats acts once at the press, again
// after the first delay and then at the repeat rate while it stays held: the delay keeps
// a single click a single step. The release (or a press another window ended, by taking
// the capture) stops the repeat and lets the mouse go.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include "win16.h"

namespace win16::user {

// The timer a held part repeats by, the same id in every control.
inline constexpr UINT kPressRepeatTimer = 0x5052;
// The first repeat comes after this long, the next ones at this interval.
inline constexpr UINT kFirstRepeatMs = 350;
inline constexpr UINT kRepeatMs = 50;

// The press begins: the control takes the mouse.
inline void press_capture(HWND hwnd) {
  SetCapture(hwnd);
}
// After the press's first action: a part that repeats waits the first delay.
inline void press_arm_repeat(HWND hwnd) {
  SetTimer(hwnd, kPressRepeatTimer, kFirstRepeatMs, nullptr);
}
// After a repeated action: the next one comes at the repeat rate.
inline void press_next_repeat(HWND hwnd) {
  SetTimer(hwnd, kPressRepeatTimer, kRepeatMs, nullptr);
}
inline void press_stop_repeat(HWND hwnd) {
  KillTimer(hwnd, kPressRepeatTimer);
}
// The press ends: no more repeats, and the mouse goes back to whatever is under it.
inline void press_release(HWND hwnd) {
  press_stop_repeat(hwnd);
  if (GetCapture() == hwnd) ReleaseCapture();
}
// Whether the mouse is on the held part; true when that changed, so the part is redrawn.
inline bool press_hover(bool& over, bool now) {
  if (over == now) return false;
  over = now;
  return true;
}

}  // namespace win16::user
