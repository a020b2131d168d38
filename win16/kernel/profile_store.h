// Where profile files live, how they are read (with a cache) and how they are replaced.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <memory>
#include <string>
#include <string_view>

#include "kernel/profile_parse.h"

namespace win16::profile {

// The layer's system folder (kernel/system_folder.h), read from the environment at
// every call, so a test may move it.
std::string system_folder();
// Creates the system folder and any missing parent with mode 0700; true when it exists.
bool make_system_folder();

// The files behind one profile name.
struct Place {
  std::string read;   // the file reads come from
  std::string write;  // the file writes replace
  std::string seed;   // when not empty: the file whose content a first write starts from
};
// for_write: the write place is wanted too (reads skip the tests that only it needs).
Place resolve(std::string_view file, bool for_write);

enum class LoadStatus { Ok, Missing, Failed };

// The parsed file, from the cache when the file is unchanged. A missing file gives an
// empty document with Missing; an unreadable one an empty document with Failed.
std::shared_ptr<const Document> load(const std::string& path, LoadStatus* status);

// Replaces the file with these bytes atomically (temporary file, fdatasync, rename).
bool store(const std::string& path, const std::string& bytes);

// Drops the cached copy and syncs the folder of the file, so that the last rename lasts.
void flush(const std::string& path);

}  // namespace win16::profile
