// Fuzzes the resource compiler's picture reader (XPM and BMP): a picture either reads
// with exactly width x height pixels of a sane size, or gives rc::Error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "rc_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    rc::Picture p = rc::load_picture_data(bytes, "fuzz.pic");
    if (p.width <= 0 || p.height <= 0 || p.width > 4096 || p.height > 4096) std::abort();
    if (p.pixels.size() != static_cast<size_t>(p.width) * static_cast<size_t>(p.height))
      std::abort();
  } catch (const rc::Error&) {
  }
  return 0;
}
