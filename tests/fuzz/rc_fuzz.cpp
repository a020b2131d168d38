// Fuzzes the resource compiler's lexer and parser with script text, and the C++ writer
// with every script that parses. A faulty script must give rc::Error (the message with
// file and line), never another exception or a crash.
//
// Scripts name files (#include, pictures); the fuzzer keeps them inside a folder that does
// not exist, by refusing inputs with a path separator, so every input means the same on
// every run.
#include <cstddef>
#include <cstdint>
#include <string>

#include "rc_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find('/') != std::string::npos || text.find('\\') != std::string::npos) return -1;
  try {
    rc::Script script = rc::parse_text(text, "fuzz.rc", "/nonexistent-rc-fuzz");
    rc::emit_cpp(script, "bytana_resources", "fuzz.rc");
  } catch (const rc::Error&) {
  }
  return 0;
}
