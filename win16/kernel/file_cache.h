// What USER tells the file functions' read cache: that the task is about to wait for
// input. Other programs may change a file while the task waits, so the next read of each
// open file checks the file again instead of running on through its cached window.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

namespace win16::files {

// Counts the times the task waited for input; USER calls it before it blocks.
void note_task_wait();

}  // namespace win16::files
