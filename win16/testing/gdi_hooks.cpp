// Test hooks of GDI (win16/testing.h): the trace of drawn texts, which GDI's text
// observer feeds while it is on.
#include <mutex>

#include "gdi/text.h"
#include "win16/testing.h"

namespace win16::testing {
namespace {

struct Trace {
  std::mutex lock;
  bool on = false;
  std::vector<TextTrace> entries;
};

Trace& trace() {
  static Trace t;
  return t;
}

// Called by GDI on the program's thread for every drawn text.
void record(HWND owner, int x, int y, std::string_view text) {
  Trace& t = trace();
  std::lock_guard<std::mutex> g(t.lock);
  if (t.on) t.entries.push_back(TextTrace{owner, x, y, std::string(text)});
}

}  // namespace

void trace_enable(bool on) {
  Trace& t = trace();
  {
    std::lock_guard<std::mutex> g(t.lock);
    t.on = on;
    if (!on) t.entries.clear();
  }
  gdi::text_observer.store(on ? record : nullptr, std::memory_order_release);
}

std::vector<TextTrace> trace_take() {
  Trace& t = trace();
  std::lock_guard<std::mutex> g(t.lock);
  std::vector<TextTrace> out;
  out.swap(t.entries);
  return out;
}

}  // namespace win16::testing
