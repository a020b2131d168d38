// KERNEL: start-up, module, time, strings and resources.
#pragma once

#include <cstdarg>

#include "win16/types.h"

// --- start-up and end ----------------------------------------------------------------
// Called by the entry point before WinMain: takes the program's path (argv[0]), chooses
// the host, creates the instance and tells whether another instance of the same program
// runs for this user (then *previous is non-zero).
void Win16Startup(const char* argv0, HINSTANCE* instance, HINSTANCE* previous);
// Called after WinMain returns; releases the instance lock and returns the exit code.
int Win16Shutdown(int code);

// --- module --------------------------------------------------------------------------
int GetModuleFileName(HINSTANCE instance, LPSTR buffer, int size);
DWORD GetTickCount(void);
DWORD GetCurrentTime(void);
// Gives the processor to other programs for a moment (a millisecond) without looking at
// the task's messages. A wait that polls the tick count calls it between reads so that it
// does not keep a core busy; on the test harness's virtual clock it returns at once.
void Yield(void);

// --- strings -------------------------------------------------------------------------
LPSTR AnsiUpper(LPSTR text);
LPSTR AnsiLower(LPSTR text);
UINT AnsiUpperBuff(LPSTR text, UINT length);
UINT AnsiLowerBuff(LPSTR text, UINT length);
int lstrlen(LPCSTR text);
LPSTR lstrcpy(LPSTR dest, LPCSTR src);
LPSTR lstrcat(LPSTR dest, LPCSTR src);
int lstrcmp(LPCSTR a, LPCSTR b);
int lstrcmpi(LPCSTR a, LPCSTR b);
// wsprintf formats at most 1024 characters, as in Windows; wvsprintf the same.
// "l" arguments are 32 bits wide (Windows semantics), so no printf format checking.
int wsprintf(LPSTR out, LPCSTR format, ...);
int wvsprintf(LPSTR out, LPCSTR format, va_list args);

// --- resources -----------------------------------------------------------------------
// Copies string `id` of the module into buffer, at most size - 1 characters and a NUL;
// returns the number of characters copied, 0 when there is no such string.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);

// --- global memory -------------------------------------------------------------------
// Blocks handed between a program and the layer by handle (the Print dialog's device
// mode and device names). A block lives until GlobalFree; its address stays the same
// while it lives, so GlobalLock only counts locks. GMEM_ZEROINIT clears it.
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
LPVOID GlobalLock(HGLOBAL memory);   // NULL for a handle that is not a live block
BOOL GlobalUnlock(HGLOBAL memory);   // TRUE while other locks remain
HGLOBAL GlobalFree(HGLOBAL memory);  // 0 when freed, the handle when it was not a block
DWORD GlobalSize(HGLOBAL memory);    // 0 for a handle that is not a live block
