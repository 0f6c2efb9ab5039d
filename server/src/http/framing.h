// Checks of a request head that the parser leaves to the server: how the
// body is framed (RFC 9112, "Message Body Length") and the Host field
// (RFC 9112, "Request Target", and RFC 9110, "Host").
#pragma once

#include <string_view>

namespace korvane_server {

// The status a request's Transfer-Encoding (its fields' values joined with
// commas) is refused with, or 0: 400 when chunked is not the last coding or
// comes twice (the body's end cannot be found), 501 for any coding before
// it, since the server decodes none but chunked.
int TransferCodingStatus(std::string_view codings);

// A Host value a client may send: a host name, an IPv4 address or an IP
// literal in brackets, with an optional port, or nothing at all.
bool ValidHost(std::string_view host);

}  // namespace korvane_server
