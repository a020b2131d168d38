// Fuzzes the command line: the words the process is given are joined into the program's
// command line, which names the file to open. Whatever the bytes, the program's path is
// the whole command line, made full from the working folder when it is relative, as the
// layer makes a full name (a longer one is refused: a cut path would name another file),
// and the names shown from it (the file-name field and the window title) fit their fields.
//
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
  // A line too long for a path is refused with a message box before anything else; a
  // relative one has the working folder in front.
  static std::string folder = std::filesystem::current_path().string();
  if (command_line.size() + (command_line[0] == '/' ? 0 : folder.size() + 1) > MAX_PATH_LENGTH)
    return -1;
  static EditorState editor;
  memset(&editor, 0x5A, sizeof editor);
  editor.ReadOnly = 0;
  InitSession(command_line.c_str(), &editor);
  const FileState& doc = editor.Doc;
  check(strnlen(doc.Path, sizeof doc.Path) < sizeof doc.Path);
  if (command_line.empty() || command_line[0] == '/')
    check(command_line == doc.Path);
  else
    check(doc.Path[0] == '/' && strncmp(doc.Path, folder.c_str(), folder.size()) == 0);
  check(doc.FileHandle == 0 && doc.Modified == 0 && doc.NotRead == 0);
  // The layer's parse of the name (the full path of a relative one, "." parts removed):
  // the program's full path of a relative name is the same, when the layer's fits.
  OFSTRUCT info;
  OpenFile(command_line.c_str(), &info, OF_PARSE);
  check(strnlen(info.szPathName, sizeof info.szPathName) < sizeof info.szPathName);
  if (!command_line.empty() && command_line[0] != '/' &&
      strlen(info.szPathName) < sizeof info.szPathName - 1)
    check(strcmp(info.szPathName, doc.Path) == 0);
  // The names shown from it, as OpenSession makes them.
  char name[256], title[256];
  if (!FileNameOf(doc.Path, name)) strcpy(name, doc.Path);
  strcpy(title, name);
  AnsiUpper(title);
  check(strlen(title) == strlen(name));
  return 0;
}
