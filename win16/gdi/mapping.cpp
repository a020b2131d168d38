// Mapping modes: the window and viewport of a device context and the conversions between
// logical and device units.
//
// The metric and English modes measure in the device's logical inch (LOGPIXELSX/Y):
// on the screen 100 MM_LOENGLISH units are 96 pixels, on a 300-dpi printer 300 dots.
// Windows 3.1 took the display's physical size instead, which makes a logical inch on the
// screen come out at a different number of pixels than LOGPIXELSY says; one inch for one
// inch keeps screen and printer output alike.
#include <algorithm>
#include <cstdlib>

#include "gdi/records.h"

namespace win16::gdi {
namespace {

void isotropic_fix(DcState& s) {
  // Keeps one unit as long in x as in y by shrinking the viewport extent of the larger
  // scale; the signs (directions of the axes) stay.
  long sx = std::labs(static_cast<long>(s.viewport_ext_x) * s.window_ext_y);
  long sy = std::labs(static_cast<long>(s.viewport_ext_y) * s.window_ext_x);
  if (sx > sy) {
    int v = MulDiv(std::abs(s.viewport_ext_y), std::abs(s.window_ext_x), std::abs(s.window_ext_y));
    s.viewport_ext_x = s.viewport_ext_x < 0 ? -v : v;
  } else if (sy > sx) {
    int v = MulDiv(std::abs(s.viewport_ext_x), std::abs(s.window_ext_y), std::abs(s.window_ext_x));
    s.viewport_ext_y = s.viewport_ext_y < 0 ? -v : v;
  }
}

void mapping_changed(DC& dc) {
  dc.font_dirty = true;
}

DWORD pack(int x, int y) {
  return static_cast<DWORD>(MAKELONG(x, y));
}

}  // namespace

int map_x(const DC& dc, int x) {
  const DcState& s = dc.st;
  if (s.map_mode == MM_TEXT) return x - s.window_org_x + s.viewport_org_x;
  return MulDiv(x - s.window_org_x, s.viewport_ext_x, s.window_ext_x) + s.viewport_org_x;
}

int map_y(const DC& dc, int y) {
  const DcState& s = dc.st;
  if (s.map_mode == MM_TEXT) return y - s.window_org_y + s.viewport_org_y;
  return MulDiv(y - s.window_org_y, s.viewport_ext_y, s.window_ext_y) + s.viewport_org_y;
}

int unmap_x(const DC& dc, int x) {
  const DcState& s = dc.st;
  if (s.map_mode == MM_TEXT) return x - s.viewport_org_x + s.window_org_x;
  return MulDiv(x - s.viewport_org_x, s.window_ext_x, s.viewport_ext_x) + s.window_org_x;
}

int unmap_y(const DC& dc, int y) {
  const DcState& s = dc.st;
  if (s.map_mode == MM_TEXT) return y - s.viewport_org_y + s.window_org_y;
  return MulDiv(y - s.viewport_org_y, s.window_ext_y, s.viewport_ext_y) + s.window_org_y;
}

int scale_len_x(const DC& dc, int len) {
  const DcState& s = dc.st;
  return std::abs(MulDiv(len, s.viewport_ext_x, s.window_ext_x));
}

int scale_len_y(const DC& dc, int len) {
  const DcState& s = dc.st;
  return std::abs(MulDiv(len, s.viewport_ext_y, s.window_ext_y));
}

int unscale_len_x(const DC& dc, int len) {
  const DcState& s = dc.st;
  return std::abs(MulDiv(len, s.window_ext_x, s.viewport_ext_x));
}

int unscale_len_y(const DC& dc, int len) {
  const DcState& s = dc.st;
  // A length in MM_TEXT (one unit for one unit) needs no division.
  if (s.window_ext_y == s.viewport_ext_y && s.viewport_ext_y != 0) return std::abs(len);
  return std::abs(MulDiv(len, s.window_ext_y, s.viewport_ext_y));
}

RECT map_rect(const DC& dc, const RECT& r) {
  const DcState& s = dc.st;
  int l, rr, t, b;
  if (s.map_mode == MM_TEXT) {
    int dx = s.viewport_org_x - s.window_org_x, dy = s.viewport_org_y - s.window_org_y;
    l = r.left + dx, rr = r.right + dx, t = r.top + dy, b = r.bottom + dy;
  } else {
    l = map_x(dc, r.left), rr = map_x(dc, r.right);
    t = map_y(dc, r.top), b = map_y(dc, r.bottom);
  }
  auto c = [](int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); };
  return RECT{c(std::min(l, rr)), c(std::min(t, b)), c(std::max(l, rr)), c(std::max(t, b))};
}

}  // namespace win16::gdi

