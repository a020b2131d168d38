// Fuzzes the command line: the words the process is given are joined into the program's
// command line, which names the file to open. Whatever the bytes, the program's path is
// the whole command line (a longer one is refused: a cut path would name another file), and
// the names shown from it (the file-name field and the window title) fit their fields.
//
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/app.h"
#include "wapi/wapi.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The layer joins the process's words with blanks; the line holds no NUL.
  std::string command_line(reinterpret_cast<const char*>(data), size);
  command_line = command_line.substr(0, command_line.find('\0'));
  // A line too long for a path is refused with a message box before anything else.
  if (command_line.size() > MAX_PATH_LENGTH) return -1;
  static EditorState editor;
  memset(&editor, 0x5A, sizeof editor);
  editor.ReadOnly = 0;
  InitSession(command_line.c_str(), &editor);
  const FileState& doc = editor.Doc;
  check(strnlen(doc.Path, sizeof doc.Path) < sizeof doc.Path);
  check(command_line == doc.Path);
  check(doc.FileHandle == 0 && doc.Modified == 0 && doc.NotRead == 0);
  // The layer's parse of the name (the full path of a relative one, "." parts removed).
  OFSTRUCT info;
  OpenFile(doc.Path, &info, OF_PARSE);
  check(strnlen(info.szPathName, sizeof info.szPathName) < sizeof info.szPathName);
  // The names shown from it, as OpenSession makes them.
  char name[256], title[256];
  if (!FileNameOf(doc.Path, name)) strcpy(name, doc.Path);
  strcpy(title, name);
  AnsiUpper(title);
  check(strlen(title) == strlen(name));
  return 0;
}
