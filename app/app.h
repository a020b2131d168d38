// The application shell: start-up and shut-down, settings, the main window procedure and
// command router, and the main window's layout.
#pragma once

#include "res/ids.h"
#include "view/editor_state.h"
#include "win16.h"


extern EditorState* Editor;  // the EditorState of the main window, from its creation data

// Start-up, loop and shut-down.
int16_t InitApplication(HINSTANCE instance);
int16_t RegisterMainClass(HINSTANCE instance);
int16_t InitSession(const char* command_line, EditorState* editor);
HWND CreateMainWindow(HINSTANCE instance, int show, EditorState* editor);
int16_t CloseApplication(HWND hwnd);

// Settings.
int16_t ReadSettings(const char* path, EditorState* editor);
int16_t WriteSettings(const char* path, EditorState* editor);
int16_t FlushSettings(const char* path);
int16_t ReadFlag(const char* section, const char* key, int16_t def, const char* path);
void WriteFlag(const char* section, const char* key, int16_t flag, const char* path);
void WriteNumber(const char* section, const char* key, uint16_t value, const char* path);
void StampVersion(const char* key, const char* value);

// Main window procedure and commands.
LRESULT CALLBACK MainWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
void OnCommand(HWND hwnd, UINT msg, WPARAM id, LPARAM lp, FileState* doc);
void UpdateCommands(HWND hwnd, int16_t file_open);

// Layout.
int16_t OnCreate(HWND hwnd, CREATESTRUCT* create);
void EnableItem(HWND hwnd, int16_t id, int16_t flag);
int16_t DrawToolButton(uint16_t id, const DRAWITEMSTRUCT* draw);
int16_t MeasureToolButton(uint16_t id, MEASUREITEMSTRUCT* measure);

// Dialogs.
int16_t OptionsDialog(HWND hwnd, EditorState* editor, const char* settings_path);
int16_t GotoDialog(HINSTANCE instance, HWND owner, FileState* doc);
extern int16_t GotoInHex;  // the Goto Record dialog's base: 1 hexadecimal, 0 decimal
