// The style painter of the layer: every bevel, button face, check mark, arrow and focus
// rectangle that USER and its controls draw comes from here, so that the whole layer
// keeps one look, that of the grey three-dimensional Windows 3.1 kit.
//
// Everything draws through the public GDI calls in the logical units of the DC (the
// layer's controls use MM_TEXT, so units are pixels) with the system colours, and leaves
// the DC's selected objects, colours and modes as it found them.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include "win16.h"

namespace win16::user::draw3d {

// A solid rectangle, and a one-pixel frame, in a colour.
void fill(HDC dc, const RECT& r, COLORREF colour);
void frame(HDC dc, const RECT& r, COLORREF colour);

// A bevel of `width` pixels just inside `r`: highlight on the top and left and shadow on
// the bottom and right when raised, the other way round when sunken. The inside is left
// as it is.
void bevel(HDC dc, const RECT& r, int width, bool raised);

// The kit's sunken field (text fields, check boxes), two pixels just inside `r`: grey
// then black at the top and left, white then face grey at the bottom and right. The
// inside is left as it is.
void sunken_field(HDC dc, const RECT& r);

// The Windows 3.1 push button: a black outline with its corner pixels left out, a
// second black line inside it for the default button, a raised bevel of two pixels on a
// grey face, or when pressed a flat face with a one-pixel shadow at the top and left. The
// corners are not painted, so the caller fills the rectangle with the background first.
// Returns the face rectangle where the text goes, already moved for the pressed look.
RECT push_button(HDC dc, const RECT& r, bool pressed, bool is_default);

// The dotted focus rectangle: every other pixel of the one-pixel frame is inverted, so
// drawing it twice takes it away again (DrawFocusRect).
void focus_rect(HDC dc, const RECT& r);

// A check box square (13 x 13 in the kit's look: sunken white box) at the left-top of
// `box`, with the cross of a checked box; `grayed` fills it grey (the third state),
// `pressed` shows the box grey while the mouse holds it.
void check_box(HDC dc, const RECT& box, bool checked, bool grayed, bool pressed);
// A radio button circle (12 x 12) at the left-top of `box`, with the dot when checked.
void radio_button(HDC dc, const RECT& box, bool checked, bool pressed);

enum class Arrow { Up, Down, Left, Right };
// A solid triangle centred in `r`, pointing in `dir`, `size` pixels from base to tip.
void arrow(HDC dc, const RECT& r, Arrow dir, int size, COLORREF colour);
// The face of the kit's small arrow buttons (scroll-bar arrows, the combo box's drop
// button): raised by one pixel of highlight and two of shadow, or when pressed flat with a
// one-pixel shadow at the top and left. Returns where the glyph goes, moved for the
// pressed look.
RECT arrow_button_face(HDC dc, const RECT& r, bool pressed);
// A scroll-bar arrow button: raised (flat with a shadow when pressed), with a black
// arrow, grey when disabled. The black frame of the bar is drawn by the caller.
void scroll_arrow(HDC dc, const RECT& r, Arrow dir, bool pressed, bool disabled);
// The combo box's drop button of Windows 3.1: the arrow button face with a down arrow
// standing on a bar, engraved grey when disabled.
void combo_button(HDC dc, const RECT& r, bool pressed, bool enabled);

// The etched frame of a group box: a shadow frame with a highlight frame one pixel inside
// and below it, filling `r`.
void etched_frame(HDC dc, const RECT& r);
// An etched horizontal line from `left` to `right`: a shadow row at `y` over a highlight
// row below it.
void etched_line(HDC dc, int left, int right, int y);
// The scroll-bar thumb: a raised grey box.
void scroll_thumb(HDC dc, const RECT& r);
// The shaft of a scroll bar (the track), pressed parts darker.
void scroll_shaft(HDC dc, const RECT& r, bool pressed);

// The menu check mark, centred vertically in `cell`.
void menu_check(HDC dc, const RECT& cell, COLORREF colour);

// Text with "&" mnemonics: the character after "&" is underlined, "&&" shows one "&".
// `x`, `y` are the left and top of the text cells. Uses the DC's selected font and its
// text colour; the background is not painted.
void mnemonic_text(HDC dc, int x, int y, const char* text, int length);
// The width and height of such a text, the prefix characters taken out.
SIZE mnemonic_text_extent(HDC dc, const char* text, int length);
// Disabled text: grey, and with `embossed` first a white copy one pixel to the right and
// below, so it reads as engraved on the grey face. With `mnemonics` as mnemonic_text.
void disabled_text(HDC dc, int x, int y, const char* text, int length, bool embossed,
                   bool mnemonics);

}  // namespace win16::user::draw3d