using namespace win16;
using namespace win16::gdi;

int SetMapMode(HDC h, int mode) {
  DC* dc = dc_of(h);
  if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  DcState& s = dc->st;
  int old = s.map_mode;
  int dx = dc->device.dpi_x, dy = dc->device.dpi_y;
  auto set = [&](int units_per_inch) {
    s.window_ext_x = s.window_ext_y = units_per_inch;
    s.viewport_ext_x = dx;
    s.viewport_ext_y = -dy;
  };
  switch (mode) {
    case MM_TEXT:
      s.window_ext_x = s.window_ext_y = s.viewport_ext_x = s.viewport_ext_y = 1;
      break;
    case MM_LOMETRIC:
      set(254);
      break;
    case MM_HIMETRIC:
      set(2540);
      break;
    case MM_LOENGLISH:
      set(100);
      break;
    case MM_HIENGLISH:
      set(1000);
      break;
    case MM_TWIPS:
      set(1440);
      break;
    case MM_ISOTROPIC:
      // Starts from the extents of MM_LOMETRIC, as in Windows.
      set(254);
      break;
    case MM_ANISOTROPIC:
      // Keeps the extents of the mode before it.
      break;
  }
  s.map_mode = mode;
  mapping_changed(*dc);
  return old;
}

int GetMapMode(HDC h) {
  DC* dc = dc_of(h);
  return dc ? dc->st.map_mode : 0;
}

DWORD SetWindowOrg(HDC h, int x, int y) {
  POINT old{};
  SetWindowOrgEx(h, x, y, &old);
  return pack(old.x, old.y);
}

BOOL SetWindowOrgEx(HDC h, int x, int y, LPPOINT old) {
  DC* dc = dc_of(h);
  if (!dc) return FALSE;
  if (old)
    *old =
        POINT{static_cast<int16_t>(dc->st.window_org_x), static_cast<int16_t>(dc->st.window_org_y)};
  dc->st.window_org_x = x;
  dc->st.window_org_y = y;
  return TRUE;
}

DWORD GetWindowOrg(HDC h) {
  DC* dc = dc_of(h);
  return dc ? pack(dc->st.window_org_x, dc->st.window_org_y) : 0;
}

DWORD SetViewportOrg(HDC h, int x, int y) {
  POINT old{};
  SetViewportOrgEx(h, x, y, &old);
  return pack(old.x, old.y);
}

BOOL SetViewportOrgEx(HDC h, int x, int y, LPPOINT old) {
  DC* dc = dc_of(h);
  if (!dc) return FALSE;
  if (old)
    *old = POINT{static_cast<int16_t>(dc->st.viewport_org_x),
                 static_cast<int16_t>(dc->st.viewport_org_y)};
  dc->st.viewport_org_x = x;
  dc->st.viewport_org_y = y;
  return TRUE;
}

DWORD GetViewportOrg(HDC h) {
  DC* dc = dc_of(h);
  return dc ? pack(dc->st.viewport_org_x, dc->st.viewport_org_y) : 0;
}

