// Texts of a submission arrive in the sender's ANSI code page; the server
// shows them as UTF-8, reading the bytes as Windows-1252, the code page of
// the English and Western European systems.
#pragma once

#include <string>
#include <string_view>

namespace korvane_server {

// Windows-1252 bytes to UTF-8. The five bytes that code page leaves undefined
// become the control characters of the same number, as browsers read them;
// a NUL byte becomes U+FFFD, since no stored or shown text may hold one.
std::string Cp1252ToUtf8(std::string_view bytes);

// Bytes that claim to be UTF-8 (a request path) as valid UTF-8: each byte of
// a malformed, overlong or surrogate sequence, and NUL, becomes U+FFFD.
std::string ValidUtf8(std::string_view bytes);

}  // namespace korvane_server
