// What the Open dialog knows of files: the filter list it is given, name patterns, paths
// and the contents of a folder. Nothing here touches a window.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <string>
#include <vector>

namespace win16::commdlg {

// One entry of the type list: "Text Files (*.txt)" and its patterns {"*.txt"}.
struct FileType {
  std::string description;
  std::vector<std::string> patterns;
};

// Reads a filter list "Desc\0pat;pat\0...\0\0"; stops at the first empty description.
std::vector<FileType> parse_filter(const char* filter);
// Splits "*.c;*.h" at ";" and blanks around the parts; empty parts are dropped.
std::vector<std::string> split_patterns(const std::string& text);

bool has_wildcard(const std::string& text);
// A name against a pattern of "*" and "?": ASCII letters match without regard to case;
// "*.*" (and "*") match every name, and "name.*" matches "name" too, as under DOS. A name
// that begins with "." matches only a pattern that begins with "." itself. In a name that
// is UTF-8, "?" stands for one character, whatever its bytes.
bool name_matches(const std::string& name, const std::string& pattern);
bool name_matches_any(const std::string& name, const std::vector<std::string>& patterns);
// Whether a pattern list asks for hidden (dot) names at all.
bool shows_hidden(const std::vector<std::string>& patterns);

// Folds ASCII letters for sorting and comparing; UTF-8 bytes compare as they are.
int compare_names(const std::string& a, const std::string& b);

// An absolute, lexically normal path without a final "/" (except the root itself):
// `path` taken relative to `base` unless it is absolute; "~" and "~/..." stand for `home`.
std::string resolve_path(const std::string& base, const std::string& path, const std::string& home);
// What OK makes of the text in the name field. Blanks around it are dropped; a text with
// "*" or "?" is a pattern (a list split at ";") to show, in the folder its folder part
// names (taken as resolve_path takes it), or in the current one when it has none; any
// other text is the path of a file or folder, taken in `folder` unless it is absolute.
struct TypedName {
  enum Kind { Blank, Pattern, Path } kind = Blank;
  std::string pattern;                // the pattern part as typed
  std::vector<std::string> patterns;  // and split
  std::string folder;                 // the pattern's folder; "" for the current one
  std::string path;                   // the path named
};
TypedName parse_typed_name(const std::string& text, const std::string& folder,
                           const std::string& home);

// The folder part of a path ("/a/b" for "/a/b/c", "/" for "/c"); "" when it has none.
std::string folder_of(const std::string& path);
// The last part of a path ("c" for "/a/b/c").
std::string name_of(const std::string& path);
// The folders from the root down to `path` itself: "/", "/a", "/a/b".
std::vector<std::string> path_chain(const std::string& path);

// The UTF-8 form of a name typed in cp1252 ("caf\xE9" as the keyboard gives it), for a name
// with bytes of 0x80 and above that is not valid UTF-8; "" for any other name, which has
// no second form.
std::string utf8_form(const std::string& text);
// A path as it is on disk: itself when something is there, else its UTF-8 form when that
// exists or when only that form's folder does; else the path as given.
std::string on_disk(const std::string& path);
// Patterns with the UTF-8 form of each that has one next to it, so that a typed pattern
// matches names in either form.
std::vector<std::string> with_utf8_forms(const std::vector<std::string>& patterns);

bool is_folder(const std::string& path);
// True when something is there (a file, a device, a folder): what OFN_FILEMUSTEXIST asks.
bool exists(const std::string& path);

// What a folder holds, as the dialog lists it: files (regular files and devices, not
// pipes or sockets) whose names match, and subfolders (links to folders included), both
// sorted; dot names only when the patterns ask for them. `error` is the errno of a folder
// that cannot be read, 0 otherwise.
struct FolderContents {
  std::vector<std::string> files;
  std::vector<std::string> folders;
  int error = 0;
};
FolderContents read_folder(const std::string& folder, const std::vector<std::string>& patterns);

}  // namespace win16::commdlg