DWORD OffsetWindowOrg(HDC h, int dx, int dy) {
  DC* dc = dc_of(h);
  if (!dc) return 0;
  DWORD old = pack(dc->st.window_org_x, dc->st.window_org_y);
  dc->st.window_org_x += dx;
  dc->st.window_org_y += dy;
  return old;
}

DWORD OffsetViewportOrg(HDC h, int dx, int dy) {
  DC* dc = dc_of(h);
  if (!dc) return 0;
  DWORD old = pack(dc->st.viewport_org_x, dc->st.viewport_org_y);
  dc->st.viewport_org_x += dx;
  dc->st.viewport_org_y += dy;
  return old;
}

// The extents are fixed in every mode but the two scalable ones; there the call is
// ignored, as in Windows.
BOOL SetWindowExtEx(HDC h, int x, int y, LPSIZE old) {
  DC* dc = dc_of(h);
  if (!dc) return FALSE;
  DcState& s = dc->st;
  if (old) *old = SIZE{static_cast<int16_t>(s.window_ext_x), static_cast<int16_t>(s.window_ext_y)};
  if (s.map_mode != MM_ISOTROPIC && s.map_mode != MM_ANISOTROPIC) return TRUE;
  if (x == 0 || y == 0) return FALSE;
  s.window_ext_x = x;
  s.window_ext_y = y;
  if (s.map_mode == MM_ISOTROPIC) isotropic_fix(s);
  mapping_changed(*dc);
  return TRUE;
}

BOOL SetViewportExtEx(HDC h, int x, int y, LPSIZE old) {
  DC* dc = dc_of(h);
  if (!dc) return FALSE;
  DcState& s = dc->st;
  if (old)
    *old = SIZE{static_cast<int16_t>(s.viewport_ext_x), static_cast<int16_t>(s.viewport_ext_y)};
  if (s.map_mode != MM_ISOTROPIC && s.map_mode != MM_ANISOTROPIC) return TRUE;
  if (x == 0 || y == 0) return FALSE;
  s.viewport_ext_x = x;
  s.viewport_ext_y = y;
  if (s.map_mode == MM_ISOTROPIC) isotropic_fix(s);
  mapping_changed(*dc);
  return TRUE;
}

DWORD SetWindowExt(HDC h, int x, int y) {
  SIZE old{};
  SetWindowExtEx(h, x, y, &old);
  return pack(old.cx, old.cy);
}

DWORD SetViewportExt(HDC h, int x, int y) {
  SIZE old{};
  SetViewportExtEx(h, x, y, &old);
  return pack(old.cx, old.cy);
}

DWORD GetWindowExt(HDC h) {
  DC* dc = dc_of(h);
  return dc ? pack(dc->st.window_ext_x, dc->st.window_ext_y) : 0;
}

DWORD GetViewportExt(HDC h) {
  DC* dc = dc_of(h);
  return dc ? pack(dc->st.viewport_ext_x, dc->st.viewport_ext_y) : 0;
}

BOOL DPtoLP(HDC h, LPPOINT points, int count) {
  DC* dc = dc_of(h);
  if (!dc || (!points && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) {
    points[i].x = static_cast<int16_t>(unmap_x(*dc, points[i].x));
    points[i].y = static_cast<int16_t>(unmap_y(*dc, points[i].y));
  }
  return TRUE;
}

BOOL LPtoDP(HDC h, LPPOINT points, int count) {
  DC* dc = dc_of(h);
  if (!dc || (!points && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) {
    points[i].x = static_cast<int16_t>(map_x(*dc, points[i].x));
    points[i].y = static_cast<int16_t>(map_y(*dc, points[i].y));
  }
  return TRUE;
}

// The one a * b / c of the layer: rounds half away from zero, and gives -1 for c = 0.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  long long p = static_cast<long long>(a) * b;
  long long d = c;
  if (d < 0) p = -p, d = -d;
  long long q = p >= 0 ? (p + d / 2) / d : -((-p + d / 2) / d);
  return static_cast<int>(q);
}
