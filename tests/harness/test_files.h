// Whole files for the tests: read as bytes, and written (created or replaced) with bytes.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace bytana::test {

// The file's bytes; empty when it cannot be read.
inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Creates or replaces the file with exactly these bytes.
inline void put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace bytana::test
