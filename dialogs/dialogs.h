// The Options and Goto Record dialogs, which the main window's commands open.
#pragma once

#include "view/editor_state.h"
#include "win16.h"

int16_t OptionsDialog(HWND hwnd, EditorState* editor, const char* settings_path);
int16_t GotoDialog(HINSTANCE instance, HWND owner, FileState* doc);
extern int16_t GotoInHex;  // the Goto Record dialog's base: 1 hexadecimal, 0 decimal
