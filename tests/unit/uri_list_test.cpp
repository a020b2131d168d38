// The local files of a dropped URI list: which file URIs name a file of this machine
// (RFC 8089: no host, "localhost", or this machine's name), and what path they name.
#include "host/uri_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using win16::host::local_files_of_uri_list;
using win16::host::local_path_of_uri;

// Hands single URIs, then a whole list, to the two path functions and compares the paths. The
// machine's name is an argument, so the results do not hang on the computer that runs the tests.
// An empty path means the URI names no local file.
TEST(UriList, FileUrisOfThisMachine) {
  struct Case {
    const char* uri;
    const char* path;  // "" for no local file
  } cases[] = {
      {"file:///tmp/a.bin", "/tmp/a.bin"},
      {"file:/tmp/a.bin", "/tmp/a.bin"},
      {"file://localhost/tmp/a.bin", "/tmp/a.bin"},
      {"file://LocalHost/tmp/a.bin", "/tmp/a.bin"},
      {"file://bench-box/tmp/a.bin", "/tmp/a.bin"},
      {"file://BENCH-BOX/tmp/a.bin", "/tmp/a.bin"},
      {"FILE:///tmp/a.bin", "/tmp/a.bin"},
      {"file:///tmp/Data%20File.bin", "/tmp/Data File.bin"},
      {"file:///tmp/caf%C3%A9.bin", "/tmp/caf\xC3\xA9.bin"},
      {"file:///tmp/a%2fb", "/tmp/a/b"},
      {"file:///tmp/a.bin#frag", "/tmp/a.bin"},
      {"file://elsewhere/tmp/a.bin", ""},
      {"file://bench-box.example/tmp/a.bin", ""},
      {"file://bench/tmp/a.bin", ""},
      {"file://localhost", ""},
      {"file:tmp/a.bin", ""},
      {"http://localhost/tmp/a.bin", ""},
      {"smb://server/share/a.bin", ""},
      {"/tmp/a.bin", ""},
      {"file:///tmp/a%00b", ""},
      {"file:///tmp/a%4", ""},
      {"file:///tmp/a%zz", ""},
  };
  // With the machine called "bench-box", neither "bench" nor "bench-box.example" passes: the host
  // must match whole, though in any letter case.
  for (const Case& c : cases) EXPECT_EQ(local_path_of_uri(c.uri, "bench-box"), c.path) << c.uri;
}

// An empty machine name must not act as a wildcard: the host "x" is still refused.
TEST(UriList, MachineWithoutNameTakesOnlyLocalhost) {
  EXPECT_EQ(local_path_of_uri("file://localhost/a", ""), "/a");
  EXPECT_EQ(local_path_of_uri("file:///a", ""), "/a");
  EXPECT_EQ(local_path_of_uri("file://x/a", ""), "");
}

TEST(UriList, ListKeepsOrderAndSkipsCommentsBlanksAndOthers) {
  // Lines may end in CR LF, in LF alone or, for the last, in nothing. Of these seven, three name
  // local files.
  std::string list =
      "# a comment\r\n"
      "file:///one\r\n"
      "\r\n"
      "http://example.invalid/two\r\n"
      "file://remote/three\r\n"
      "file://localhost/four\n"
      "file://host/five";
  std::vector<std::string> want{"/one", "/four", "/five"};
  EXPECT_EQ(local_files_of_uri_list(list, "host"), want);
  EXPECT_TRUE(local_files_of_uri_list("", "host").empty());
  EXPECT_TRUE(local_files_of_uri_list("file://remote/x\r\n", "host").empty());
}

}  // namespace
