// Writing a file so that a reader sees the old one or the whole new one,
// and reading one whole.
#pragma once

#include <optional>
#include <string>

namespace korvane {

// Writes bytes into path + ".tmp", then puts it in place of path. False when
// any step failed; the temporary file is then gone, path as it was, and
// *error (when given) the platform's code of the step that failed.
bool WriteWholeFile(const std::wstring& path, const std::string& bytes,
                    unsigned long* error = nullptr);

// The file's bytes; none when it cannot be opened (a writer may hold it open).
std::optional<std::string> ReadWholeFile(const std::wstring& path);

}  // namespace korvane
