// PrintDlg: the layer's Print dialog, run from its template (IDD_PRINT in the layer's
// resource script) by the dialog manager.
//
// The printer list holds the CUPS destinations, the default one first, and the "PDF
// file" printer; the printer named by hDevNames, else the first, is chosen. Under the
// list the chosen printer's paper is named. The Print Range group: All; Selection,
// grayed with PD_NOSELECTION; Pages with From and To, grayed with PD_NOPAGENUMS or when
// the document has one page only (nMinPage = nMaxPage). Typing a page number chooses
// Pages. Copies from 1 to 9999.
//
// OK refuses, with a box, what Windows refuses: a page number that is not a number
// between nMinPage and nMaxPage, a From page after the To page, a number of copies out
// of range; the field in question gets the focus with its text selected.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commdlg/commdlg_internal.h"
#include "commdlg/print_fields.h"
#include "kernel/resources.h"
#include "print/printers.h"
#include "win16.h"
#include "win16/commdlg_ids.h"

namespace win16::commdlg {
namespace {

struct PrintState {
  PRINTDLG* pd = nullptr;
  std::vector<print::Printer> printers;
  int chosen = 0;
  bool filling = false;  // the dialog sets its fields; their changes are not the user's
};

PrintState* state_of(HWND dlg) {
  return reinterpret_cast<PrintState*>(GetWindowPtr(dlg, DWL_USER));
}

void copy_name(char* out, size_t size, const std::string& s) {
  size_t n = std::min(s.size(), size - 1);
  memcpy(out, s.data(), n);
  out[n] = 0;
}

std::string locked_string(HGLOBAL h, UINT offset) {
  const char* base = static_cast<const char*>(GlobalLock(h));
  if (!base) return {};
  DWORD size = GlobalSize(h);
  std::string s;
  if (offset < size) s.assign(base + offset, strnlen(base + offset, size - offset));
  GlobalUnlock(h);
  return s;
}

// The printer that hDevNames names, else the first of the list.
int initial_printer(const PrintState& s) {
  if (!s.pd->hDevNames || GlobalSize(s.pd->hDevNames) < sizeof(DEVNAMES)) return 0;
  auto* dn = static_cast<DEVNAMES*>(GlobalLock(s.pd->hDevNames));
  UINT device = dn ? dn->wDeviceOffset : 0;
  GlobalUnlock(s.pd->hDevNames);
  std::string name = locked_string(s.pd->hDevNames, device);
  for (size_t i = 0; i < s.printers.size(); ++i)
    if (s.printers[i].name == name) return static_cast<int>(i);
  return 0;
}

HGLOBAL make_devmode(const print::Printer& p, const print::Paper& paper, UINT copies) {
  HGLOBAL h = GlobalAlloc(GHND, sizeof(DEVMODE));
  auto* dm = static_cast<DEVMODE*>(GlobalLock(h));
  if (!dm) return h;
  copy_name(dm->dmDeviceName, sizeof dm->dmDeviceName, p.name);
  dm->dmSpecVersion = 0x030A;
  dm->dmSize = sizeof(DEVMODE);
  dm->dmFields =
      DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_PRINTQUALITY;
  dm->dmOrientation = DMORIENT_PORTRAIT;
  dm->dmPaperSize = paper.name == "A4" || paper.name == "iso_a4_210x297mm"         ? DMPAPER_A4
                    : paper.name == "Letter" || paper.name == "na_letter_8.5x11in" ? DMPAPER_LETTER
                                                                                   : 0;
  dm->dmPaperLength = static_cast<int16_t>(paper.length / 10);
  dm->dmPaperWidth = static_cast<int16_t>(paper.width / 10);
  dm->dmScale = 100;
  dm->dmCopies = static_cast<int16_t>(copies);
  dm->dmPrintQuality = 300;
  dm->dmYResolution = 300;
  GlobalUnlock(h);
  return h;
}

HGLOBAL make_devnames(const print::Printer& p) {
  std::string driver = p.pdf_file ? "PDF" : "CUPS";
  std::string device = p.name;
  std::string output = "";
  DWORD size = sizeof(DEVNAMES) + driver.size() + device.size() + output.size() + 3;
  HGLOBAL h = GlobalAlloc(GHND, size);
  char* base = static_cast<char*>(GlobalLock(h));
  if (!base) return h;
  auto* dn = reinterpret_cast<DEVNAMES*>(base);
  UINT at = sizeof(DEVNAMES);
  dn->wDriverOffset = at;
  memcpy(base + at, driver.c_str(), driver.size() + 1);
  at += static_cast<UINT>(driver.size() + 1);
  dn->wDeviceOffset = at;
  memcpy(base + at, device.c_str(), device.size() + 1);
  at += static_cast<UINT>(device.size() + 1);
  dn->wOutputOffset = at;
  memcpy(base + at, output.c_str(), output.size() + 1);
  dn->wDefault = p.is_default ? DN_DEFAULTPRN : 0;
  GlobalUnlock(h);
  return h;
}

// Hands the chosen printer back: new device blocks (those passed in are freed) and,
// when asked for, its device context. False when the context cannot be made.
bool give_printer(PRINTDLG* pd, const print::Printer& p) {
  print::Paper paper = print::printer_paper(p);
  if (pd->hDevMode) GlobalFree(pd->hDevMode);
  if (pd->hDevNames) GlobalFree(pd->hDevNames);
  pd->hDevMode = make_devmode(p, paper, pd->nCopies);
  pd->hDevNames = make_devnames(p);
  pd->hDC = 0;
  if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
    pd->hDC = print::create_printer_dc(p, pd->hwndOwner);
    if (!pd->hDC) {
      g_error = PDERR_CREATEICFAILURE;
      return false;
    }
  }
  return true;
}

void show_paper(HWND dlg, PrintState* s) {
  const print::Printer& p = s->printers[static_cast<size_t>(s->chosen)];
  print::Paper paper = print::printer_paper(p);
  char text[128];
  snprintf(text, sizeof text, "%s, %.0f x %.0f mm, 300 dpi", paper.name.c_str(),
           paper.width / 100.0, paper.length / 100.0);
  SetDlgItemText(dlg, IDC_PRINT_PAPER, text);
}

void set_number(HWND dlg, int id, unsigned value) {
  char text[16];
  snprintf(text, sizeof text, "%u", value);
  SetDlgItemText(dlg, id, text);
}

// The text of a field as OK reads it: its first kPrintFieldRead characters, which is more
// than the field shows (it takes no more than fits its width).
std::string field_text(HWND dlg, int id) {
  char text[kPrintFieldRead + 1];
  GetDlgItemText(dlg, id, text, sizeof text);
  return text;
}

void refuse(HWND dlg, int id, const char* text) {
  MessageBox(dlg, text, "Print", MB_OK | MB_ICONEXCLAMATION);
  HWND edit = GetDlgItem(dlg, id);
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

void on_ok(HWND dlg, PrintState* s) {
  PRINTDLG* pd = s->pd;
  PrintFields fields;
  fields.pages = IsDlgButtonChecked(dlg, IDC_PRINT_PAGES) != 0;
  fields.from = field_text(dlg, IDC_PRINT_FROM);
  fields.to = field_text(dlg, IDC_PRINT_TO);
  fields.copies = field_text(dlg, IDC_PRINT_COPIES);
  fields.min_page = pd->nMinPage;
  fields.max_page = pd->nMaxPage;
  PrintChoice choice;
  char range[160];
  snprintf(range, sizeof range,
           "This value is not within the page range.\rEnter a number between %u and %u.",
           pd->nMinPage, pd->nMaxPage);
  switch (check_print_fields(fields, &choice)) {
    case PrintRefusal::From:
      return refuse(dlg, IDC_PRINT_FROM, range);
    case PrintRefusal::To:
      return refuse(dlg, IDC_PRINT_TO, range);
    case PrintRefusal::Order:
      return refuse(dlg, IDC_PRINT_FROM,
                    "The From page is after the To page.\rEnter a From page that is not after the "
                    "To page.");
    case PrintRefusal::Copies:
      return refuse(dlg, IDC_PRINT_COPIES, "Enter a number of copies between 1 and 9999.");
    case PrintRefusal::None:
      break;
  }
  unsigned long copies = choice.copies;
  pd->Flags &= ~(PD_SELECTION | PD_PAGENUMS);
  if (fields.pages) {
    pd->Flags |= PD_PAGENUMS;
    pd->nFromPage = static_cast<UINT>(choice.from);
    pd->nToPage = static_cast<UINT>(choice.to);
  } else if (IsDlgButtonChecked(dlg, IDC_PRINT_SELECTION)) {
    pd->Flags |= PD_SELECTION;
  }
  pd->nCopies = static_cast<UINT>(copies);
  EndDialog(dlg, IDOK);
}

void init_dialog(HWND dlg, PrintState* s) {
  PRINTDLG* pd = s->pd;
  s->filling = true;
  HWND list = GetDlgItem(dlg, IDC_PRINT_PRINTER);
  for (const print::Printer& p : s->printers)
    SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.name.c_str()));
  SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(s->chosen), 0);
  show_paper(dlg, s);
  bool no_pages = (pd->Flags & PD_NOPAGENUMS) || pd->nMinPage == pd->nMaxPage;
  EnableWindow(GetDlgItem(dlg, IDC_PRINT_SELECTION), !(pd->Flags & PD_NOSELECTION));
  for (int id :
       {IDC_PRINT_PAGES, IDC_PRINT_FROMLABEL, IDC_PRINT_FROM, IDC_PRINT_TOLABEL, IDC_PRINT_TO})
    EnableWindow(GetDlgItem(dlg, id), !no_pages);
  int range = IDC_PRINT_ALL;
  if ((pd->Flags & PD_SELECTION) && !(pd->Flags & PD_NOSELECTION)) range = IDC_PRINT_SELECTION;
  if ((pd->Flags & PD_PAGENUMS) && !no_pages) range = IDC_PRINT_PAGES;
  CheckRadioButton(dlg, IDC_PRINT_ALL, IDC_PRINT_PAGES, range);
  set_number(dlg, IDC_PRINT_FROM, pd->nFromPage);
  set_number(dlg, IDC_PRINT_TO, pd->nToPage);
  set_number(dlg, IDC_PRINT_COPIES, pd->nCopies);
  s->filling = false;
}

