#include "kernel/handles.h"

#include <algorithm>
#include <cstdlib>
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

}  // namespace

std::vector<uint16_t> handles_of(HandleKind kind) {
  Table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  std::vector<uint16_t> out;
  for (uint32_t h = kFirst; h <= kLast; ++h)
    if (t.slots[h].kind == kind) out.push_back(static_cast<uint16_t>(h));
  return out;
}

bool process_ending() { return g_process_ending; }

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
