// Files dropped on a window from the desktop (see win16/shell.h): the record a drop
// handle holds, made here from the host's drop and read by SHELL's Drag functions.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <cstdint>

#include "win16.h"
#include "win16/host.h"

namespace win16::user {

// The start of a drop handle's memory; the names follow, each ended by a zero byte.
struct DropRecord {
  uint32_t magic;  // kDropMagic: the block is a drop
  uint16_t count;  // files
  int16_t x, y;    // the mouse, client coordinates of the receiving window
  uint16_t in_client;
};
constexpr uint32_t kDropMagic = 0x50524F44;  // "DROP"

// Sets or clears WS_EX_ACCEPTFILES and tells the host whether the window's top-level
// window takes drops now.
void set_accepts_files(HWND hwnd, bool accept);

// A drop that the host reports: posted to the window that takes it (true), or refused.
bool drop_event(const host::Event& ev);
// Whether a drop at the point of the host's event would be taken now.
bool drop_wanted(const host::Event& ev);

}  // namespace win16::user
