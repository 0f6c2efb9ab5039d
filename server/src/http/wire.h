// The bytes of an answer as they go on the wire, and the words of a request
// read from its first line and its forwarding header.
#pragma once

#include <string>
#include <string_view>

#include "http/message.h"

namespace korvane_server {

// The method and decoded path of a request whose head could not be read, as
// far as its first line shows them, for the log.
void WordsOfFirstLine(std::string_view bytes, std::string& method, std::string& path);

// The client a trusted proxy names: the last address of X-Forwarded-For,
// the one the proxy itself saw.
std::string ForwardedFor(const std::string& header);

// The head of an answer and, but for HEAD, its body. A streamed answer is
// chunked on HTTP/1.1; HTTP/1.0 knows no chunks, so there it ends when the
// connection closes.
std::string Serialize(const Response& res, bool head, bool keepAlive, bool http10);

// One piece of a streamed body as it goes on the wire.
void AppendChunk(std::string& out, const std::string& piece, bool chunked);

}  // namespace korvane_server
