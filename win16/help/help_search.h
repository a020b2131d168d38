// The help viewer's Search dialog.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <string>
#include <vector>

#include "help/help_topics.h"
#include "win16.h"

namespace win16::help {

// Runs the Search dialog over the keywords of `topics`, modal to `owner`, starting with
// `word` in its field (and, when `show` is set and the word names a keyword, that
// keyword's topics listed). The topic chosen with Go To, or -1 when the user cancelled.
int search_dialog(HWND owner, const std::vector<Topic>& topics, const std::string& word, bool show);

}  // namespace win16::help
