// The local files of a text/uri-list (RFC 2483), as a file manager offers a drop.
//
// A file URI (RFC 8089) names a local file when it has no host ("file:/path",
// "file:///path"), the host "localhost", or this machine's own host name (compared without
// regard to case): "file://localhost/tmp/a" and "file://HOSTNAME/tmp/a" are /tmp/a. Any
// other host, any other scheme, a relative path or an escaped zero byte names no local
// file, and that line is left out. Lines starting with '#' are comments; lines end with
// CR LF (or a bare LF). %XX escapes are decoded, so the path is the file system's bytes.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <string>
#include <string_view>
#include <vector>

namespace win16::host {

// The paths of the local files the list names, in its order.
std::vector<std::string> local_files_of_uri_list(std::string_view list, std::string_view hostname);

// The path of one file URI, or empty when it names no local file.
std::string local_path_of_uri(std::string_view uri, std::string_view hostname);

// This machine's host name (gethostname), empty when it has none.
std::string this_host_name();

}  // namespace win16::host
