// The program's entry point and its outermost frame: start-up, the message loop and
// shut-down.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "view/view.h"
#include "wapi/wapi.h"

// The run's one EditorState. Only WinMain names it, to fill it before the main window exists
// and to write it back at the end; everything else reaches it through `Editor`, which the
// main window takes from its creation data.
static EditorState Editor_;

static const char Usage[] =
    "Usage: bytana [--] [FILE]\n"
    "Shows FILE as records of 256 bytes, as characters and in hexadecimal, and changes\n"
    "its bytes in place.\n"
    "  --help     show this text and end\n"
    "  --version  show the version and end\n"
    "  --         end the options: what follows is the file, even when it starts with -\n";

// Options come before the file. "--help" and "--version" answer on standard output and end
// the program at once, without a window, so that they also work without a desktop and
// while another copy runs. "--" ends the options. Returns 1 when the program is to end,
// with its exit code in `code`; else `command_line` is moved past the options.
static int16_t ReadOptions(LPSTR* command_line, int* code) {
  const char* line = *command_line ? *command_line : "";
  if (strcmp(line, "--") == 0 || strncmp(line, "-- ", 3) == 0) {
    *command_line += line[2] ? 3 : 2;
    return 0;
  }
  if (strcmp(line, "--help") == 0) {
    fputs(Usage, stdout);
    *code = 0;
    return 1;
  }
  if (strcmp(line, "--version") == 0) {
    fputs("Bytana v1.5\n", stdout);
    *code = 0;
    return 1;
  }
  // Any other option is a mistake: said on standard error, as programs do, not taken for
  // a file name. A file whose name starts with "--" is opened after "--".
  if (strncmp(line, "--", 2) == 0) {
    const char* end = strchr(line, ' ');
    fprintf(stderr, "bytana: unknown option '%.*s'\n%s",
            static_cast<int>(end ? end - line : strlen(line)), line, Usage);
    *code = 2;
    return 1;
  }
  return 0;
}

