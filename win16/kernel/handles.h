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
#include <vector>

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

// Every live handle of a kind, at the time of the call (for freeing what is left at the
// end of the task).
std::vector<uint16_t> handles_of(HandleKind kind);

// The end of the task, as Windows frees a task's resources when it ends: each module of
// the layer registers a step that frees what it made itself (the windows left, stock
// objects, loaded resources); run_task_end runs them from the top down (windows, USER,
// GDI, the kernel), once each per registration. Win16Shutdown runs them, and so does the
// end of the process for a process that never called it (tests). A step may touch only
// the handle table and objects that are never destroyed, since at the end of the process
// other static objects may be gone already. Objects the program made and did not delete
// are not freed: they show as leaks.
enum class TaskEndLevel : uint8_t { Windows = 0, User = 1, Gdi = 2, Kernel = 3 };
void at_task_end(TaskEndLevel level, void (*step)());
void run_task_end();
// True while the steps run at the end of the process (not from Win16Shutdown): a step
// that needs more than the table and undying objects does nothing then.
bool process_ending();

template <class T>
T* handle_as(uint16_t handle, HandleKind kind) {
  return static_cast<T*>(handle_get(handle, kind));
}

}  // namespace win16
