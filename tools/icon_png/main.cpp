// icon_png <picture.xpm> <size> <out.png>: the program's icon picture as a PNG of the
// given size, for the desktop's icon theme.
//
// The picture is pixel art, so it is never smoothed as a photograph would be: it is
// enlarged by whole pixels to a common multiple of both sizes and then reduced by
// averaging equal blocks. 64 from 32 is a plain doubling; 16 averages each 2 x 2 block;
// 48 triples and then averages 2 x 2 blocks, so most pixels stay solid and only the
// edges between colours are mixed.
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <numeric>
#include <vector>

#include "rc_parse.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: icon_png <picture.xpm> <size> <out.png>\n");
    return 2;
  }
  rc::Picture pic;
  try {
    pic = rc::load_picture(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  int size = std::atoi(argv[2]);
  if (size < 1 || size > 1024 || pic.width != pic.height || pic.width < 1) {
    std::fprintf(stderr, "icon_png: a square picture and a size of 1 to 1024 are needed\n");
    return 1;
  }
  int g = std::gcd(size, pic.width);
  int up = size / g, down = pic.width / g;
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  unsigned char* data = cairo_image_surface_get_data(out);
  int stride = cairo_image_surface_get_stride(out);
  cairo_surface_flush(out);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // The block of down x down enlarged pixels behind this output pixel; an enlarged
      // pixel (ex, ey) is the source pixel (ex / up, ey / up).
      unsigned long sum[4] = {0, 0, 0, 0};
      for (int by = 0; by < down; ++by) {
        for (int bx = 0; bx < down; ++bx) {
          int sx = (x * down + bx) / up, sy = (y * down + by) / up;
          uint32_t p = pic.pixels[static_cast<size_t>(sy) * pic.width + sx];
          unsigned a = p >> 24;
          // Premultiplied, as cairo keeps pixels, so a transparent neighbour adds no colour.
          sum[0] += a;
          sum[1] += ((p >> 16) & 0xFF) * a / 255;
          sum[2] += ((p >> 8) & 0xFF) * a / 255;
          sum[3] += (p & 0xFF) * a / 255;
        }
      }
      unsigned n = static_cast<unsigned>(down * down);
      uint32_t v = (static_cast<uint32_t>((sum[0] + n / 2) / n) << 24) |
                   (static_cast<uint32_t>((sum[1] + n / 2) / n) << 16) |
                   (static_cast<uint32_t>((sum[2] + n / 2) / n) << 8) |
                   static_cast<uint32_t>((sum[3] + n / 2) / n);
      *reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride + 4 * x) = v;
    }
  }
  cairo_surface_mark_dirty(out);
  cairo_status_t st = cairo_surface_write_to_png(out, argv[3]);
  cairo_surface_destroy(out);
  if (st != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "icon_png: cannot write %s: %s\n", argv[3], cairo_status_to_string(st));
    return 1;
  }
  return 0;
}
