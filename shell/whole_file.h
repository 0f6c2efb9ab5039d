// Writing a file so that a reader sees the old one or the whole new one.
#pragma once

#include <string>

namespace korvane {

// Writes bytes into path + ".tmp", then puts it in place of path. False when
// any step failed; the temporary file is then gone and path as it was.
bool WriteWholeFile(const std::wstring& path, const std::string& bytes);

}  // namespace korvane
