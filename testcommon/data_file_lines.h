// Lines of the results data file: text, real and integer values, each ended
// with CR LF and written at the file's current position in one write.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace testcommon {

// A line is assembled in an 80-byte buffer: at most 77 characters, CR, LF, NUL.
inline constexpr size_t kDataLineBuffer = 80;
inline constexpr size_t kDataLineMaxText = kDataLineBuffer - 3;

// The value with 7 significant digits in general notation: fixed with 7 - d
// decimals when its decimal position d is 0 .. 7, else one digit, 6 decimals
// and a signed exponent of at least three digits; trailing decimal zeros go,
// the point stays ("1000.", "5.e-002", "1000000"). Independent of the locale.
// Answers the length written into out (which holds kDataLineBuffer bytes).
size_t FormatRealText(double value, char (&out)[kDataLineBuffer]);

// The lines with their CR LF, for a record assembled before it is written.
// The wide text in the ANSI code page, cut to 77 characters; null gives "".
std::string TextLine(const wchar_t* text);
std::string RealLine(double value);
// Signed decimal, "-" when negative, no padding.
std::string IntLine(int32_t value);

// Writes bytes at the file's current position in one write; false unless
// all of them were written.
bool WriteBytes(HANDLE file, const std::string& bytes);

// One line each, in one write.
bool WriteTextLine(HANDLE file, const wchar_t* text);
bool WriteRealLine(HANDLE file, double value);
bool WriteIntLine(HANDLE file, int32_t value);

}  // namespace testcommon
