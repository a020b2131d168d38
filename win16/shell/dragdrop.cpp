// SHELL's drag and drop functions (win16/shell.h). The drop handle is a global memory
// block that user/drop.cpp fills: a DropRecord followed by the file names.
#include <algorithm>
#include <cstring>

#include "user/drop.h"
#include "win16.h"

namespace {

using win16::user::DropRecord;

// The record of a live drop handle, with the size of its block; nullptr for any other
// handle. The caller unlocks.
const DropRecord* lock_drop(HDROP drop, DWORD& size) {
  size = GlobalSize(drop);
  if (size < sizeof(DropRecord)) return nullptr;
  auto* rec = static_cast<const DropRecord*>(GlobalLock(drop));
  if (rec && rec->magic != win16::user::kDropMagic) {
    GlobalUnlock(drop);
    return nullptr;
  }
  return rec;
}

}  // namespace

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  win16::user::set_accepts_files(hwnd, accept != FALSE);
}

UINT DragQueryFile(HDROP drop, UINT file, LPSTR buffer, UINT size) {
  DWORD bytes = 0;
  const DropRecord* rec = lock_drop(drop, bytes);
  if (!rec) return 0;
  UINT result = 0;
  if (file == 0xFFFF) {
    result = rec->count;
  } else if (file < rec->count) {
    const char* p = reinterpret_cast<const char*>(rec + 1);
    const char* end = reinterpret_cast<const char*>(rec) + bytes;
    for (UINT i = 0; i < file && p < end; ++i) p += strnlen(p, static_cast<size_t>(end - p)) + 1;
    if (p < end) {
      size_t n = strnlen(p, static_cast<size_t>(end - p));
      if (!buffer) {
        result = static_cast<UINT>(n);
      } else if (size > 0) {
        size_t copy = std::min(n, static_cast<size_t>(size - 1));
        memcpy(buffer, p, copy);
        buffer[copy] = 0;
        result = static_cast<UINT>(copy);
      }
    }
  }
  GlobalUnlock(drop);
  return result;
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
  DWORD bytes = 0;
  const DropRecord* rec = lock_drop(drop, bytes);
  if (!rec) return FALSE;
  if (point) *point = POINT{rec->x, rec->y};
  BOOL inside = rec->in_client ? TRUE : FALSE;
  GlobalUnlock(drop);
  return inside;
}

void DragFinish(HDROP drop) {
  DWORD bytes = 0;
  if (!lock_drop(drop, bytes)) return;  // not a drop: nothing of ours to free
  GlobalUnlock(drop);
  GlobalFree(drop);
}
