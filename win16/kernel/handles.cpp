#include "kernel/handles.h"

#include <mutex>
#include <vector>

namespace win16 {
namespace {

struct Slot {
  HandleKind kind = HandleKind::None;
  void* object = nullptr;
};

// Handles are handed out in increasing order and reused only after the counter wraps,
// so a stale handle rarely names a new object by accident. They run from 0x0100 to
// 0xFEFF: the values below are free for what Windows passes in a handle's place (a class
// brush given as a system colour index plus one), and those above for the layer's fixed
// handles (HWND_TOPMOST, the desktop window, the system cursors).
constexpr uint32_t kFirst = 0x0100, kLast = 0xFEFF;
struct Table {
  std::mutex lock;
  std::vector<Slot> slots = std::vector<Slot>(65536);
  uint32_t next = kFirst;
  uint32_t live = 0;
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

uint16_t handle_alloc(HandleKind kind, void* object) {
  Table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  if (t.live >= kLast - kFirst + 1) return 0;
  for (;;) {
    uint32_t h = t.next;
    t.next = t.next >= kLast ? kFirst : t.next + 1;
    if (t.slots[h].kind == HandleKind::None) {
      t.slots[h] = Slot{kind, object};
      ++t.live;
      return static_cast<uint16_t>(h);
    }
  }
}

void handle_free(uint16_t handle) {
  Table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  if (handle == 0 || t.slots[handle].kind == HandleKind::None) return;
  t.slots[handle] = Slot{};
  --t.live;
}

void* handle_get(uint16_t handle, HandleKind kind) {
  Table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  const Slot& s = t.slots[handle];
  return (handle != 0 && s.kind == kind) ? s.object : nullptr;
}

HandleKind handle_kind(uint16_t handle) {
  Table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  return t.slots[handle].kind;
}

}  // namespace win16
