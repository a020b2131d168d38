// The program's support library: library start and shared resources, message boxes and
// the string table, text and drawing helpers, pictures and the splash box.
#pragma once

#include <cstdarg>
#include <ctime>

#include "res/ids.h"
#include "win16.h"

typedef struct tagWapiState {
  HINSTANCE Instance;
  HACCEL Accelerators;
  HWND MainWindow;
  int16_t Warnings;
  HBRUSH GreyBrush;
  COLORREF TextColor;
  COLORREF BackColor;
  RECT DesktopRect;
} WAPISTATE;

extern WAPISTATE WapiState;
extern char ModulePath[256];
extern char SettingsPath[256];
extern char HelpPath[256];
// The Print dialog's record, kept between print jobs.
extern PRINTDLG PrintSetup;

// Library start and end, small helpers.
int16_t InitWAPI(HINSTANCE instance);
int16_t ExitWAPI(void);
int16_t FileExists(const char* path);
char* FileStemOf(const char* path, char* out);
void Delay(uint32_t seconds);
uint16_t PointsToPixels(HDC dc, uint16_t points);

// Message boxes and the string table.
int16_t ErrorBox(const char* format, ...);
int16_t ErrorBoxID(unsigned id, ...);
int16_t WarnBox(HWND owner, const char* caption, const char* format, ...);
int16_t WarnBoxID(HWND owner, unsigned caption_id, unsigned format_id, ...);
int16_t AskBox(HWND owner, int16_t yes_default, const char* caption, const char* format, ...);
int16_t AskRevert(HWND owner, const char* file_name);
int16_t WarnBeep(void);
int16_t GetString(char* buffer, uint16_t id);
void SetTitleID(HWND hwnd, unsigned id, ...);
// Formats into a 256-byte buffer, cutting at 255 characters.
void FormatText(char* out, const char* format, va_list args);

// Text, number and drawing helpers.
void FrameSunken(HDC dc, const RECT* rect);
void FrameRaised(HDC dc, const RECT* rect);
void DrawToolbarEdge(HDC dc, HWND hwnd);
HBRUSH CtlColor(HWND hwnd, HDC dc, uint16_t type);
char* SizeText(uint32_t bytes, char* out);
char* FileNameOf(const char* path, char* out);
char* FileDirOf(const char* path, char* out);
char* NumberText(uint16_t value, char* out, int16_t radix);
char* ReverseText(char* text);
int16_t RectHeight(const RECT* rect);
int16_t RectWidth(const RECT* rect);
int16_t SaveWindowPos(HWND hwnd, int16_t* position);
LRESULT SetWndFont(HWND hwnd, HFONT font);
LRESULT SetItemFont(HWND dialog, int16_t id, HFONT font);
void SetItemFmt(HWND dialog, int16_t id, const char* format, ...);
void SetTitleFmt(HWND hwnd, const char* format, ...);
void DrawBoxText(HDC dc, const RECT* rect, int16_t align, const char* format, ...);
void SetTopMost(HWND hwnd, int16_t flag);

// Date and time texts by the international settings of WIN.INI. Each returns its own
// static buffer of 256 bytes (overwritten by its next call), or the destination of at
// least 256 bytes when one is given; a null time is the current time.
char* DateText(const time_t* when, char* destination);
char* TimeText(const time_t* when, char* destination);
char* DateTimeText(const time_t* when, char* destination);

// The File Information box of the open file.
int16_t FileInfoBox(HWND owner, HFILE file, const char* path);

// The Open dialog and help. Paths are held in 256 bytes: at most MAX_PATH_LENGTH.
#define MAX_PATH_LENGTH 255
int16_t GetFile(HWND owner, char* path, uint16_t filter_id, uint16_t title_id, int16_t* read_only);
void usr_help(HWND hwnd, int16_t item, const char* keyword);
int16_t WarnPathTooLong(HWND owner, const char* path, size_t length);

// Pictures and the splash box.
int16_t draw_picture(HDC dc, uint16_t picture, const RECT* rect);
int16_t pic_size(uint16_t picture, RECT* out);
int16_t InitSplash(HINSTANCE instance, uint16_t picture);
int16_t ShowSplash(void);
int16_t CloseSplash(void);
void DestroySplash(void);
LRESULT CALLBACK SplashWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
void PaintSplash(HWND hwnd);
