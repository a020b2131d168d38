// The preprocessor and tokenizer of rc16.
//
// A script is turned into one flat list of tokens before it is parsed: comments are
// dropped, #include'd files are read in place, #define'd names are replaced by their
// values and the branches of #if/#ifdef that are off are skipped. Each token keeps the
// file and line it came from (for a macro, the place where it was used), so that the
// parser's messages point at the script line the user wrote.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rc {

enum class Tok { End, Number, String, Name, Punct };

struct Token {
  Tok kind = Tok::End;
  std::string text;    // Name: spelling; Punct: the operator; String: the decoded bytes
  uint32_t value = 0;  // Number
  std::string file;
  int line = 0;
  bool filename = false;  // a String that was an unquoted file name in the script
};

// Reads the script `text` (named `name`, with relative names resolved against
// `base_dir`) and returns its tokens, ended by one Tok::End token.
std::vector<Token> preprocess(const std::string& text, const std::string& name,
                              const std::string& base_dir);

// Evaluates an integer expression starting at tokens[pos] and moves pos past it.
// Operators, loosest first: || && | ^ & == != < > <= >= << >> + - * / % and the unary
// - ~ !. Names are built-in constants; `defined NAME` is handled by the preprocessor before
// this runs. The expression stops at a comma, a closing parenthesis it did not open, a
// string or a name that is not a constant, so `a, b` and `WS_CHILD | NOT WS_VISIBLE` are
// read up to the comma. Unknown names are an error when `strict` is set, and 0
// otherwise (the rule of #if). With `above_or` the expression also stops at a | outside
// parentheses, for the terms of a style.
int64_t evaluate(const std::vector<Token>& tokens, size_t& pos, bool strict, bool above_or = false);

// Upper-cased copy, for the keywords of the script language (which ignore case).
std::string upper(const std::string& s);

}  // namespace rc
