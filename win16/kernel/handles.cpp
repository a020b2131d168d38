#include "kernel/handles.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace win16 {
namespace {

// A slot's fields are atomics so that handle_get can read them without the lock: it
// is called for every file read, drawing call and message, far more often than handles
// come and go. Writers change slots under the lock and bump `version` before (to odd)
// and after (to even); a reader that sees the version change, or odd, reads again.
struct Slot {
  std::atomic<HandleKind> kind{HandleKind::None};
  std::atomic<void*> object{nullptr};
};

// Handles are handed out in increasing order and reused only after the counter wraps,
// so a stale handle rarely names a new object by accident. They run from 0x0100 to
// 0xFEFF: the values below are free for what Windows passes in a handle's place (a class
// brush given as a system colour index plus one), and those above for the layer's fixed
// handles (HWND_TOPMOST, the desktop window, the system cursors).
constexpr uint32_t kFirst = 0x0100, kLast = 0xFEFF;
struct Table {
  std::mutex lock;
  std::atomic<uint32_t> version{0};
  // All zero at first, so the table is made by the compiler, not at start-up: its
  // megabyte is memory the process touches only where handles are given out.
  Slot slots[65536];
  uint32_t next = 0;  // the next handle to try; 0 stands for kFirst
  uint32_t live = 0;
};

Table& table() {
  static constinit Table t;
  return t;
}

bool g_process_ending = false;

void end_of_process() {
  g_process_ending = true;
  run_task_end();
}

// The registered steps of the task's end. Never destroyed: the end of the process runs
// them after static objects may have gone.
struct TaskEnd {
  std::mutex lock;
  std::vector<std::pair<TaskEndLevel, void (*)()>> steps;
};

TaskEnd& task_end() {
  static TaskEnd* t = [] {
    // The table is made first, so that it is destroyed after the steps run at exit.
    table();
    auto* made = new TaskEnd;
    std::atexit(end_of_process);
    return made;
  }();
  return *t;
}

// Changes one slot; the caller holds the lock.
void set_slot(Table& t, uint32_t h, HandleKind kind, void* object) {
  t.version.fetch_add(1, std::memory_order_acq_rel);
  t.slots[h].kind.store(kind, std::memory_order_relaxed);
  t.slots[h].object.store(object, std::memory_order_relaxed);
  t.version.fetch_add(1, std::memory_order_release);
}

}  // namespace

std::vector<uint16_t> handles_of(HandleKind kind) {
  Table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  std::vector<uint16_t> out;
  for (uint32_t h = kFirst; h <= kLast; ++h)
    if (t.slots[h].kind == kind) out.push_back(static_cast<uint16_t>(h));
  return out;
}

bool process_ending() {
  return g_process_ending;
}

void at_task_end(TaskEndLevel level, void (*step)()) {
  TaskEnd& t = task_end();
  std::lock_guard<std::mutex> g(t.lock);
  for (const auto& s : t.steps)
    if (s.second == step) return;
  t.steps.emplace_back(level, step);
}

void run_task_end() {
  TaskEnd& t = task_end();
  std::vector<std::pair<TaskEndLevel, void (*)()>> steps;
  {
    std::lock_guard<std::mutex> g(t.lock);
    steps.swap(t.steps);
  }
  std::stable_sort(steps.begin(), steps.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& s : steps) s.second();
}

uint16_t handle_alloc(HandleKind kind, void* object) {
  Table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  if (t.live >= kLast - kFirst + 1) return 0;
  for (;;) {
    uint32_t h = std::max(t.next, kFirst);
    t.next = h >= kLast ? kFirst : h + 1;
    if (t.slots[h].kind.load(std::memory_order_relaxed) == HandleKind::None) {
      set_slot(t, h, kind, object);
      ++t.live;
      return static_cast<uint16_t>(h);
    }
  }
}

void handle_free(uint16_t handle) {
  Table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  if (handle == 0 || t.slots[handle].kind.load(std::memory_order_relaxed) == HandleKind::None)
    return;
  set_slot(t, handle, HandleKind::None, nullptr);
  --t.live;
}

void* handle_get(uint16_t handle, HandleKind kind) {
  if (handle == 0) return nullptr;
  Table& t = table();
  const Slot& s = t.slots[handle];
  for (;;) {
    uint32_t before = t.version.load(std::memory_order_acquire);
    if (before & 1) continue;
    HandleKind k = s.kind.load(std::memory_order_relaxed);
    void* object = s.object.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (t.version.load(std::memory_order_relaxed) == before) return k == kind ? object : nullptr;
  }
}

HandleKind handle_kind(uint16_t handle) {
  Table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  return t.slots[handle].kind.load(std::memory_order_relaxed);
}

}  // namespace win16
