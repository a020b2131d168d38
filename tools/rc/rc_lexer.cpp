/*
 * Turns the text of a resource script into a flat list of tokens and works out the integer
 * expressions in such lists. `preprocess` runs one `Preprocessor` over the script: `scan` walks
 * the text, obeys directives, opens included files by recursion and appends tokens to `out` with
 * macros already replaced. The macro table and the stack of open conditions are shared by the
 * nested files, so a header's definitions reach the script that includes it. `evaluate` wraps
 * `Evaluator`, which serves both `#if` lines and callers outside, and reads from a position that
 * it moves forward. Failures are thrown as `Error`.
 */
#include "rc_lexer.h"

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "rc_parse.h"

namespace rc {

namespace fs = std::filesystem;

// Builds the text as file:line: error: message, such as "a.rc:12: error: ...". A line of 0 or less
// is left out, for failures that belong to a file as a whole.
Error::Error(const std::string& f, int l, const std::string& message)
    : std::runtime_error(f + (l > 0 ? ":" + std::to_string(l) : std::string()) +
                         ": error: " + message),
      file(f),
      line(l),
      message(message) {}

std::string upper(const std::string& s) {
  std::string r = s;
  // The cast to unsigned char is needed because `toupper` is undefined for negative values, which
  // bytes from 0x80 up have where char is signed.
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

namespace {

// Windows-1252 code of a Unicode code point, or -1 when the code page has none.
int cp1252_of(uint32_t cp) {
  // In these two ranges the code page and Unicode agree, so U+00E9 is simply 0xE9.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  // Indexed by code minus 0x80: U+2019 stands at index 18 and so becomes 0x92. A 0 marks a code
  // without a character.
  static const uint16_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  for (int i = 0; i < 32; ++i)
    if (high[i] != 0 && high[i] == cp) return 0x80 + i;
  return -1;
}

// The length of a well-formed UTF-8 sequence at s[i] and its code point, or 0.
int utf8_sequence(const std::string& s, size_t i, uint32_t& cp) {
  // A byte that cannot start a sequence, a sequence cut off by the end of the text and a wrong
  // continuation byte all give 0, and the caller then keeps the byte as it is. `cp` may have been
  // changed by then, so it is valid only with a result above 0.
  unsigned char c = static_cast<unsigned char>(s[i]);
  int n = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  // Keeps the payload bits of the lead byte: 5, 4 or 3 of them for lengths 2, 3 and 4. For C3 A9
  // this gives 3, and the loop makes it (3 << 6) | 0x29 = 0xE9.
  cp = c & (0xFF >> (n + 1));
  for (int k = 1; k < n; ++k) {
    unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (d & 0x3F);
  }
  return n;
}

// Decides by extension, in either case, whether an included file is read for its directives alone.
// C sources count too, since their code would not pass the resource lexer.
bool is_header(const std::string& path) {
  std::string ext = upper(fs::path(path).extension().string());
  return ext == ".H" || ext == ".HPP" || ext == ".HH" || ext == ".C";
}

// Expects the word in upper case already; callers pass it through `upper` first.
bool is_load_option(const std::string& u) {
  return u == "PRELOAD" || u == "LOADONCALL" || u == "FIXED" || u == "MOVEABLE" ||
         u == "DISCARDABLE" || u == "PURE" || u == "IMPURE";
}

class Preprocessor {
 public:
  std::vector<Token> out;

  void run(const std::string& text, const std::string& name, const std::string& base_dir,
           bool header_only) {
    // The script itself is level 1, so 15 includes may be open inside it and the next one fails.
    // This also ends a file that includes itself. A throw leaves `depth_` raised, which does no
    // harm because `preprocess` drops the whole object.
    if (++depth_ > 16) throw Error(name, 1, "#include nested too deeply");
    File f{text, name, base_dir, header_only};
    scan(f);
    // `#elif`, `#else` and `#endif` refuse to touch a condition opened before this file began, so
    // a difference here can only mean that one opened in this file is still open.
    if (conditions_.size() != f.conditions_at_start)
      throw Error(name, f.line, "#if without #endif");
    --depth_;
  }

 private:
  // The reading state of one file. `text` is a reference, so the string given to `run` must live
  // until `run` returns.
  struct File {
    const std::string& text;
    std::string name;
    std::string dir;
    // Directives are obeyed and other lines are dropped.
    bool header_only;
    size_t pos = 0;
    int line = 1;
    // Height of the shared condition stack when the file began; conditions below it belong to the
    // including files.
    size_t conditions_at_start = 0;
  };
  struct Condition {
    bool active;     // this branch's lines are read
    bool taken;      // some branch of this #if was active
    bool parent_on;  // the enclosing lines are read
  };

  // Names are case-sensitive, unlike the resource keywords. Values are kept unexpanded and are
  // expanded at each use, so a later change to an inner name takes effect.
  std::map<std::string, std::vector<Token>> defines_;
  std::vector<Condition> conditions_;
  int depth_ = 0;

  // Looking at the innermost condition is enough: an `#if` met inside skipped lines is pushed as
  // inactive and can never become active.
  bool reading() const { return conditions_.empty() || conditions_.back().active; }

  void scan(File& f) {
    f.conditions_at_start = conditions_.size();
    const std::string& t = f.text;
    bool line_start = true;
    int raw_on_line = 0;  // tokens of the current line as written, before macro expansion
    // Not cleared at a new line: it is consulted only once two tokens of the current line were
    // read, and by then the second has set it.
    std::string second_word;
    bool only_options = true;
    while (f.pos < t.size()) {
      char c = t[f.pos];
      if (c == '\n') {
        ++f.line;
        ++f.pos;
        line_start = true;
        raw_on_line = 0;
        only_options = true;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++f.pos;
        continue;
      }
      if (c == '/' && f.pos + 1 < t.size() && t[f.pos + 1] == '/') {
        while (f.pos < t.size() && t[f.pos] != '\n') ++f.pos;
        continue;
      }
      if (c == '/' && f.pos + 1 < t.size() && t[f.pos + 1] == '*') {
        // The opening line is remembered because an unclosed comment is noticed only at the end of
        // the text, where `f.line` would point at the wrong place.
        int start = f.line;
        f.pos += 2;
        while (f.pos + 1 < t.size() && !(t[f.pos] == '*' && t[f.pos + 1] == '/')) {
          if (t[f.pos] == '\n') ++f.line;
          ++f.pos;
        }
        if (f.pos + 1 >= t.size()) throw Error(f.name, start, "comment /* is never closed");
        f.pos += 2;
        continue;
      }
      // Only blanks and comments may stand before the `#`. `directive` stops in front of the
      // newline, so the branch above still counts that line.
      if (c == '#' && line_start) {
        directive(f);
        continue;
      }
      line_start = false;
      // The rest of the line is passed over without lexing, so C declarations or unfinished text
      // in a skipped branch cannot raise lexer errors.
      if (!reading() || f.header_only) {
        while (f.pos < t.size() && t[f.pos] != '\n') ++f.pos;
        continue;
      }
      // An unquoted file name: `id BITMAP [options] name.xpm` keeps the rest of the word.
      if (c != '"' && raw_on_line >= 2 && only_options &&
          (second_word == "BITMAP" || second_word == "ICON" || second_word == "CURSOR")) {
        // In `1 BITMAP MOVEABLE pics\a.xpm` the option is the third word and the file name the
        // fourth. The name is taken whole up to the next blank because `lex_one` accepts neither
        // the backslash nor the dot.
        size_t s = f.pos;
        while (f.pos < t.size() && !std::isspace(static_cast<unsigned char>(t[f.pos]))) ++f.pos;
        std::string word = t.substr(s, f.pos - s);
        if (!is_load_option(upper(word))) {
          Token tok{Tok::String, word, 0, f.name, f.line, true};
          out.push_back(tok);
          ++raw_on_line;
          only_options = false;
          continue;
        }
        // A load option is no file name: go back and let it be lexed as an ordinary name.
        // `only_options` stays true, so the next word is tried again.
        f.pos = s;
      }
      Token tok = lex_one(t, f.pos, f.name, f.line);
      // Counted before `emit`, so a macro that expands to several tokens, or to none, is still one
      // word of the line.
      ++raw_on_line;
      std::string u = tok.kind == Tok::Name ? upper(tok.text) : std::string();
      if (raw_on_line == 2) second_word = u;
      if (raw_on_line > 2 && !is_load_option(u)) only_options = false;
      emit(tok, {});
    }
  }

  // Appends a token, replacing a #define'd name by its value (recursively, each name at
  // most once along a chain, as the C preprocessor does).
  void emit(const Token& tok, std::set<std::string> active) {
    // `active` is passed by value, so a name is blocked only along its own chain and may expand
    // again in a neighbouring token. With A defined as B and B as A, an A in the script goes to B,
    // then to A, and stops there.
    if (tok.kind == Tok::Name) {
      auto it = defines_.find(tok.text);
      if (it != defines_.end() && !active.count(tok.text)) {
        active.insert(tok.text);
        for (Token r : it->second) {
          // Replaced tokens carry the place where the macro is used, so a later error points at
          // the script line and not at the `#define`.
          r.file = tok.file;
          r.line = tok.line;
          emit(r, active);
        }
        return;
      }
    }
    out.push_back(tok);
  }

  // Gathers the whole directive into `body` first, joining continued lines and turning block
  // comments into a space, and then acts on its first word. Errors about the directive use `line`,
  // the line of the `#`, since `f.line` may have moved on.
  void directive(File& f) {
    const std::string& t = f.text;
    int line = f.line;
    ++f.pos;  // '#'
    std::string body;
    while (f.pos < t.size() && t[f.pos] != '\n') {
      if (t[f.pos] == '\\' && f.pos + 1 < t.size() &&
          (t[f.pos + 1] == '\n' ||
           (t[f.pos + 1] == '\r' && f.pos + 2 < t.size() && t[f.pos + 2] == '\n'))) {
        f.pos += t[f.pos + 1] == '\r' ? 3 : 2;
        ++f.line;
        body += ' ';
        continue;
      }
      if (t[f.pos] == '/' && f.pos + 1 < t.size() && t[f.pos + 1] == '/') {
        while (f.pos < t.size() && t[f.pos] != '\n') ++f.pos;
        break;
      }
      if (t[f.pos] == '/' && f.pos + 1 < t.size() && t[f.pos + 1] == '*') {
        size_t end = t.find("*/", f.pos + 2);
        if (end == std::string::npos) throw Error(f.name, f.line, "comment /* is never closed");
        // A comment may run over several lines and the directive goes on after it; its newlines
        // are counted here because `scan` will not see them.
        for (size_t k = f.pos; k < end; ++k)
          if (t[k] == '\n') ++f.line;
        f.pos = end + 2;
        body += ' ';
        continue;
      }
      body += t[f.pos++];
    }
    size_t p = 0;
    while (p < body.size() && std::isspace(static_cast<unsigned char>(body[p]))) ++p;
    size_t s = p;
    while (p < body.size() && (std::isalnum(static_cast<unsigned char>(body[p])) || body[p] == '_'))
      ++p;
    std::string word = body.substr(s, p - s);
    std::string rest = body.substr(p);

    // Conditionals are handled before the `reading()` test below, since nesting must be followed
    // through skipped lines as well. There the expression is not evaluated and all three flags are
    // false, which keeps every branch of the inner `#if` off.
    if (word == "if" || word == "ifdef" || word == "ifndef") {
      bool on = reading();
      bool value = on && condition(word, rest, f.name, line);
      conditions_.push_back({value, value, on});
      return;
    }
    if (word == "elif") {
      if (conditions_.size() <= f.conditions_at_start)
        throw Error(f.name, line, "#elif without #if");
      Condition& c = conditions_.back();
      // Evaluated only while no earlier branch was taken, so an expression after a taken branch is
      // not even checked. The word "if" makes `condition` treat the rest as an expression.
      bool value = c.parent_on && !c.taken && condition("if", rest, f.name, line);
      c.active = value;
      c.taken = c.taken || value;
      return;
    }
    if (word == "else") {
      if (conditions_.size() <= f.conditions_at_start)
        throw Error(f.name, line, "#else without #if");
      Condition& c = conditions_.back();
      c.active = c.parent_on && !c.taken;
      // Set even if the branch stays off, so that nothing after an `#else` can become active.
      c.taken = true;
      return;
    }
    if (word == "endif") {
      if (conditions_.size() <= f.conditions_at_start)
        throw Error(f.name, line, "#endif without #if");
      conditions_.pop_back();
      return;
    }
    // From here on a directive in skipped lines has no effect, and an unknown one there is no
    // error.
    if (!reading()) return;
    if (word == "define") {
      size_t q = 0;
      while (q < rest.size() && std::isspace(static_cast<unsigned char>(rest[q]))) ++q;
      size_t ns = q;
      while (q < rest.size() &&
             (std::isalnum(static_cast<unsigned char>(rest[q])) || rest[q] == '_'))
        ++q;
      std::string name = rest.substr(ns, q - ns);
      if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
        throw Error(f.name, line, "#define needs a name");
      // Only a parenthesis directly after the name means arguments: `#define A (1)` has a blank
      // between and is a plain value.
      if (q < rest.size() && rest[q] == '(')
        throw Error(f.name, line,
                    "#define " + name + "(...): macros with arguments are not supported");
      // A second `#define` replaces the first without complaint, and an empty value makes the name
      // vanish where it is used. The value is lexed now, so a character the lexer rejects is an
      // error even if the name is never used.
      defines_[name] = tokens_of(rest.substr(q), f.name, line);
    } else if (word == "undef") {
      std::vector<Token> toks = tokens_of(rest, f.name, line);
      if (toks.empty() || toks[0].kind != Tok::Name)
        throw Error(f.name, line, "#undef needs a name");
      // Erasing a name that was never defined does nothing.
      defines_.erase(toks[0].text);
    } else if (word == "include") {
      include(rest, f, line);
    } else if (word == "error") {
      throw Error(f.name, line, "#error" + rest);
    } else if (word == "pragma" || word == "line" || word.empty()) {
      // #pragma once and friends mean nothing to a resource script.
    } else {
      throw Error(f.name, line, "unknown directive #" + word);
    }
  }

  bool condition(const std::string& word, const std::string& rest, const std::string& file,
                 int line) {
    std::vector<Token> raw = tokens_of(rest, file, line);
    if (word == "ifdef" || word == "ifndef") {
      if (raw.empty() || raw[0].kind != Tok::Name)
        throw Error(file, line, "#" + word + " needs a name");
      bool def = defines_.count(raw[0].text) != 0;
      return word == "ifdef" ? def : !def;
    }
    // Replace `defined NAME` and `defined(NAME)` first, then expand the other names.
    std::vector<Token> expanded;
    // `defined` has to see the name itself: with A defined as 5, expanding first would turn
    // `defined(A)` into `defined(5)`, which fails.
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i].kind == Tok::Name && raw[i].text == "defined") {
        size_t j = i + 1;
        bool paren = j < raw.size() && raw[j].kind == Tok::Punct && raw[j].text == "(";
        if (paren) ++j;
        if (j >= raw.size() || raw[j].kind != Tok::Name)
          throw Error(file, line, "defined needs a name");
        Token n{Tok::Number, "", defines_.count(raw[j].text) ? 1u : 0u, file, line};
        if (paren) {
          ++j;
          if (j >= raw.size() || raw[j].text != ")")
            throw Error(file, line, "missing ) after defined(");
        }
        expanded.push_back(n);
        i = j;
        continue;
      }
      // `emit` can only append to `out`, so its tail serves as scratch space: the expansion is
      // copied from there and cut off again, leaving the script's tokens unchanged.
      size_t before = out.size();
      emit(raw[i], {});
      expanded.insert(expanded.end(), out.begin() + static_cast<long>(before), out.end());
      out.resize(before);
    }
    if (expanded.empty()) throw Error(file, line, "#if needs an expression");
    // `Evaluator` reads the current token without a bounds check, so the list must end in a token
    // that stops it.
    expanded.push_back(Token{Tok::End, "", 0, file, line});
    size_t pos = 0;
    // Not strict: a name that is neither a macro nor a built-in constant counts as 0, as in C.
    int64_t v = evaluate(expanded, pos, false);
    if (expanded[pos].kind != Tok::End)
      throw Error(file, line, "unexpected '" + expanded[pos].text + "' in #if");
    return v != 0;
  }

