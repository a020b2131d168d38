// The application shell: start-up and shut-down, settings, the main window procedure and
// command router, and the main window's layout. What the parts beneath the shell call of
// it (Editor, UpdateCommands, EnableItem, WriteSettings) is declared in view/main_window.h.
#pragma once

#include "dialogs/dialogs.h"
#include "res/ids.h"
#include "view/editor_state.h"
#include "view/main_window.h"
#include "win16.h"

// Start-up, loop and shut-down.
int16_t InitApplication(HINSTANCE instance);
int16_t RegisterMainClass(HINSTANCE instance);
int16_t InitSession(const char* command_line, EditorState* editor);
HWND CreateMainWindow(HINSTANCE instance, int show, EditorState* editor);
int16_t CloseApplication(HWND hwnd);

// Settings.
int16_t ReadSettings(const char* path, EditorState* editor);
int16_t FlushSettings(const char* path);
int16_t ReadFlag(const char* section, const char* key, int16_t def, const char* path);
void WriteFlag(const char* section, const char* key, int16_t flag, const char* path);
void WriteNumber(const char* section, const char* key, uint16_t value, const char* path);
void StampVersion(const char* key, const char* value);

// Main window procedure and commands.
LRESULT CALLBACK MainWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
void OnCommand(HWND hwnd, UINT msg, WPARAM id, LPARAM lp, FileState* doc);

// Layout.
int16_t OnCreate(HWND hwnd, CREATESTRUCT* create);
int16_t DrawToolButton(uint16_t id, const DRAWITEMSTRUCT* draw);
int16_t MeasureToolButton(uint16_t id, MEASUREITEMSTRUCT* measure);
