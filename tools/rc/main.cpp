// rc16 <script.rc> <out.cpp> <symbol>: compiles a resource script into a C++ source.
//
// The output is written to a temporary file and renamed into place, so a failed run never
// leaves a half-written source that a later build would take as up to date.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "rc_parse.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: rc16 <script.rc> <out.cpp> <symbol>\n"
                 "  symbol: bytana_resources (the program) or win16_layer_resources (the layer)\n";
    return 2;
  }
  const std::string script = argv[1], out = argv[2], symbol = argv[3];
  std::string code;
  try {
    rc::Script s = rc::parse_file(script);
    code = rc::emit_cpp(s, symbol, std::filesystem::path(script).filename().string());
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  std::error_code ec;
  std::filesystem::path target(out);
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  std::string tmp = out + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << code;
    f.close();
    if (!f) {
      std::cerr << out << ": error: cannot write the output\n";
      std::remove(tmp.c_str());
      return 1;
    }
  }
  std::filesystem::rename(tmp, target, ec);
  if (ec) {
    std::cerr << out << ": error: cannot write the output: " << ec.message() << "\n";
    std::remove(tmp.c_str());
    return 1;
  }
  return 0;
}