  // Both quote forms are looked up the same way, relative to the directory of the file holding the
  // directive; there is no search path.
  void include(const std::string& rest, File& f, int line) {
    size_t a = rest.find_first_of("\"<");
    if (a == std::string::npos) throw Error(f.name, line, "#include needs a \"file\" or <file>");
    char close = rest[a] == '"' ? '"' : '>';
    size_t b = rest.find(close, a + 1);
    if (b == std::string::npos) throw Error(f.name, line, "#include name is not closed");
    std::string file = rest.substr(a + 1, b - a - 1);
    fs::path p = fs::path(file).is_absolute() ? fs::path(file) : fs::path(f.dir) / file;
    std::ifstream in(p, std::ios::binary);
    // A file that can be opened wins; the two platform names are passed over only when none is
    // found there.
    if (!in) {
      // The platform's own headers only declare what rc16 knows already.
      std::string lower;
      for (char c : file) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (lower == "windows.h" || lower == "win16.h") return;
      throw Error(f.name, line, "cannot open include file '" + p.string() + "'");
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    // The new file's own directory is handed on, so its includes are relative to it. `text` stays
    // alive for the whole call, as `File` requires.
    run(text, p.string(), p.parent_path().string(), is_header(p.string()));
  }

  // Comments need no handling here because `directive` has already taken them out.
  static std::vector<Token> tokens_of(const std::string& s, const std::string& file, int line) {
    std::vector<Token> r;
    size_t pos = 0;
    int l = line;
    while (true) {
      while (pos < s.size() && std::isspace(static_cast<unsigned char>(s[pos]))) ++pos;
      if (pos >= s.size()) break;
      r.push_back(lex_one(s, pos, file, l));
    }
    return r;
  }

 public:
  // Reads one token at `pos` and moves `pos` past it. The caller must have skipped blanks and made
  // sure that `pos` is inside the text.
  static Token lex_one(const std::string& t, size_t& pos, const std::string& file, int line) {
    Token tok;
    tok.file = file;
    tok.line = line;
    char c = t[pos];
    // The L of a wide string is dropped, so `L"x"` and `"x"` give the same token. An L not
    // directly followed by a quote starts a name.
    if ((c == 'L' || c == 'l') && pos + 1 < t.size() && t[pos + 1] == '"') c = t[++pos];
    if (c == '"') {
      tok.kind = Tok::String;
      tok.text = lex_string(t, pos, file, line);
      return tok;
    }
    // Numbers are decimal or hexadecimal; a leading 0 does not mean octal, so 010 is ten.
    if (std::isdigit(static_cast<unsigned char>(c))) {
      tok.kind = Tok::Number;
      size_t s = pos;
      uint64_t v = 0;
      if (c == '0' && pos + 1 < t.size() && (t[pos + 1] == 'x' || t[pos + 1] == 'X')) {
        pos += 2;
        if (pos >= t.size() || !std::isxdigit(static_cast<unsigned char>(t[pos])))
          throw Error(file, line, "bad hexadecimal number");
        while (pos < t.size() && std::isxdigit(static_cast<unsigned char>(t[pos]))) {
          v = v * 16 + static_cast<uint64_t>(
                           std::isdigit(static_cast<unsigned char>(t[pos]))
                               ? t[pos] - '0'
                               : std::toupper(static_cast<unsigned char>(t[pos])) - 'A' + 10);
          // Tested after every digit, which also keeps `v` from overflowing: it is at most
          // 0xFFFFFFFF before the next multiplication. 0xFFFFFFFF passes and 0x100000000 fails at
          // its ninth digit.
          if (v > 0xFFFFFFFFull) throw Error(file, line, "number too large");
          ++pos;
        }
      } else {
        while (pos < t.size() && std::isdigit(static_cast<unsigned char>(t[pos]))) {
          v = v * 10 + static_cast<uint64_t>(t[pos] - '0');
          if (v > 0xFFFFFFFFull) throw Error(file, line, "number too large");
          ++pos;
        }
      }
      while (pos < t.size() && (t[pos] == 'L' || t[pos] == 'l' || t[pos] == 'U' || t[pos] == 'u'))
        ++pos;
      // Catches digits that run into a name: `12ab` is reported as '12a'.
      if (pos < t.size() && (std::isalnum(static_cast<unsigned char>(t[pos])) || t[pos] == '_'))
        throw Error(file, line, "bad number '" + t.substr(s, pos - s + 1) + "'");
      tok.value = static_cast<uint32_t>(v);
      tok.text = t.substr(s, pos - s);
      return tok;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      tok.kind = Tok::Name;
      size_t s = pos;
      while (pos < t.size() && (std::isalnum(static_cast<unsigned char>(t[pos])) || t[pos] == '_'))
        ++pos;
      tok.text = t.substr(s, pos - s);
      return tok;
    }
    // Tried before the single characters, or `<<` would come out as two `<` tokens.
    static const char* two[] = {"&&", "||", "==", "!=", "<=", ">=", "<<", ">>"};
    tok.kind = Tok::Punct;
    for (const char* op : two) {
      if (t.compare(pos, 2, op) == 0) {
        tok.text = op;
        pos += 2;
        return tok;
      }
    }
    if (std::string(",|&^()+-*/%~!<>{}=").find(c) == std::string::npos)
      throw Error(file, line, std::string("unexpected character '") + c + "'");
    tok.text = std::string(1, c);
    ++pos;
    return tok;
  }

  // Reads "..." at t[pos] with the escapes of resource scripts: \t \r \n \a \\ \" \0,
  // \xNN, \ooo and "" for a quote. An unknown escape keeps its backslash, as RC does, so
  // "c:\path\name" stays as written. UTF-8 in the script becomes Windows-1252.
  static std::string lex_string(const std::string& t, size_t& pos, const std::string& file,
                                int line) {
    ++pos;
    std::string r;
    while (true) {
      if (pos >= t.size() || t[pos] == '\n') throw Error(file, line, "string is not closed");
      char c = t[pos];
      if (c == '"') {
        // A doubled quote must be checked before the closing one: `"a""b"` is the single string
        // a"b.
        if (pos + 1 < t.size() && t[pos + 1] == '"') {
          r += '"';
          pos += 2;
          continue;
        }
        ++pos;
        return r;
      }
      if (c == '\\' && pos + 1 < t.size()) {
        char e = t[pos + 1];
        pos += 2;
        switch (e) {
          case 't':
            r += '\t';
            continue;
          case 'r':
            r += '\r';
            continue;
          case 'n':
            r += '\n';
            continue;
          // In menus "\a" marks right-aligned text; the menu code looks for the BEL byte.
          case 'a':
            r += '\a';
            continue;
          case '\\':
            r += '\\';
            continue;
          case '"':
            r += '"';
            continue;
          default:
            break;
        }
        if (e == 'x' || e == 'X') {
          int v = 0, n = 0;
          // At most two digits are taken, unlike in C: `"\x41B"` is the byte 0x41 followed by B.
          while (n < 2 && pos < t.size() && std::isxdigit(static_cast<unsigned char>(t[pos]))) {
            char h = t[pos++];
            v = v * 16 + (std::isdigit(static_cast<unsigned char>(h)) ? h - '0'
                                                                      : std::toupper(h) - 'A' + 10);
            ++n;
          }
          if (n == 0) throw Error(file, line, "\\x needs hexadecimal digits");
          r += static_cast<char>(v);
          continue;
        }
        if (e >= '0' && e <= '7') {
          int v = e - '0', n = 1;
          // Up to three octal digits, so `\101` is 65 and `\0` is a zero byte. Three digits can
          // reach 511, hence the range check.
          while (n < 3 && pos < t.size() && t[pos] >= '0' && t[pos] <= '7') {
            v = v * 8 + (t[pos++] - '0');
            ++n;
          }
          if (v > 255) throw Error(file, line, "octal escape above \\377");
          r += static_cast<char>(v);
          continue;
        }
        // Reached only by letters not handled above: `\p` yields both characters, while `\n` is a
        // line feed even inside a path.
        r += '\\';
        pos -= 1;  // the character after the backslash is read as itself
        continue;
      }
      // UTF-8 is tried first, so the bytes C3 A9 become the single byte E9. Bytes written as `\x`
      // or octal escapes do not pass through here.
      if (static_cast<unsigned char>(c) >= 0x80) {
        uint32_t cp = 0;
        int n = utf8_sequence(t, pos, cp);
        if (n > 0) {
          int b = cp1252_of(cp);
          if (b < 0)
            throw Error(file, line, "character U+" + hex(cp) + " has no code in Windows-1252");
          r += static_cast<char>(b);
          pos += static_cast<size_t>(n);
          continue;
        }
        // Not UTF-8: taken to be Windows-1252 already.
      }
      r += c;
      ++pos;
    }
  }

  static std::string hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X", v);
    return buf;
  }
};

