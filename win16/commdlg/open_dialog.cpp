// GetOpenFileName: the layer's Open dialog, run from its template (IDD_OPENFILE in the
// layer's resource script) by the dialog manager.
//
// The dialog keeps a current folder of its own while it runs. As in Windows, the folder of
// the file chosen becomes the process's working directory unless OFN_NOCHANGEDIR is set,
// so that the next dialog, and any relative name, starts there. Its lists:
//   - the file list: the files of the current folder that match the patterns in force
//     (those of the chosen type, or a pattern the user typed), sorted;
//   - the folder list: the folders of the current path from the root down, each a level
//     further in with an open folder's picture, the current one selected; then its
//     subfolders with a closed folder's picture. There is no "..": the parents are listed;
//   - the type list: the descriptions of the filter;
//   - the "drives": "/" and the user's home folder, the one that holds the current folder
//     shown; choosing one goes there.
// Choosing: a double click on a file, or OK (Enter) with a name in the name field. A name
// with "*" or "?" becomes the pattern in force (a folder part in front of it is entered
// first); the name of a folder, relative or absolute ("~" is the home folder), enters it;
// any other name is a file, taken relative to the current folder. With OFN_FILEMUSTEXIST
// only an existing file is taken, else a message box says it was not found and the
// dialog stays; OFN_PATHMUSTEXIST does the same for a folder that does not exist. OK
// while the folder list has the focus enters the folder selected there.
// Linux names are mostly UTF-8, but the keyboard types cp1252 ("é" is E9): a typed name,
// folder or pattern that is not valid UTF-8 also stands for its UTF-8 form, which is used
// when only that one is on disk, and the path handed back is the name as it is on disk.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commdlg/commdlg_internal.h"
#include "commdlg/open_files.h"
#include "gdi/gdi_internal.h"
#include "kernel/resources.h"
#include "win16.h"
#include "win16/commdlg_ids.h"

