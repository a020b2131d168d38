// The process entry point. As the Windows start-up code does, it gathers the command
// line and calls the program's WinMain with its instance handle.
#include <string>

#include "win16.h"

int PASCAL WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR cmdline, int show);

int main(int argc, char** argv) {
  std::string cmdline;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) cmdline += ' ';
    cmdline += argv[i];
  }
  HINSTANCE instance = 0, previous = 0;
  Win16Startup(argv[0], &instance, &previous);
  int code = WinMain(instance, previous, cmdline.data(), SW_SHOWNORMAL);
  return Win16Shutdown(code);
}