// Works by precedence climbing: `primary` reads an operand with its unary signs, and `binary`
// joins operands for as long as the operators bind tightly enough. `pos` is the caller's own
// variable and is left on the first token that is not part of the expression.
struct Evaluator {
  const std::vector<Token>& t;
  size_t& pos;
  bool strict;

  const Token& peek() const { return t[pos]; }
  bool is_op(const char* op) const { return peek().kind == Tok::Punct && peek().text == op; }

  [[noreturn]] void fail(const std::string& msg) const {
    throw Error(peek().file, peek().line, msg);
  }

  int64_t primary() {
    const Token& k = peek();
    if (k.kind == Tok::Number) {
      ++pos;
      return k.value;
    }
    if (k.kind == Tok::Name) {
      // Macros were replaced before this point, so a script's `#define` takes precedence over a
      // built-in constant of the same name.
      if (auto v = builtin_constant(k.text)) {
        ++pos;
        return *v;
      }
      if (!strict) {
        ++pos;
        return 0;
      }
      fail("unknown name '" + k.text + "' (not #define'd and not a built-in constant)");
    }
    if (is_op("(")) {
      ++pos;
      // Starts again at the lowest precedence, so `|` is allowed inside parentheses even where the
      // caller stops at it outside.
      int64_t v = binary(0);
      if (!is_op(")")) fail("missing )");
      ++pos;
      return v;
    }
    if (is_op("-")) {
      ++pos;
      // Unary signs take just the next operand, so -2 + 3 is 1. The result stays a 64-bit negative
      // number and -1 < 0 holds.
      return Wrap(0, primary(), '-');
    }
    if (is_op("+")) {
      ++pos;
      return primary();
    }
    if (is_op("~")) {
      ++pos;
      // Cut to 32 bits before widening, so ~0 is 4294967295 and not -1.
      return static_cast<int64_t>(~static_cast<uint32_t>(primary()));
    }
    if (is_op("!")) {
      ++pos;
      return primary() == 0;
    }
    if (k.kind == Tok::End) fail("a number is missing at the end");
    fail("a number is expected here, not '" + k.text + "'");
  }

