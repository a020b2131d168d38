// The profile functions of KERNEL on top of the parser (profile_parse) and the store
// (profile_store). The rules they follow are written in win16/profile.h.
#include "win16/profile.h"

#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/profile_parse.h"
#include "kernel/profile_store.h"

namespace {

using namespace win16::profile;

// One lock for every profile call: a write reads, edits and replaces the file, and two
// threads of the program must not interleave there.
std::mutex profile_lock;

// Needs a size of at least 1, which the caller checks. Longer text is cut to size - 1 bytes, and
// the count leaves out the NUL: "abcdef" with size 4 stores "abc" and returns 3.
int copy_string(std::string_view text, LPSTR buffer, int size) {
  size_t n = text.size();
  if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
  std::memmove(buffer, text.data(), n);  // the default may live in the buffer itself
  buffer[n] = '\0';
  return static_cast<int>(n);
}

// Names, each ending in a NUL, then one more NUL. When they do not fit, the bytes that fit
// in size - 2 are kept, followed by two NULs, and size - 2 is returned.
int copy_list(const std::vector<std::string_view>& names, LPSTR buffer, int size) {
  std::string list;
  for (std::string_view n : names) {
    list.append(n);
    list.push_back('\0');
  }
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  // The names "ab" and "c" make five bytes, so size 6 holds them with the closing NUL and 5 is
  // returned. Size 5 keeps "ab" and its NUL, adds two NULs and returns 3.
  if (list.size() + 1 <= static_cast<size_t>(size)) {
    std::memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = '\0';
    // An empty list still ends in two NULs, like a full one.
    if (list.empty() && size >= 2) buffer[1] = '\0';
    return static_cast<int>(list.size());
  }
  std::memcpy(buffer, list.data(), static_cast<size_t>(size - 2));
  buffer[size - 2] = '\0';
  buffer[size - 1] = '\0';
  return size - 2;
}

// A null or empty file name reads as one shared empty document, so lookups find nothing and the
// callers fall back to their defaults. The load status is not looked at here; only a write acts on
// it.
std::shared_ptr<const Document> read_document(LPCSTR file) {
  static const auto empty = std::make_shared<const Document>();
  if (!file || !*file) return empty;
  LoadStatus status;
  return load(resolve(file, false).read, &status);
}

UINT parse_uint(std::string_view v, int default_value) {
  if (v.empty()) return static_cast<UINT>(default_value);
  size_t i = 0;
  if (v[0] == '-') return 0;
  if (v[0] == '+') i = 1;
  uint32_t acc = 0;
  // Digits count up to the first other byte, modulo 65536: "70000" gives 4464, "12abc" gives 12,
  // and "abc" gives 0, not the default.
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) acc = (acc * 10 + (v[i] - '0')) & 0xFFFF;
  return static_cast<UINT>(acc);
}

std::string win_ini() {
  return system_folder() + "/WIN.INI";
}

}  // namespace

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR buffer,
                            int size, LPCSTR file) {
  if (!buffer || size <= 0) return 0;
  std::lock_guard<std::mutex> g(profile_lock);
  auto doc = read_document(file);
  // The names are views into doc->bytes, so doc must stay alive until they are copied.
  if (!section) return copy_list(section_names(*doc), buffer, size);
  if (!key) return copy_list(entry_names(*doc, section), buffer, size);
  int e = find_entry(*doc, section, key);
  // A key that is present with an empty value gives an empty string; the default is for an absent
  // key.
  if (e >= 0) return copy_string(unquote(doc->value(doc->lines[e])), buffer, size);
  std::string_view def = default_value ? default_value : "";
  while (!def.empty() && (def.back() == ' ' || def.back() == '\t')) def.remove_suffix(1);
  return copy_string(def, buffer, size);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int default_value, LPCSTR file) {
  if (!section || !key) return static_cast<UINT>(default_value);
  std::lock_guard<std::mutex> g(profile_lock);
  auto doc = read_document(file);
  int e = find_entry(*doc, section, key);
  if (e < 0) return static_cast<UINT>(default_value);
  // Here an empty value does give the default, by way of parse_uint.
  return parse_uint(unquote(doc->value(doc->lines[e])), default_value);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  if (!file || !*file) return FALSE;
  std::lock_guard<std::mutex> g(profile_lock);
  Place place = resolve(file, true);
  if (!section) {
    if (key || value) return FALSE;
    flush(place.read);
    if (place.write != place.read) flush(place.write);
    return TRUE;
  }
  if (!valid_section_name(section) || (key && !valid_entry_name(key)) ||
      (value && !valid_value(value)))
    return FALSE;
  LoadStatus status;
  // With a seed, the edit starts from the seed's content while the result still goes to
  // place.write.
  auto doc = load(place.seed.empty() ? place.write : place.seed, &status);
  // Going on would replace a file that could not be loaded with one built without its content.
  if (status == LoadStatus::Failed) return FALSE;
  std::string bytes = !key     ? delete_section(*doc, section)
                      : !value ? delete_entry(*doc, section, key)
                               : set_entry(*doc, section, key, value);
  // An edit that changes nothing stores nothing, even when the content came from the seed.
  if (bytes == doc->bytes) return TRUE;
  // The added slash keeps a sibling folder whose name only begins the same from matching.
  if (place.write.rfind(system_folder() + "/", 0) == 0 && !make_system_folder()) return FALSE;
  return store(place.write, bytes) ? TRUE : FALSE;
}

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR buffer, int size) {
  // The called function takes profile_lock; taking it here as well would lock a non-recursive
  // mutex twice.
  return GetPrivateProfileString(section, key, default_value, buffer, size, win_ini().c_str());
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, int default_value) {
  return GetPrivateProfileInt(section, key, default_value, win_ini().c_str());
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
  return WritePrivateProfileString(section, key, value, win_ini().c_str());
}
