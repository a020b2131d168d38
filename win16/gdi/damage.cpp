// The changed parts of a window surface (see damage.h).
#include "gdi/damage.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace win16::gdi {
namespace {

long long area(const RECT& r) {
  return static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
}

RECT bounding(const RECT& a, const RECT& b) {
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

bool overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool contains(const RECT& outer, const RECT& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

int16_t clamp16(int v) {
  return static_cast<int16_t>(std::clamp(v, static_cast<int>(std::numeric_limits<int16_t>::min()),
                                         static_cast<int>(std::numeric_limits<int16_t>::max())));
}

}  // namespace

void Damage::add(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return;
  RECT r{clamp16(left), clamp16(top), clamp16(right), clamp16(bottom)};
  for (const RECT& e : rects_)
    if (contains(e, r)) return;
  // Whatever r overlaps becomes part of it; the grown rectangle may reach others, so the
  // search starts again until it meets none.
  for (bool grew = true; grew;) {
    grew = false;
    for (size_t i = 0; i < rects_.size(); ++i) {
      if (overlap(rects_[i], r)) {
        r = bounding(r, rects_[i]);
        rects_.erase(rects_.begin() + static_cast<long>(i));
        grew = true;
        break;
      }
    }
  }
  rects_.push_back(r);
  if (rects_.size() <= kMaxRects) return;
  // Too many pieces: join the pair whose bounding box adds the least area, and add it
  // again so that it merges with whatever it now overlaps.
  size_t best_i = 0, best_j = 1;
  long long best = std::numeric_limits<long long>::max();
  for (size_t i = 0; i < rects_.size(); ++i) {
    for (size_t j = i + 1; j < rects_.size(); ++j) {
      long long waste = area(bounding(rects_[i], rects_[j])) - area(rects_[i]) - area(rects_[j]);
      if (waste < best) best = waste, best_i = i, best_j = j;
    }
  }
  RECT joined = bounding(rects_[best_i], rects_[best_j]);
  rects_.erase(rects_.begin() + static_cast<long>(best_j));
  rects_.erase(rects_.begin() + static_cast<long>(best_i));
  add(joined);
}

}  // namespace win16::gdi