  // Sums, differences and products wrap around as unsigned numbers do, instead of
  // overflowing (undefined for signed ones): a script's values are 32-bit fields anyway.
  static int64_t Wrap(int64_t a, int64_t b, char op) {
    uint64_t x = static_cast<uint64_t>(a), y = static_cast<uint64_t>(b);
    return static_cast<int64_t>(op == '+' ? x + y : op == '-' ? x - y : x * y);
  }

  // Higher numbers bind tighter. Punctuation that is no binary operator, such as a comma or a
  // closing parenthesis, gives -1 and so ends the expression.
  static int precedence(const std::string& op) {
    static const std::map<std::string, int> p = {
        {"||", 1}, {"&&", 2}, {"|", 3}, {"^", 4},  {"&", 5},  {"==", 6},
        {"!=", 6}, {"<", 7},  {">", 7}, {"<=", 7}, {">=", 7}, {"<<", 8},
        {">>", 8}, {"+", 9},  {"-", 9}, {"*", 10}, {"/", 10}, {"%", 10}};
    auto it = p.find(op);
    return it == p.end() ? -1 : it->second;
  }

  int64_t binary(int min_prec) {
    int64_t lhs = primary();
    while (peek().kind == Tok::Punct) {
      std::string op = peek().text;
      int prec = precedence(op);
      if (prec < 0 || prec < min_prec) break;
      ++pos;
      // Asking for one level more makes equal operators group from the left: in 10 - 4 - 3 the
      // right side stops after 4, giving 6 and then 3. In 1 + 2 * 3 it takes 2 * 3 whole, as `*`
      // ranks higher.
      int64_t rhs = binary(prec + 1);
      if ((op == "/" || op == "%") && rhs == 0) fail("division by zero");
      if (op == "||")
        lhs = lhs || rhs;
      else if (op == "&&")
        lhs = lhs && rhs;
      else if (op == "|")
        lhs |= rhs;
      else if (op == "^")
        lhs ^= rhs;
      else if (op == "&")
        lhs &= rhs;
      else if (op == "==")
        lhs = lhs == rhs;
      else if (op == "!=")
        lhs = lhs != rhs;
      else if (op == "<")
        lhs = lhs < rhs;
      else if (op == ">")
        lhs = lhs > rhs;
      else if (op == "<=")
        lhs = lhs <= rhs;
      else if (op == ">=")
        lhs = lhs >= rhs;
      else if (op == "<<")
        lhs <<= (rhs & 31);
      else if (op == ">>")
        lhs >>= (rhs & 31);
      else if (op == "+")
        lhs = Wrap(lhs, rhs, '+');
      else if (op == "-")
        lhs = Wrap(lhs, rhs, '-');
      else if (op == "*")
        lhs = Wrap(lhs, rhs, '*');
      else if (lhs == INT64_MIN && rhs == -1)
        lhs = op == "/" ? lhs : 0;  // the one quotient that overflows
      else if (op == "/")
        lhs /= rhs;
      else
        lhs %= rhs;
    }
    return lhs;
  }
};

}  // namespace

int64_t evaluate(const std::vector<Token>& tokens, size_t& pos, bool strict, bool above_or) {
  // With `above_or` the lowest accepted precedence is 4, so a `|` outside parentheses ends the
  // expression and is left for the caller. The token list must end in `Tok::End` or another token
  // that stops the evaluator.
  Evaluator e{tokens, pos, strict};
  return e.binary(above_or ? Evaluator::precedence("|") + 1 : 0);
}

std::vector<Token> preprocess(const std::string& text, const std::string& name,
                              const std::string& base_dir) {
  Preprocessor p;
  p.run(text, name, base_dir, false);
  // The end token gets the last line of the script itself, one more than its newlines, so an error
  // about something missing at the end has a place to point to.
  int last = 1;
  for (char c : text) last += c == '\n';
  p.out.push_back(Token{Tok::End, "", 0, name, last});
  return p.out;
}

}  // namespace rc
