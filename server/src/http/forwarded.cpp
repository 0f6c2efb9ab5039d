// The proxy appends the address it saw to X-Forwarded-For, after whatever
// the client put there, so only the last hop is the proxy's own word.
#include "http/forwarded.h"

#include <boost/asio/ip/address.hpp>

#include <strings.h>

#include <algorithm>

namespace korvane_server {
namespace {

// The last element of a list header (all its fields joined), blanks trimmed.
std::string LastOfList(const HttpHeaders& headers, const char* name) {
  std::string last;
  for (const auto& [field, value] : headers) {
    if (strcasecmp(field.c_str(), name) != 0) continue;
    const std::size_t comma = value.rfind(',');
    last = comma == std::string::npos ? value : value.substr(comma + 1);
  }
  const auto notBlank = [](char c) { return c != ' ' && c != '\t'; };
  last.erase(last.begin(), std::find_if(last.begin(), last.end(), notBlank));
  last.erase(std::find_if(last.rbegin(), last.rend(), notBlank).base(), last.end());
  return last;
}

}  // namespace

Client ClientOf(const std::string& peer, const HttpHeaders& headers, bool peerTrusted) {
  Client client{peer, std::string(), std::string()};
  if (!peerTrusted) return client;
  const std::string hop = LastOfList(headers, "X-Forwarded-For");
  boost::system::error_code ec;
  const auto address = boost::asio::ip::make_address(hop, ec);
  if (!hop.empty() && !ec) {
    std::string text = address.to_string();
    // An IPv4 client written as IPv6, as a dual-stack proxy may.
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
      text =
          boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address.to_v6()).to_string();
    }
    client.address = client.forwarded = text;
  }
  const std::string proto = LastOfList(headers, "X-Forwarded-Proto");
  if (strcasecmp(proto.c_str(), "https") == 0) client.scheme = "https";
  if (strcasecmp(proto.c_str(), "http") == 0) client.scheme = "http";
  return client;
}

}  // namespace korvane_server
