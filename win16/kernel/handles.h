// The layer's handle table.
//
// Every object the program holds a handle to (window, device context, pen, brush, font,
// bitmap, menu, accelerator table, icon, cursor, instance, file) is an entry in one table
// of 16-bit handles. The kind is stored with the object, so a handle of one kind passed
// where another is expected is refused instead of being misread.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <cstdint>

namespace win16 {

enum class HandleKind : uint8_t {
  None = 0,
  Window,
  DC,
  Pen,
  Brush,
  Font,
  Bitmap,
  Region,
  Menu,
  Accel,
  Icon,
  Cursor,
  Instance,
  File,
  Global,
};

// Returns 0 when the table is full. Handles lie between 0x0100 and 0xFEFF.
uint16_t handle_alloc(HandleKind kind, void* object);
void handle_free(uint16_t handle);
// The object of the handle when it is live and of the given kind, else nullptr.
void* handle_get(uint16_t handle, HandleKind kind);
HandleKind handle_kind(uint16_t handle);

template <class T>
T* handle_as(uint16_t handle, HandleKind kind) {
  return static_cast<T*>(handle_get(handle, kind));
}

}  // namespace win16