namespace win16::commdlg {

DWORD g_error = 0;

namespace {

constexpr int kIndent = 8;     // pixels per level in the folder list
constexpr int kPictureW = 16;  // the folder pictures are 16 x 10

struct FolderEntry {
  std::string path;
  int level = 0;
  bool open = false;  // a folder of the current path (else a subfolder)
};

struct OpenState {
  OPENFILENAME* ofn = nullptr;
  std::vector<FileType> types;
  int type = 0;
  std::vector<std::string> typed;  // patterns the user typed, in force until a type is chosen
  std::string folder;              // the current folder
  std::vector<FolderEntry> entries;
  std::string home;
  std::vector<std::string> drives;
  std::string title;
  HICON open_icon = 0, closed_icon = 0;
  DWORD error = 0;
};

OpenState* state_of(HWND dlg) {
  return reinterpret_cast<OpenState*>(GetWindowPtr(dlg, DWL_USER));
}

std::vector<std::string> patterns_of(const OpenState* s) {
  // A typed pattern with cp1252 letters also finds the UTF-8 names they spell.
  if (!s->typed.empty()) return with_utf8_forms(s->typed);
  if (s->type >= 0 && s->type < static_cast<int>(s->types.size()) &&
      !s->types[s->type].patterns.empty())
    return s->types[s->type].patterns;
  return {"*"};
}

std::string join_patterns(const std::vector<std::string>& patterns) {
  std::string out;
  for (const std::string& p : patterns) out += (out.empty() ? "" : ";") + p;
  return out;
}

std::string item_text(HWND dlg, int id) {
  HWND c = GetDlgItem(dlg, id);
  int n = GetWindowTextLength(c);
  std::string s(static_cast<size_t>(std::max(n, 0)) + 1, '\0');
  n = GetWindowText(c, s.data(), static_cast<int>(s.size()));
  s.resize(static_cast<size_t>(std::max(n, 0)));
  return s;
}

void set_name_field(HWND dlg, const std::string& text, bool select) {
  SetDlgItemText(dlg, IDC_OPEN_NAME, text.c_str());
  if (select) SendDlgItemMessage(dlg, IDC_OPEN_NAME, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

void message(HWND dlg, const OpenState* s, const std::string& text) {
  MessageBox(dlg, text.c_str(), s->title.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// Gives the name field the focus with its whole text selected, as after a refused name.
void back_to_name(HWND dlg) {
  HWND edit = GetDlgItem(dlg, IDC_OPEN_NAME);
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

// The path over the folder list, shortened at the front ("/.../b/c") when it is wider
// than its place.
void show_path(HWND dlg, const OpenState* s) {
  HWND label = GetDlgItem(dlg, IDC_OPEN_PATH);
  RECT r;
  GetClientRect(label, &r);
  HDC dc = GetDC(label);
  std::string shown = s->folder;
  if (dc) {
    HGDIOBJ old = SelectObject(dc, static_cast<HFONT>(SendMessage(label, WM_GETFONT, 0, 0)));
    auto width = [&](const std::string& t) {
      return static_cast<int>(LOWORD(GetTextExtent(dc, t.data(), static_cast<int>(t.size()))));
    };
    // Folders are dropped from the front until the rest fits, the last one always kept.
    std::vector<std::string> chain = path_chain(s->folder);
    for (size_t k = 1; k + 1 < chain.size() && width(shown) > r.right; ++k)
      shown = "/..." + s->folder.substr(chain[k].size());
    SelectObject(dc, old);
    ReleaseDC(label, dc);
  }
  SetWindowText(label, shown.c_str());
}

int drive_of(const OpenState* s, const std::string& folder) {
  int best = 0;
  for (size_t i = 1; i < s->drives.size(); ++i) {
    const std::string& d = s->drives[i];
    if (folder == d || folder.rfind(d + "/", 0) == 0) best = static_cast<int>(i);
  }
  return best;
}

// Shows a folder: reads it, fills both lists, the path and the drive. False (and nothing
// changed) when the folder cannot be read; `error` then holds the errno. The folder is
// taken by value, since the caller may name it by an entry of the list this replaces.
bool show_folder(HWND dlg, OpenState* s, std::string folder, int* error = nullptr) {
  std::vector<std::string> patterns = patterns_of(s);
  FolderContents c = read_folder(folder, patterns);
  if (c.error) {
    if (error) *error = c.error;
    return false;
  }
  s->folder = folder;
  HWND files = GetDlgItem(dlg, IDC_OPEN_FILES);
  SendMessage(files, WM_SETREDRAW, FALSE, 0);
  SendMessage(files, LB_RESETCONTENT, 0, 0);
  for (const std::string& f : c.files)
    SendMessage(files, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
  SendMessage(files, WM_SETREDRAW, TRUE, 0);

  s->entries.clear();
  std::vector<std::string> chain = path_chain(folder);
  for (size_t i = 0; i < chain.size(); ++i)
    s->entries.push_back(FolderEntry{chain[i], static_cast<int>(i), true});
  std::string prefix = folder == "/" ? "/" : folder + "/";
  for (const std::string& sub : c.folders)
    s->entries.push_back(FolderEntry{prefix + sub, static_cast<int>(chain.size()), false});
  HWND folders = GetDlgItem(dlg, IDC_OPEN_FOLDERS);
  SendMessage(folders, WM_SETREDRAW, FALSE, 0);
  SendMessage(folders, LB_RESETCONTENT, 0, 0);
  for (size_t i = 0; i < s->entries.size(); ++i) {
    const std::string& p = s->entries[i].path;
    std::string name = p == "/" ? "/" : name_of(p);
    int at = static_cast<int>(
        SendMessage(folders, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str())));
    SendMessage(folders, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
  }
  int current = static_cast<int>(chain.size()) - 1;
  SendMessage(folders, LB_SETCURSEL, static_cast<WPARAM>(current), 0);
  SendMessage(folders, LB_SETTOPINDEX, static_cast<WPARAM>(std::max(0, current - 1)), 0);
  SendMessage(folders, WM_SETREDRAW, TRUE, 0);
  show_path(dlg, s);
  SendDlgItemMessage(dlg, IDC_OPEN_DRIVES, CB_SETCURSEL, static_cast<WPARAM>(drive_of(s, folder)),
                     0);
  return true;
}

// Goes to a folder the user named; a message box when it cannot be read.
bool enter_folder(HWND dlg, OpenState* s, std::string folder) {
  int error = 0;
  if (show_folder(dlg, s, folder, &error)) return true;
  if (error == ENOENT || error == ENOTDIR)
    message(dlg, s, folder + "\rPath not found.\rPlease verify the correct path was given.");
  else
    message(dlg, s, folder + "\rThe folder cannot be read: " + strerror(error) + ".");
  return false;
}

// The chosen file goes back to the caller, and the dialog ends.
void accept(HWND dlg, OpenState* s, const std::string& path) {
  OPENFILENAME* o = s->ofn;
  if (path.size() + 1 > o->nMaxFile) {
    // As in Windows: the size needed in the first two bytes of the buffer.
    if (o->nMaxFile >= 2) {
      uint16_t need = static_cast<uint16_t>(std::min<size_t>(path.size() + 1, 0xFFFF));
      memcpy(o->lpstrFile, &need, sizeof need);
    }
    s->error = FNERR_BUFFERTOOSMALL;
    EndDialog(dlg, IDABORT);
    return;
  }
  memcpy(o->lpstrFile, path.c_str(), path.size() + 1);
  size_t name_at = path.rfind('/') + 1;
  size_t dot = path.rfind('.');
  o->nFileOffset = static_cast<UINT>(name_at);
  o->nFileExtension =
      static_cast<UINT>(dot != std::string::npos && dot > name_at ? dot + 1 : path.size());
  if (o->lpstrFileTitle && o->nMaxFileTitle > 0) {
    size_t n = std::min<size_t>(path.size() - name_at, o->nMaxFileTitle - 1);
    memcpy(o->lpstrFileTitle, path.c_str() + name_at, n);
    o->lpstrFileTitle[n] = 0;
  }
  if (!s->types.empty()) o->nFilterIndex = static_cast<DWORD>(s->type + 1);
  if (!(o->Flags & OFN_NOCHANGEDIR)) {
    // A folder that cannot be entered (its execute bit gone meanwhile) leaves the working
    // directory as it was: the chosen path is a full path and needs none.
    std::string folder = name_at > 1 ? path.substr(0, name_at - 1) : "/";
    int entered = chdir(folder.c_str());
    (void)entered;
  }
  if (!(o->Flags & OFN_HIDEREADONLY)) {
    if (IsDlgButtonChecked(dlg, IDC_OPEN_READONLY))
      o->Flags |= OFN_READONLY;
    else
      o->Flags &= ~OFN_READONLY;
  }
  EndDialog(dlg, IDOK);
}

// What OK does with a name: a pattern, a folder, or the file chosen.
void take_name(HWND dlg, OpenState* s, const std::string& text) {
  TypedName typed = parse_typed_name(text, s->folder, s->home);
  if (typed.kind == TypedName::Blank) return;
  if (typed.kind == TypedName::Pattern) {
    std::string folder = typed.folder.empty() ? s->folder : on_disk(typed.folder);
    std::vector<std::string> old = s->typed;
    s->typed = typed.patterns;
    if (!enter_folder(dlg, s, folder)) {
      s->typed = old;
      back_to_name(dlg);
      return;
    }
    set_name_field(dlg, typed.pattern, true);
    return;
  }
  // A name typed in cp1252 that is not there as typed may name a UTF-8 file or folder.
  std::string path = on_disk(typed.path);
  if (is_folder(path)) {
    if (enter_folder(dlg, s, path))
      set_name_field(dlg, join_patterns(s->typed), true);
    else
      back_to_name(dlg);
    return;
  }
  DWORD flags = s->ofn->Flags;
  if (!exists(path)) {
    if ((flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !is_folder(folder_of(path))) {
      message(dlg, s, path + "\rPath not found.\rPlease verify the correct path was given.");
      back_to_name(dlg);
      return;
    }
    if (flags & OFN_FILEMUSTEXIST) {
      message(dlg, s, path + "\rFile not found.\rPlease verify the correct filename was given.");
      back_to_name(dlg);
      return;
    }
  }
  accept(dlg, s, path);
}

void on_ok(HWND dlg, OpenState* s) {
  HWND folders = GetDlgItem(dlg, IDC_OPEN_FOLDERS);
  if (GetFocus() == folders) {
    int i = static_cast<int>(SendMessage(folders, LB_GETCURSEL, 0, 0));
    if (i >= 0) {
      size_t e =
          static_cast<size_t>(SendMessage(folders, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
      if (e < s->entries.size() && s->entries[e].path != s->folder) {
        if (enter_folder(dlg, s, s->entries[e].path))
          set_name_field(dlg, join_patterns(s->typed), false);
        return;
      }
    }
  }
  take_name(dlg, s, item_text(dlg, IDC_OPEN_NAME));
}

std::string selected_text(HWND list) {
  int i = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
  if (i < 0) return {};
  int n = static_cast<int>(SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0));
  std::string t(static_cast<size_t>(std::max(n, 0)) + 1, '\0');
  SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t.data()));
  t.resize(static_cast<size_t>(std::max(n, 0)));
  return t;
}

void on_command(HWND dlg, OpenState* s, int id, UINT code) {
  switch (id) {
    case IDOK:
      on_ok(dlg, s);
      return;
    case IDCANCEL:
      EndDialog(dlg, IDCANCEL);
      return;
    case IDC_OPEN_FILES: {
      std::string name = selected_text(GetDlgItem(dlg, IDC_OPEN_FILES));
      if (name.empty()) return;
      if (code == LBN_SELCHANGE)
        set_name_field(dlg, name, false);
      else if (code == LBN_DBLCLK)
        take_name(dlg, s, name);
      return;
    }
    case IDC_OPEN_FOLDERS:
      if (code == LBN_DBLCLK) {
        HWND folders = GetDlgItem(dlg, IDC_OPEN_FOLDERS);
        int i = static_cast<int>(SendMessage(folders, LB_GETCURSEL, 0, 0));
        size_t e = i < 0 ? s->entries.size()
                         : static_cast<size_t>(
                               SendMessage(folders, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        if (e < s->entries.size() && enter_folder(dlg, s, s->entries[e].path))
          set_name_field(dlg, join_patterns(s->typed), false);
      }
      return;
    case IDC_OPEN_TYPES:
      // A type chosen from the list counts even when it is the one shown: it still ends a
      // pattern the user typed.
      if (code == CBN_SELCHANGE || code == CBN_SELENDOK) {
        int t = static_cast<int>(SendDlgItemMessage(dlg, IDC_OPEN_TYPES, CB_GETCURSEL, 0, 0));
        if (t < 0 || t >= static_cast<int>(s->types.size())) return;
        if (t == s->type && s->typed.empty()) return;
        s->type = t;
        // A chosen type replaces a typed pattern, and the pattern leaves the name field.
        if (!s->typed.empty()) {
          s->typed.clear();
          if (has_wildcard(item_text(dlg, IDC_OPEN_NAME))) set_name_field(dlg, "", false);
        }
        show_folder(dlg, s, s->folder);
      }
      return;
    case IDC_OPEN_DRIVES: {
      bool dropped = SendDlgItemMessage(dlg, IDC_OPEN_DRIVES, CB_GETDROPPEDSTATE, 0, 0) != 0;
      if (!((code == CBN_SELCHANGE && !dropped) || code == CBN_CLOSEUP)) return;
      int d = static_cast<int>(SendDlgItemMessage(dlg, IDC_OPEN_DRIVES, CB_GETCURSEL, 0, 0));
      if (d < 0 || d >= static_cast<int>(s->drives.size()) || d == drive_of(s, s->folder)) return;
      if (!enter_folder(dlg, s, s->drives[d]))
        SendDlgItemMessage(dlg, IDC_OPEN_DRIVES, CB_SETCURSEL,
                           static_cast<WPARAM>(drive_of(s, s->folder)), 0);
      return;
    }
  }
}

void measure_folder_item(HWND dlg, MEASUREITEMSTRUCT* mi) {
  HDC dc = GetDC(dlg);
  TEXTMETRIC tm{};
  if (dc) {
    HGDIOBJ old = SelectObject(dc, static_cast<HFONT>(SendMessage(dlg, WM_GETFONT, 0, 0)));
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(dlg, dc);
  }
  mi->itemHeight = static_cast<UINT>(std::max<int>(tm.tmHeight, 12));
}

// An item of the folder list: its picture indented by its level, and its name, which
// alone is highlighted when selected and framed when it has the focus.
void draw_folder_item(OpenState* s, const DRAWITEMSTRUCT* di) {
  HDC dc = di->hDC;
  RECT r = di->rcItem;
  if (di->itemID == static_cast<UINT>(-1) || di->itemData >= s->entries.size()) return;
  const FolderEntry& e = s->entries[di->itemData];
  std::string name = e.path == "/" ? "/" : name_of(e.path);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  int x = r.left + 2 + e.level * kIndent;
  int tx = x + kPictureW + 4;
  int tw = static_cast<int>(LOWORD(GetTextExtent(dc, name.data(), static_cast<int>(name.size()))));
  RECT box{static_cast<int16_t>(tx - 2), r.top,
           static_cast<int16_t>(std::min<int>(r.right, tx + tw + 2)), r.bottom};
  if (di->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    HBRUSH white = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    FillRect(dc, &r, white);
    DeleteObject(white);
    DrawIcon(dc, x, r.top + (r.bottom - r.top - 10) / 2, e.open ? s->open_icon : s->closed_icon);
    bool selected = (di->itemState & ODS_SELECTED) != 0;
    if (selected) {
      HBRUSH hi = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
      FillRect(dc, &box, hi);
      DeleteObject(hi);
    }
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    SetBkMode(dc, TRANSPARENT);
    // Folder names are often UTF-8, and shown so; the width above was measured the same way.
    gdi::ext_text_out_shown(dc, tx, r.top + (r.bottom - r.top - tm.tmHeight) / 2, ETO_CLIPPED, &r,
                            name.data(), static_cast<UINT>(name.size()));
  }
  if (di->itemAction & ODA_FOCUS) DrawFocusRect(dc, &box);
}

void init_dialog(HWND dlg, OpenState* s) {
  OPENFILENAME* o = s->ofn;
  SetWindowText(dlg, s->title.c_str());
  for (const FileType& t : s->types)
    SendDlgItemMessage(dlg, IDC_OPEN_TYPES, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(t.description.c_str()));
  SendDlgItemMessage(dlg, IDC_OPEN_TYPES, CB_SETCURSEL, static_cast<WPARAM>(s->type), 0);
  for (const std::string& d : s->drives)
    SendDlgItemMessage(dlg, IDC_OPEN_DRIVES, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(d.c_str()));
  if (o->Flags & OFN_HIDEREADONLY)
    ShowWindow(GetDlgItem(dlg, IDC_OPEN_READONLY), SW_HIDE);
  else
    CheckDlgButton(dlg, IDC_OPEN_READONLY, (o->Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);

  // The first folder: the one asked for, else that of the initial name, else the working
  // directory; the initial name's last part goes into the name field.
  char cwd[4096];
  std::string here = getcwd(cwd, sizeof cwd) ? cwd : "/";
  std::string name =
      o->lpstrFile ? std::string(o->lpstrFile, strnlen(o->lpstrFile, o->nMaxFile)) : "";
  std::string start = here;
  if (o->lpstrInitialDir && *o->lpstrInitialDir &&
      is_folder(resolve_path(here, o->lpstrInitialDir, s->home)))
    start = resolve_path(here, o->lpstrInitialDir, s->home);
  std::string where = folder_of(name);
  if (!where.empty() && is_folder(resolve_path(start, where, s->home))) {
    start = resolve_path(start, where, s->home);
    name = name_of(name);
  }
  if (has_wildcard(name)) s->typed = split_patterns(name);
  if (!show_folder(dlg, s, start) && !show_folder(dlg, s, here)) show_folder(dlg, s, "/");
  SetDlgItemText(dlg, IDC_OPEN_NAME, name.c_str());
}

BOOL CALLBACK open_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  OpenState* s = state_of(dlg);
  switch (msg) {
    case WM_INITDIALOG:
      s = reinterpret_cast<OpenState*>(lp);
      SetWindowPtr(dlg, DWL_USER, lp);
      init_dialog(dlg, s);
      return TRUE;  // the dialog manager gives the name field the focus, its text selected
    case WM_MEASUREITEM: {
      auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      if (mi->CtlID != IDC_OPEN_FOLDERS) return FALSE;
      measure_folder_item(dlg, mi);
      return TRUE;
    }
    case WM_DRAWITEM: {
      auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      if (!s || di->CtlID != IDC_OPEN_FOLDERS) return FALSE;
      draw_folder_item(s, di);
      return TRUE;
    }
    case WM_COMMAND:
      if (!s) return FALSE;
      on_command(dlg, s, wp, HIWORD(lp));
      return TRUE;
  }
  return FALSE;
}

}  // namespace

}  // namespace win16::commdlg

using namespace win16;
using namespace win16::commdlg;

BOOL GetOpenFileName(LPOPENFILENAME ofn) {
  g_error = 0;
  if (!ofn) {
    g_error = CDERR_INITIALIZATION;
    return FALSE;
  }
  if (ofn->lStructSize != sizeof(OPENFILENAME) && ofn->lStructSize != 72) {
    g_error = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
    g_error = FNERR_INVALIDFILENAME;
    return FALSE;
  }
  if (!res::find_dialog(res::layer_module(), IDD_OPENFILE)) {
    g_error = CDERR_FINDRESFAILURE;
    return FALSE;
  }
  OpenState s;
  s.ofn = ofn;
  s.types = parse_filter(ofn->lpstrFilter);
  s.type = ofn->nFilterIndex >= 1 && ofn->nFilterIndex <= s.types.size()
               ? static_cast<int>(ofn->nFilterIndex) - 1
               : 0;
  s.title = ofn->lpstrTitle && *ofn->lpstrTitle ? ofn->lpstrTitle : "Open";
  s.drives.push_back("/");
  const char* home = getenv("HOME");
  if (home && *home) {
    s.home = resolve_path("/", home, "");
    if (s.home != "/") s.drives.push_back(s.home);
  }
  s.open_icon = LoadIcon(0, MAKEINTRESOURCE(IDI_FOLDER_OPEN));
  s.closed_icon = LoadIcon(0, MAKEINTRESOURCE(IDI_FOLDER_CLOSED));

  int result = DialogBoxParam(0, MAKEINTRESOURCE(IDD_OPENFILE), ofn->hwndOwner, open_proc,
                              reinterpret_cast<LPARAM>(&s));
  if (s.open_icon) DestroyIcon(s.open_icon);
  if (s.closed_icon) DestroyIcon(s.closed_icon);
  if (result == -1) {
    g_error = CDERR_DIALOGFAILURE;
    return FALSE;
  }
  if (result == IDOK) return TRUE;
  g_error = s.error;
  return FALSE;
}

DWORD CommDlgExtendedError(void) {
  return g_error;
}
