// The splash box: the program's picture, centred on the screen, without caption or
// border, always on top. It shows for a second at start-up and again as the About box.
#include "wapi/wapi.h"

static HWND SplashWindow;
// Set by InitSplash until the box is destroyed; meanwhile a key or click does not close it.
static int16_t SplashStartup;
static uint16_t SplashPicture;
static SIZE SplashSize;
static RECT SplashRect;

// WapiState must already hold the instance, the grey brush and the desktop rectangle, which the
// class and ShowSplash use.
int16_t InitSplash(HINSTANCE instance, uint16_t picture) {
  RECT size;
  WNDCLASS wc = {};
  SplashPicture = picture;
  if (!pic_size(picture, &size)) return 0;
  SplashSize.cx = RectWidth(&size);
  SplashSize.cy = RectHeight(&size);
  wc.style = 0;
  wc.lpfnWndProc = SplashWndProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIcon(instance, MAKEINTRESOURCE(ICON_MAIN));
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = WapiState.GreyBrush;
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = MAKEINTRESOURCE(SPLASH_CLASS);
  if (!RegisterClass(&wc)) return ErrorBoxID(ERR_SPLASHCLASS);
  SplashWindow = 0;
  SplashStartup = 1;
  return ShowSplash();
}

int16_t ShowSplash(void) {
  RECT& d = WapiState.DesktopRect;
  int x = static_cast<uint16_t>(RectWidth(&d) - SplashSize.cx) / 2;
  int y = static_cast<uint16_t>(RectHeight(&d) - SplashSize.cy) / 2;
  if (SplashWindow) {
    ShowWindow(SplashWindow, SW_SHOWNORMAL);
    SetFocus(SplashWindow);
    return 1;
  }
  SplashWindow =
      CreateWindowEx(WS_EX_TOPMOST, MAKEINTRESOURCE(SPLASH_CLASS), "Splash", WS_POPUP | WS_VISIBLE,
                     x, y, SplashSize.cx, SplashSize.cy, 0, 0, WapiState.Instance, nullptr);
  if (!SplashWindow) return ErrorBoxID(ERR_SPLASHBOX);
  ShowWindow(SplashWindow, SW_SHOWNORMAL);
  // Paints at once, without waiting for the message loop to deliver the paint message.
  UpdateWindow(SplashWindow);
  return 1;
}

int16_t CloseSplash(void) {
  if (SplashWindow) DestroySplash();
  return 1;
}

void DestroySplash(void) {
  HWND window = SplashWindow;
  // The handle is cleared before the window goes, so a call arriving during the destruction finds
  // nothing left to destroy.
  SplashWindow = 0;
  SplashStartup = 0;
  if (window) DestroyWindow(window);
}

void PaintSplash(HWND hwnd) {
  PAINTSTRUCT ps;
  BeginPaint(hwnd, &ps);
  draw_picture(ps.hdc, SplashPicture, &SplashRect);
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK SplashWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      // This message arrives inside CreateWindowEx, before SplashWindow is set, so the passed
      // handle is used; the rectangle is then ready for the first paint.
      GetClientRect(hwnd, &SplashRect);
      return 0;
    case WM_PAINT:
      PaintSplash(hwnd);
      return 0;
    case WM_CTLCOLOR:
      return CtlColor(hwnd, static_cast<HDC>(wp), HIWORD(lp));
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
      if (!SplashStartup) DestroySplash();
      return 0;
    case WM_CLOSE:
      // The default handling would destroy the window but leave SplashWindow set, and ShowSplash
      // would then try to show a dead window instead of creating one.
      DestroySplash();
      return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}
