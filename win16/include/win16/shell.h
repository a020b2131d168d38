// SHELL's part of drag and drop, as in Windows 3.1: a window that calls DragAcceptFiles
// takes files dropped on it from the desktop's file manager.
//
// - DragAcceptFiles sets or clears WS_EX_ACCEPTFILES; the host then tells the desktop that
//   the window's top-level window takes drops (XdndAware on X11), and only while some
//   window in it accepts files.
// - A drop reaches the deepest window under the mouse that has WS_EX_ACCEPTFILES, or the
//   nearest of its parents that has it, as a posted WM_DROPFILES whose wParam is the drop
//   handle. A drop on a disabled window (a modal dialog is up), or where no window takes
//   files, is refused.
// - The receiver reads the drop with DragQueryFile and DragQueryPoint and frees it with
//   DragFinish, once. File names are full POSIX paths, in the bytes the file system uses.
#pragma once

#include "win16/types.h"

typedef HGLOBAL HDROP;

#define WM_DROPFILES 0x0233
#define WS_EX_ACCEPTFILES 0x00000010L

void DragAcceptFiles(HWND hwnd, BOOL accept);
// iFile 0xFFFF: the number of files. Otherwise the file's name is copied into buffer
// (at most size - 1 bytes and a zero) and its length returned; with no buffer, the
// length only, without the zero. 0 for a handle that is no drop or a file it does not
// hold.
UINT DragQueryFile(HDROP drop, UINT file, LPSTR buffer, UINT size);
// The mouse position of the drop in the client coordinates of the window it was
// posted to; TRUE when it lies in the client area.
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);
