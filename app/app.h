// The application shell: start-up and shut-down, settings, the main window procedure and
// command router, and the main window's layout.
#pragma once

#include "view/editor_state.h"
#include "win16.h"

// Command identifiers of menu 1000; a toolbar button has the id 1000 + the command's id.
#define CMD_OPEN 102
#define CMD_INFO 103
#define CMD_CLOSE 104
#define CMD_SAVE 110
#define CMD_REVERT 113
#define CMD_PRINT 121
#define CMD_OPTIONS 133
#define CMD_EXIT 199
#define CMD_EDITHEX 230
#define CMD_EDITSTRING 231
#define CMD_STOP 240
#define CMD_GOTO 310
#define CMD_TOP 311
#define CMD_PREVIOUS 312
#define CMD_NEXT 313
#define CMD_END 314
#define CMD_TOPMOST 399
#define CMD_FINDHEX 402
#define CMD_FINDSTRING 403
#define CMD_FINDNEXT 405
#define CMD_CONTENTS 901
#define CMD_SEARCHHELP 902
#define CMD_HELPONHELP 903
#define CMD_ABOUT 999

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
