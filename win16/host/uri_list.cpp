/*
 * Turns the text of a URI list into paths of this machine. local_files_of_uri_list() cuts the list
 * into lines and passes each to local_path_of_uri(), which checks scheme and host, cuts off query
 * and fragment and decodes the escapes. An empty path means "not a local file" throughout, and
 * such lines are skipped without failing the rest.
 */
#include "host/uri_list.h"

#include <unistd.h>

#include <climits>

#include "win16/host.h"

namespace win16::host {
namespace {

// Folds only A to Z, whatever the locale; other bytes must match exactly. The scheme is compared
// with it too, so "FILE:" passes.
bool same_host(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string local_path_of_uri(std::string_view uri, std::string_view hostname) {
  constexpr std::string_view kScheme = "file:";
  if (uri.size() < kScheme.size() || !same_host(uri.substr(0, kScheme.size()), kScheme)) return {};
  std::string_view rest = uri.substr(kScheme.size());
  if (rest.substr(0, 2) == "//") {
    // An authority: the host ends at the path's first slash.
    rest.remove_prefix(2);
    size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return {};
    std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !same_host(host, "localhost") &&
        (hostname.empty() || !same_host(host, hostname)))
      return {};
    rest.remove_prefix(slash);
  }
  if (rest.empty() || rest[0] != '/') return {};
  // A query or fragment is no part of a file's path.
  if (size_t end = rest.find_first_of("?#"); end != std::string_view::npos)
    rest = rest.substr(0, end);
  // Decoding follows the cut at '?' and '#', so an escaped %3F stays in the name as '?'.
  std::string path;
  path.reserve(rest.size());
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '%') {
      path += rest[i];
      continue;
    }
    // Both digits must lie inside the string: a trailing "%4" is refused, while "%20" gives 2 * 16
    // + 0 = 32, a space.
    int hi = i + 2 < rest.size() ? hex_value(rest[i + 1]) : -1;
    int lo = hi >= 0 ? hex_value(rest[i + 2]) : -1;
    if (lo < 0) return {};              // a broken escape: not a URI a file manager writes
    if (hi == 0 && lo == 0) return {};  // no file name holds a zero byte
    path += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return path;
}

std::vector<std::string> local_files_of_uri_list(std::string_view list, std::string_view hostname) {
  std::vector<std::string> files;
  while (!list.empty()) {
    size_t end = list.find('\n');
    // Without a final newline, end is npos and substr takes all that is left.
    std::string_view line = list.substr(0, end);
    list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    std::string path = local_path_of_uri(line, hostname);
    if (!path.empty()) files.push_back(std::move(path));
  }
  return files;
}

std::string this_host_name() {
  char name[HOST_NAME_MAX + 1] = {};
  // One byte less than the array is offered, so the zero at its end survives a name that fills the
  // rest.
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

}  // namespace win16::host