int PASCAL WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show) {
  MSG msg;
  int code = 0;
  if (ReadOptions(&command_line, &code)) return code;
  if (previous) return ErrorBox("Cannot load multiple instances of %s!", "Bytana");
  InitWAPI(instance);
  if (!InitApplication(instance)) return 0;
  ReadSettings(SettingsPath, &Editor_);
  InitSession(command_line, &Editor_);
  Delay(1);
  CloseSplash();
  WapiState.MainWindow = CreateMainWindow(instance, show, &Editor_);
  if (!WapiState.MainWindow) return 0;
  while (GetMessage(&msg, 0, 0, 0)) {
    if (!TranslateAccelerator(WapiState.MainWindow, WapiState.Accelerators, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    // The main window is gone but the program did not end (the file could not be
    // closed while the window was destroyed): nothing is left to show it, so end now.
    if (!IsWindow(WapiState.MainWindow)) {
      WapiState.MainWindow = 0;
      PostQuitMessage(0);
    }
  }
  WriteSettings(SettingsPath, &Editor_);
  ExitWAPI();
  return static_cast<int>(msg.wParam);
}

int16_t InitApplication(HINSTANCE instance) {
  WapiState.Accelerators = LoadAccelerators(instance, MAKEINTRESOURCE(RES_MAIN));
  if (!WapiState.Accelerators) return ErrorBox("Can't load accelerator keys!");
  if (!InitSplash(instance, RES_MAIN)) return 0;
  return RegisterMainClass(instance);
}

int16_t RegisterMainClass(HINSTANCE instance) {
  WNDCLASS wc = {};
  wc.style = 0;
  wc.lpfnWndProc = MainWndProc;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = 0;
  wc.hInstance = instance;
  wc.hIcon = LoadIcon(instance, MAKEINTRESOURCE(RES_MAIN));
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = WapiState.GreyBrush;
  wc.lpszMenuName = MAKEINTRESOURCE(RES_MAIN);
  wc.lpszClassName = MAKEINTRESOURCE(RES_MAIN);
  if (!RegisterClass(&wc)) return ErrorBox("Can't register %s window class", "Bytana");
  return 1;
}

// Appends `count` bytes to the path being made in `out`, where they fit; `length` counts
// them all, so that a path too long is known by its whole length.
static void AppendPath(char* out, size_t size, size_t* length, const char* text, size_t count) {
  if (*length + count < size) memcpy(out + *length, text, count);
  *length += count;
}

// The full path of a name given relative to the working folder: the folder in front, and
// the name's empty and "." parts left out ("./a//b" is "/folder/a/b"). ".." stays, since
// taking a folder away by its text alone would be wrong after a symbolic link. A folder
// that cannot be named leaves the name as it is. Returns the path's length; the path is
// in `out` only when it is shorter than `size`.
static size_t FullPathOf(const char* name, char* out, size_t size) {
  char folder[4096];
  size_t length = 0;
  if (name[0] == '/' || !getcwd(folder, sizeof folder)) {
    AppendPath(out, size, &length, name, strlen(name));
  } else {
    if (strcmp(folder, "/") != 0) AppendPath(out, size, &length, folder, strlen(folder));
    for (const char* part = name; *part;) {
      const char* end = strchr(part, '/');
      size_t n = end ? static_cast<size_t>(end - part) : strlen(part);
      if (n > 0 && !(n == 1 && part[0] == '.')) {
        AppendPath(out, size, &length, "/", 1);
        AppendPath(out, size, &length, part, n);
      }
      part += end ? n + 1 : n;
    }
    if (length == 0) AppendPath(out, size, &length, "/", 1);
  }
  if (length < size) out[length] = 0;
  return length;
}

// The whole command line is the path of the file to open, blanks and quotes included.
// It keeps its case: the file system tells upper from lower case. A relative name is made
// full from the working folder, as the Open dialog's answer is: the path is shown (File
// Information, the printed header) and used again after the working folder has changed.
// A path that does not fit is refused, never cut: the start of a long path can name
// another file.
int16_t InitSession(const char* command_line, EditorState* editor) {
  memset(&editor->Doc, 0, sizeof editor->Doc);
  editor->Doc.OpenReadOnly = editor->ReadOnly;
  if (command_line && *command_line) {
    size_t length = FullPathOf(command_line, editor->Doc.Path, sizeof editor->Doc.Path);
    if (length >= sizeof editor->Doc.Path) {
      editor->Doc.Path[0] = 0;
      return WarnPathTooLong(0, command_line, length);
    }
  }
  return 1;
}

// The window may start partly off the screen, never wholly: at least 10 pixels of its
// width and 20 of its height stay on the screen on every side, so that a position stored
// on a larger screen (or a Top of -31000 stored by mistake) never loses it for good.
HWND CreateMainWindow(HINSTANCE instance, int show, EditorState* editor) {
  const int16_t width = 615, height = 395;
  int16_t x = editor->Left, y = editor->Top;
  if (x > WapiState.DesktopRect.right - 10)
    x = static_cast<int16_t>(WapiState.DesktopRect.right - 10);
  if (y > WapiState.DesktopRect.bottom - 20)
    y = static_cast<int16_t>(WapiState.DesktopRect.bottom - 20);
  if (x < WapiState.DesktopRect.left + 10 - width)
    x = static_cast<int16_t>(WapiState.DesktopRect.left + 10 - width);
  if (y < WapiState.DesktopRect.top + 20 - height)
    y = static_cast<int16_t>(WapiState.DesktopRect.top + 20 - height);
  HWND hwnd = CreateWindowEx(editor->TopMost ? WS_EX_TOPMOST : 0, MAKEINTRESOURCE(RES_MAIN),
                             "Bytana", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, x,
                             y, width, height, 0, 0, instance, editor);
  if (!hwnd) {
    ErrorBox("Can't open %s window!", "Bytana");
    return 0;
  }
  ShowWindow(hwnd, show);
  UpdateWindow(hwnd);
  return hwnd;
}

int16_t CloseApplication(HWND hwnd) {
  if (Editor->Doc.FileHandle != 0 && !CloseSession(hwnd, &Editor->Doc)) return 0;
  SaveWindowPos(hwnd, &Editor->Top);
  CloseSplash();
  PostQuitMessage(0);
  return 1;
}
