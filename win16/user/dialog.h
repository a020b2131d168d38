// The dialog manager inside USER: the dialog window class, dialogs made from compiled
// templates, and the record each dialog keeps, shared by dialog.cpp (creation, the modal
// loop, DefDlgProc) and dialog_keys.cpp (the keyboard interface).
//
// Dialog units. The base units are fixed, so that a template lays out as it was designed
// whatever face fontconfig gives for the template's font:
//   - a template with DS_SETFONT at 8 points: 6 x 13, the base units Windows 3.1 gives for
//     8-point "MS Sans Serif" at 96 dpi;
//   - DS_SETFONT at another size: the documented rule, measured on the created font
//     (height = tmHeight, width = the extent of "A".."Z" "a".."z" / 52, rounded);
//   - no DS_SETFONT: the system font's 8 x 16, which GetDialogBaseUnits reports.
// pixel x = dlu x * base x / 4 and pixel y = dlu y * base y / 8, multiplied before the
// division and rounded to nearest as MulDiv does; each of x, y, width and height is mapped
// by itself. So a 50 x 14 button is 75 x 23 pixels in an 8-point dialog.
//
// The dialog font (DS_SETFONT) has the plain weight. Windows 3.1 made it bold, but the
// faces that stand in for "MS Sans Serif" are wider in bold than its raster font was, and
// the texts of templates laid out in these base units would no longer fit their controls
// ("Default to Read Only" in an 80-unit check box); in the plain weight they do.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include "kernel/resources.h"
#include "win16.h"

namespace win16::user {

// Registers the dialog window class "#32770" (its window procedure is DefDlgProc). The
// dialog functions call it themselves before they create a dialog; calling it again
// does nothing.
void register_dialog_class();

// A dialog from a compiled template: the layer's own dialogs (the Open and Print dialogs)
// pass their templates here. `instance` is the instance the controls are created with
// (icons of SS_ICON statics are loaded from it; 0 for the layer's own pictures).
// DialogBoxParam and CreateDialogParam with instance 0 find the layer's templates by id.
int dialog_box_template(const res::Dialog& tmpl, HINSTANCE instance, HWND owner, DLGPROC proc,
                        LPARAM param);
HWND create_dialog_template(const res::Dialog& tmpl, HINSTANCE instance, HWND owner, DLGPROC proc,
                            LPARAM param);

// What the dialog manager keeps for each dialog window.
struct DialogState {
  DLGPROC proc = nullptr;  // also in the DWL_DLGPROC slot, when the class has room for it
  HFONT font = 0;          // WM_SETFONT of the dialog: the font of its controls
  bool own_font = false;   // made from the template; deleted with the dialog
  int base_x = 8, base_y = 16;
  bool modal = false;
  bool creating = true;  // until the dialog has been shown the first time
  bool ended = false;    // EndDialog was called
  int result = 0;
  uint16_t def_id = 0;        // DM_SETDEFID; 0 for none
  HWND saved_focus = 0;       // the control that had the focus when the dialog lost activation
  bool select_saved = false;  // select the saved control's text when giving it back
  HWND last_focus = 0;        // the focus when the default button's look was last set
};

// The record of a dialog window, or nullptr for any other window.
DialogState* dialog_state(HWND dialog);

// Dialog units to pixels with the dialog's base units.
int dlu_to_x(const DialogState& s, int dlu);
int dlu_to_y(const DialogState& s, int dlu);

// The dialog manager moves the focus: SetFocus, the whole text selected when the control
// says it has a selection (DLGC_HASSETSEL: edit controls), and the default button's look
// brought up to date.
void dialog_set_focus(HWND dialog, HWND control, bool select_text);

// While a push button has the focus it shows as the default button (the thick border);
// otherwise the dialog's default button does. Compares the focus with the last one seen
// and sends BM_SETSTYLE to the push buttons whose look must change.
void dialog_update_default(HWND dialog, bool force = false);

// The WM_GETDLGCODE answer of a control (for a key message: the message itself).
UINT dialog_code(HWND control, const MSG* msg = nullptr);

// The tab stop that Tab or a mnemonic lands on, for a control found by GetNextDlgTabItem:
// in a group of radio buttons, the checked one, so that moving the focus into the group
// never changes the choice.
HWND dialog_tab_landing(HWND dialog, HWND control);

}  // namespace win16::user
