// The headless host's screen: the desktop, the window frames it draws in place of a window
// manager, and PNG files of windows or of the whole screen.
#include <cairo.h>

#include <algorithm>

#include "win16/headless.h"

namespace win16::host {
namespace {

// Windows 3.1's default colours.
constexpr uint32_t kDesktop = 0x008080;        // teal
constexpr uint32_t kActiveCaption = 0x000080;  // dark blue
constexpr uint32_t kInactiveCaption = 0xC0C0C0;
constexpr uint32_t kFrame = 0xC0C0C0;
constexpr uint32_t kWindow = 0xFFFFFF;  // a window not yet presented
constexpr int kCaptionHeight = 20;      // includes the line under the bar

void set_colour(cairo_t* cr, uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                       (rgb & 0xFF) / 255.0);
}

void fill(cairo_t* cr, int x, int y, int w, int h, uint32_t rgb) {
  if (w <= 0 || h <= 0) return;
  cairo_rectangle(cr, x, y, w, h);
  set_colour(cr, rgb);
  cairo_fill(cr);
}

// Border and caption of a window with a frame. The caption bar fills the last
// kCaptionHeight rows above the inner area (less when the frame leaves less room), its
// bottom row a black line, as the Windows 3.1 caption includes the border under it.
void draw_frame(cairo_t* cr, const WindowDesc& d, const std::string& title, bool active) {
  fill(cr, d.x, d.y, d.width, d.height, kFrame);
  if (d.width >= 2 && d.height >= 2) {
    cairo_rectangle(cr, d.x + 0.5, d.y + 0.5, d.width - 1, d.height - 1);
    cairo_set_line_width(cr, 1);
    set_colour(cr, 0);
    cairo_stroke(cr);
  }
  int line = d.inner_y - 1;
  int top = std::max(1, d.inner_y - kCaptionHeight);
  if (line <= top || d.inner_width <= 0) return;
  int left = d.x + d.inner_x;
  fill(cr, left, d.y + top, d.inner_width, line - top, active ? kActiveCaption : kInactiveCaption);
  fill(cr, left, d.y + line, d.inner_width, 1, 0);
  if (title.empty()) return;
  cairo_save(cr);
  cairo_rectangle(cr, left, d.y + top, d.inner_width, line - top);
  cairo_clip(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 12);
  cairo_text_extents_t text;
  cairo_text_extents(cr, title.c_str(), &text);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  // Centred, as Windows 3.1 centres caption titles.
  double x = left + (d.inner_width - text.x_advance) / 2;
  double y = d.y + top + (line - top - (font.ascent + font.descent)) / 2 + font.ascent;
  cairo_move_to(cr, x, y);
  set_colour(cr, active ? 0xFFFFFF : 0);
  cairo_show_text(cr, title.c_str());
  cairo_restore(cr);
}

// Wraps an image's pixels (not copied) as a cairo surface.
cairo_surface_t* surface_of(HeadlessImage& image, cairo_format_t format) {
  return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.pixels.data()),
                                             format, image.width, image.height, image.width * 4);
}

}  // namespace

HeadlessImage HeadlessHost::compose_locked() {
  // The desktop and the frames are drawn in the layer's pixels, scaled; the windows'
  // images already have the screen's resolution and go on pixel for pixel.
  const int s = scale_;
  cairo_surface_t* screen =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, screen_width_ * s, screen_height_ * s);
  cairo_t* cr = cairo_create(screen);
  cairo_scale(cr, s, s);
  set_colour(cr, kDesktop);
  cairo_paint(cr);
  for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
    Win* w = find(*it);
    // Minimized windows would be icons on the desktop; the layer never asks for them here.
    if (!w || w->info.state != ShowState::Normal) continue;
    const WindowDesc& d = w->info.desc;
    if (d.frame == Frame::Caption) draw_frame(cr, d, w->info.title, w->info.id == active_);
    cairo_save(cr);
    cairo_rectangle(cr, d.x + d.inner_x, d.y + d.inner_y, d.inner_width, d.inner_height);
    cairo_clip(cr);
    set_colour(cr, kWindow);
    cairo_paint(cr);
    if (!w->image.empty()) {
      cairo_surface_t* image = surface_of(w->image, CAIRO_FORMAT_ARGB32);
      cairo_save(cr);
      cairo_identity_matrix(cr);
      cairo_set_source_surface(cr, image, (d.x + d.inner_x) * s, (d.y + d.inner_y) * s);
      cairo_paint(cr);
      cairo_restore(cr);
      cairo_surface_destroy(image);
    }
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(screen);

  HeadlessImage out;
  out.width = screen_width_ * s;
  out.height = screen_height_ * s;
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  const unsigned char* data = cairo_image_surface_get_data(screen);
  int stride = cairo_image_surface_get_stride(screen);
  for (int y = 0; y < out.height; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < out.width; ++x)
      out.pixels[static_cast<size_t>(y) * out.width + x] = row[x] | 0xFF000000u;
  }
  cairo_surface_destroy(screen);
  return out;
}

HeadlessImage HeadlessHost::pixels(HostWindowId id) {
  std::lock_guard lock(mutex_);
  if (id == 0) return compose_locked();
  Win* w = find(id);
  return w ? w->image : HeadlessImage{};
}

bool HeadlessHost::write_png(HostWindowId id, const std::string& path) {
  HeadlessImage image = pixels(id);
  if (image.empty()) return false;
  cairo_surface_t* surface = surface_of(image, id == 0 ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32);
  cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
  return status == CAIRO_STATUS_SUCCESS;
}

}  // namespace win16::host
