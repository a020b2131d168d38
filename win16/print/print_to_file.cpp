// The PDF file printer's "Print To File" box: the path of the PDF to write.
//
// The name field starts with the document's name and ".pdf" in the folder of the last
// file printed to (kept in WIN.INI), or in the home folder; the dialog manager gives it
// the focus with the whole text selected, so typing replaces it and Enter takes it. A
// name without a folder goes into that folder; "~" is the home folder. An existing file
// is replaced only when the user says Yes; a name of a folder, or in a folder that does
// not exist, is refused with a box and the name is offered again. Linux names are UTF-8
// and the keyboard types cp1252: a typed "résumé.pdf" is written as the UTF-8 name the
// desktop shows, unless a file of the typed bytes is there already.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "kernel/cp1252.h"
#include "print/job.h"
#include "win16/commdlg_ids.h"

namespace win16::print {
namespace {

constexpr const char* kSection = "PDF file";
constexpr const char* kCaption = "Print To File";

struct AskState {
  std::string folder;  // where a bare name goes
  std::string initial;
  std::string chosen;
};

std::string home_folder() {
  const char* home = getenv("HOME");
  if (home && *home) return home;
  char cwd[4096];
  return getcwd(cwd, sizeof cwd) ? cwd : "/";
}

bool is_folder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string output_path_of(const std::string& text, const std::string& folder,
                           const std::string& home) {
  size_t a = text.find_first_not_of(' '), b = text.find_last_not_of(' ');
  if (a == std::string::npos) return {};
  std::string typed = text.substr(a, b - a + 1);
  if (typed == "~") return home;
  if (typed.rfind("~/", 0) == 0) return home + typed.substr(1);
  if (typed[0] == '/') return typed;
  return (folder == "/" ? "" : folder) + "/" + typed;
}

std::string parent_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

namespace {

// Each part of a path in UTF-8, read by the layer's one rule on its own: a folder of the
// disk (UTF-8) and a typed name (cp1252) may meet in one path.
std::string utf8_parts(const std::string& path) {
  std::string out;
  for (size_t start = 0;;) {
    size_t slash = path.find('/', start);
    out += text::to_utf8(std::string_view(path).substr(start, slash - start));
    if (slash == std::string::npos) return out;
    out += '/';
    start = slash + 1;
  }
}

// The path of the file to write as the disk spells it: as typed when a file or a folder
// of those bytes is there, else in UTF-8.
std::string on_disk(const std::string& path) {
  if (text::reading_of(path) != text::Reading::Cp1252 || access(path.c_str(), F_OK) == 0)
    return path;
  std::string folder = parent_of(path);
  std::string name = utf8_parts(path.substr(path.rfind('/') + 1));
  if (!is_folder(folder)) folder = utf8_parts(folder);
  return (folder == "/" ? "" : folder) + "/" + name;
}

void offer_again(HWND dlg) {
  HWND edit = GetDlgItem(dlg, IDC_PRINTTOFILE_NAME);
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

void on_ok(HWND dlg, AskState* s) {
  char text[1024];
  GetDlgItemText(dlg, IDC_PRINTTOFILE_NAME, text, sizeof text);
  std::string path = on_disk(output_path_of(text, s->folder, home_folder()));
  if (path.empty()) {
    MessageBeep(0);
    offer_again(dlg);
    return;
  }
  std::string box;
  if (is_folder(path)) {
    box = path + "\rThis is a folder.\rPlease type the name of a file.";
  } else if (!is_folder(parent_of(path))) {
    box = path + "\rPath not found.\rPlease verify the correct path was given.";
  }
  if (!box.empty()) {
    MessageBox(dlg, box.c_str(), kCaption, MB_OK | MB_ICONEXCLAMATION);
    offer_again(dlg);
    return;
  }
  if (access(path.c_str(), F_OK) == 0) {
    std::string ask = path + " already exists.\rDo you want to replace it?";
    if (MessageBox(dlg, ask.c_str(), kCaption, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) !=
        IDYES) {
      offer_again(dlg);
      return;
    }
  }
  s->chosen = path;
  EndDialog(dlg, IDOK);
}

BOOL CALLBACK ask_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  auto* s = reinterpret_cast<AskState*>(GetWindowPtr(dlg, DWL_USER));
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowPtr(dlg, DWL_USER, lp);
      s = reinterpret_cast<AskState*>(lp);
      SetDlgItemText(dlg, IDC_PRINTTOFILE_NAME, s->initial.c_str());
      return TRUE;  // the dialog manager focuses the name with its whole text selected
    case WM_COMMAND:
      if (!s) return FALSE;
      if (wp == IDOK) on_ok(dlg, s);
      if (wp == IDCANCEL) EndDialog(dlg, IDCANCEL);
      return TRUE;
  }
  return FALSE;
}

// A document name as a file name: a "/" in it would name a folder.
std::string file_name_of(const std::string& document) {
  std::string name = document.empty() ? "output" : document;
  for (char& c : name)
    if (c == '/') c = '_';
  return name + ".pdf";
}

}  // namespace

std::string ask_output_file(HWND owner, const std::string& document, bool* cancelled) {
  AskState s;
  *cancelled = false;
  char folder[1024];
  GetProfileString(kSection, "Folder", "", folder, sizeof folder);
  s.folder = is_folder(folder) ? folder : home_folder();
  s.initial = (s.folder == "/" ? "" : s.folder) + "/" + file_name_of(document);
  // The box belongs to the window in front (the program's cancel box while it prints),
  // so that nothing else takes input while it asks.
  HWND active = GetActiveWindow();
  int result = DialogBoxParam(0, MAKEINTRESOURCE(IDD_PRINTTOFILE), active ? active : owner,
                              ask_proc, reinterpret_cast<LPARAM>(&s));
  if (result != IDOK) {
    *cancelled = result == IDCANCEL;
    return {};
  }
  WriteProfileString(kSection, "Folder", parent_of(s.chosen).c_str());
  return s.chosen;
}

}  // namespace win16::print