BOOL CALLBACK print_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  PrintState* s = state_of(dlg);
  switch (msg) {
    case WM_INITDIALOG:
      s = reinterpret_cast<PrintState*>(lp);
      SetWindowPtr(dlg, DWL_USER, lp);
      init_dialog(dlg, s);
      return TRUE;
    case WM_COMMAND:
      if (!s) return FALSE;
      switch (wp) {
        case IDOK:
          on_ok(dlg, s);
          return TRUE;
        case IDCANCEL:
          EndDialog(dlg, IDCANCEL);
          return TRUE;
        case IDC_PRINT_PRINTER:
          if (HIWORD(lp) == CBN_SELCHANGE) {
            int i =
                static_cast<int>(SendDlgItemMessage(dlg, IDC_PRINT_PRINTER, CB_GETCURSEL, 0, 0));
            if (i >= 0 && i < static_cast<int>(s->printers.size()) && i != s->chosen) {
              s->chosen = i;
              show_paper(dlg, s);
            }
          }
          return TRUE;
        case IDC_PRINT_FROM:
        case IDC_PRINT_TO:
          // A page number typed by the user means that pages are to be printed.
          if (HIWORD(lp) == EN_CHANGE && !s->filling && GetFocus() == GetDlgItem(dlg, wp))
            CheckRadioButton(dlg, IDC_PRINT_ALL, IDC_PRINT_PAGES, IDC_PRINT_PAGES);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace
}  // namespace win16::commdlg

using namespace win16;
using namespace win16::commdlg;

BOOL PrintDlg(LPPRINTDLG pd) {
  g_error = 0;
  if (!pd) {
    g_error = CDERR_INITIALIZATION;
    return FALSE;
  }
  if (pd->lStructSize != sizeof(PRINTDLG) && pd->lStructSize != 52) {
    g_error = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (pd->Flags & PD_PRINTSETUP) {
    g_error = PDERR_SETUPFAILURE;
    return FALSE;
  }
  PrintState s;
  s.pd = pd;
  s.printers = print::list_printers();
  if (pd->Flags & PD_RETURNDEFAULT) {
    // As in Windows: the default printer, only for a caller that holds no device blocks.
    if (pd->hDevMode || pd->hDevNames) {
      g_error = PDERR_RETDEFFAILURE;
      return FALSE;
    }
    return give_printer(pd, s.printers.front()) ? TRUE : FALSE;
  }
  if (pd->nMinPage > pd->nMaxPage ||
      ((pd->Flags & PD_PAGENUMS) &&
       (pd->nFromPage < pd->nMinPage || pd->nFromPage > pd->nMaxPage ||
        pd->nToPage < pd->nMinPage || pd->nToPage > pd->nMaxPage || pd->nFromPage > pd->nToPage))) {
    g_error = PDERR_INITFAILURE;
    return FALSE;
  }
  if (!res::find_dialog(res::layer_module(), IDD_PRINT)) {
    g_error = CDERR_FINDRESFAILURE;
    return FALSE;
  }
  if (pd->nCopies == 0) pd->nCopies = 1;
  s.chosen = initial_printer(s);
  int result = DialogBoxParam(0, MAKEINTRESOURCE(IDD_PRINT), pd->hwndOwner, print_proc,
                              reinterpret_cast<LPARAM>(&s));
  if (result == -1) {
    g_error = CDERR_DIALOGFAILURE;
    return FALSE;
  }
  if (result != IDOK) return FALSE;
  return give_printer(pd, s.printers[static_cast<size_t>(s.chosen)]) ? TRUE : FALSE;
}
