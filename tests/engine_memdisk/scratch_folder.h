// Test helpers for the disk tests: the temporary folder, the test files the
// disk measurement leaves in a folder (there should be none), and whether the
// process runs under Wine.
#pragma once

#include <string>
#include <vector>

namespace memdisk_test {

std::wstring TempFolder();  // with a trailing backslash
// The disk test files of this process left in folder.
std::vector<std::wstring> LeftoverTestFiles(const std::wstring& folder);
bool RunningOnWine();

}  // namespace memdisk_test
