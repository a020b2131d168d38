// Global memory blocks: heap blocks behind 16-bit handles of the layer's table.
//
// Windows 3.1 moves unlocked blocks about; here a block never moves, so a pointer from
// GlobalLock stays good until GlobalFree. The lock count is kept only so that
// GlobalUnlock answers as Windows does.
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "kernel/handles.h"
#include "win16.h"

namespace win16 {
namespace {

struct GlobalBlock {
  void* data = nullptr;
  DWORD size = 0;
  unsigned locks = 0;
};

std::mutex& lock() {
  static std::mutex m;
  return m;
}

}  // namespace
}  // namespace win16

using namespace win16;

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
  // A block of 0 bytes is refused, as a discarded block would be; callers ask for sizes.
  if (bytes == 0) return 0;
  void* data = (flags & GMEM_ZEROINIT) ? std::calloc(1, bytes) : std::malloc(bytes);
  if (!data) return 0;
  auto* b = new GlobalBlock{data, bytes, 0};
  std::lock_guard<std::mutex> g(lock());
  HGLOBAL h = handle_alloc(HandleKind::Global, b);
  if (!h) {
    std::free(data);
    delete b;
  }
  return h;
}

LPVOID GlobalLock(HGLOBAL memory) {
  std::lock_guard<std::mutex> g(lock());
  auto* b = handle_as<GlobalBlock>(memory, HandleKind::Global);
  if (!b) return nullptr;
  ++b->locks;
  return b->data;
}

BOOL GlobalUnlock(HGLOBAL memory) {
  std::lock_guard<std::mutex> g(lock());
  auto* b = handle_as<GlobalBlock>(memory, HandleKind::Global);
  if (!b || b->locks == 0) return FALSE;
  return --b->locks > 0;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
  std::lock_guard<std::mutex> g(lock());
  auto* b = handle_as<GlobalBlock>(memory, HandleKind::Global);
  if (!b) return memory;
  handle_free(memory);
  std::free(b->data);
  delete b;
  return 0;
}

DWORD GlobalSize(HGLOBAL memory) {
  std::lock_guard<std::mutex> g(lock());
  auto* b = handle_as<GlobalBlock>(memory, HandleKind::Global);
  return b ? b->size : 0;
}
