// The layout of one help topic: its title and lines broken into rows that fit the width
// of the viewer, with the links placed where they are drawn and clicked.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <string>
#include <vector>

#include "help/help_topics.h"
#include "win16.h"

namespace win16::help {

// A piece of a row drawn with one font and colour: plain text or a part of a link.
struct Piece {
  std::string text;
  int x = 0, width = 0;  // from the left of the text area
  int link = -1;         // index into TopicLayout::links, -1 for plain text
};

struct LaidRow {
  bool title = false;
  int y = 0;  // from the top of the topic
  std::vector<Piece> pieces;
};

struct TopicLayout {
  std::vector<LaidRow> rows;
  std::vector<std::string> links;  // the topic Id of each link, in reading order
  int height = 0;
  int line_h = 16;  // a body line
};

// The column of the text after a tab, from the line's indent.
constexpr int kTabColumn = 150;

// Lays the topic out `width` pixels wide, measuring with `dc`: the title in `title_font`,
// the lines in `body_font`, links in `link_font` (the body font underlined). A line is a
// paragraph: its words wrap at blanks, its leading blanks indent all its rows, and a
// word wider than the row stands alone. A tab sets the rest of the line in a second
// column, whose rows all begin there.
TopicLayout lay_out_topic(HDC dc, const Topic& topic, int width, HFONT title_font, HFONT body_font,
                          HFONT link_font, int margin);

}  // namespace win16::help
