#pragma once

#include <string>

// The tests run under Wine, beside programs of the Linux machine (the local service): these
// translate between the two sides' names of a file.
namespace xamu::testing {

// The Linux path of a Windows path ("C:\users\x" -> "/root/.wine/drive_c/users/x"); the path
// itself when it is not one Wine knows.
std::string UnixPathOf(const std::string& windows_path);

// A path as Windows names it, for a Linux path ("/tmp/x" -> "Z:\tmp\x").
std::string WindowsPathOf(const std::string& unix_path);

}  // namespace xamu::testing
