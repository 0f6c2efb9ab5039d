// An answer as a Beast message for its serializer, and the words of a
// request read from its first line.
#pragma once

#include <boost/beast/http.hpp>

#include <string>
#include <string_view>

#include "http/message.h"

namespace korvane_server {

using WholeAnswer = boost::beast::http::response<boost::beast::http::string_body>;
using StreamHead = boost::beast::http::response<boost::beast::http::empty_body>;

// An answer with its body, which is left out for HEAD (its length stays).
// Framing is the layer's: the handler's Content-Length, Transfer-Encoding
// and Connection are dropped, and Connection says close when the
// connection ends, keep-alive when an HTTP/1.0 client keeps it.
WholeAnswer WholeAnswerOf(Response res, bool head, bool keepAlive, bool http10);

// The head of a streamed answer: chunked on HTTP/1.1; HTTP/1.0 knows no
// chunks, so there the body ends when the connection closes.
StreamHead StreamHeadOf(const Response& res, bool keepAlive, bool http10);

// The method and decoded path of a request whose head could not be read, as
// far as its first line shows them, for the log.
void WordsOfFirstLine(std::string_view bytes, std::string& method, std::string& path);

}  // namespace korvane_server
