// Wide text to and from the bytes of a code page (UTF-8 for the files that
// scripts and browsers read, the ANSI code page for the test modules').
#pragma once

#include <windows.h>

#include <string>

namespace korvane {

std::string ToCodePage(const std::wstring& text, UINT codePage = CP_UTF8);
std::wstring FromCodePage(const std::string& bytes, UINT codePage = CP_UTF8);

}  // namespace korvane
