// What drawing changed on a window's surface since the host last showed it.
//
// Every drawing call of a window DC adds the rectangle it may have touched, cut to the
// DC's clip, in surface pixels. The rectangles are kept apart where they lie apart (the
// old and the new cursor cell, a field at the bottom), so that a present uploads a few
// small pieces instead of their bounding box; overlapping ones are merged, and past a
// handful the two whose union wastes least become one, so the list stays short and its
// rectangles never overlap.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <vector>

#include "win16.h"

namespace win16::gdi {

class Damage {
 public:
  static constexpr size_t kMaxRects = 8;

  // Adds a rectangle in surface pixels (right and bottom excluded); empty ones are ignored.
  void add(int left, int top, int right, int bottom);
  void add(const RECT& r) { add(r.left, r.top, r.right, r.bottom); }
  bool empty() const { return rects_.empty(); }
  const std::vector<RECT>& rects() const { return rects_; }
  void clear() { rects_.clear(); }

 private:
  std::vector<RECT> rects_;
};

}  // namespace win16::gdi
