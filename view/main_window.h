// What the main window lends the parts of the program beneath it: the editor it was
// created with, the enabling of its commands, and the writing of the settings. The shell
// (app/) defines them; the record view, the searches and the dialogs call them through
// this header, so that no folder includes the shell above it.
#pragma once

#include "view/editor_state.h"
#include "win16.h"

extern EditorState* Editor;  // the EditorState of the main window, from its creation data

// Enables or grays the menu items and toolbar buttons by the rules of the command table
// (app/mainwnd.cpp), for a file open or not; EnableItem enables or disables one child
// window of the main window (a toolbar button) by its id.
void UpdateCommands(HWND hwnd, int16_t file_open);
void EnableItem(HWND hwnd, int16_t id, int16_t flag);

// Writes the editor's settings (window place, options) to the settings file at path.
int16_t WriteSettings(const char* path, EditorState* editor);
