// Whom a request comes from: the connection's peer, or, when the peer is a
// trusted reverse proxy, the client and the scheme the proxy names. Nothing
// a client sends itself is believed.
#pragma once

#include <string>

#include "http/message.h"

namespace korvane_server {

struct Client {
  std::string address;    // the client: the peer, or the proxy's last X-Forwarded-For hop
  std::string forwarded;  // that hop when the proxy named one; empty otherwise
  std::string scheme;     // "http" or "https" from the proxy's X-Forwarded-Proto; empty otherwise
};

// `peerTrusted`: the peer is a --trusted-proxy. Only then are X-Forwarded-For
// (its last hop, the address the proxy itself saw, and only if it is an IP
// address) and X-Forwarded-Proto (http or https) read.
Client ClientOf(const std::string& peer, const HttpHeaders& headers, bool peerTrusted);

}  // namespace korvane_server
