// Whom a request comes from: a stranger's forwarding headers are never
// believed, a trusted proxy's only as far as they name an address and a
// scheme.
#include <gtest/gtest.h>

#include "http/forwarded.h"

namespace korvane_server {
namespace {

// Each case gives the headers and the Client they must yield. A proxy appends the address it saw
// to X-Forwarded-For, so the last entry counts and the ones before it are whatever the sender
// wrote.
TEST(Forwarded, OnlyATrustedProxyNamesTheClientAndTheScheme) {
  const struct {
    const char* name;
    bool trusted;
    HttpHeaders headers;
    Client expected;
  } cases[] = {
      {"a stranger's headers",
       false,
       {{"X-Forwarded-For", "203.0.113.9"}, {"X-Forwarded-Proto", "https"}},
       {"10.0.0.1", "", ""}},
      {"the proxy's last hop",
       true,
       {{"X-Forwarded-For", "203.0.113.66, 198.51.100.7"}, {"x-forwarded-proto", "HTTPS"}},
       {"198.51.100.7", "198.51.100.7", "https"}},
      {"the last of two fields",
       true,
       {{"X-Forwarded-For", "203.0.113.66"}, {"X-Forwarded-For", " 198.51.100.8 "}},
       {"198.51.100.8", "198.51.100.8", ""}},
      {"an IPv4 client written as IPv6",
       true,
       {{"X-Forwarded-For", "::ffff:192.0.2.1"}},
       {"192.0.2.1", "192.0.2.1", ""}},
      {"an IPv6 client",
       true,
       {{"X-Forwarded-For", "2001:db8::1"}},
       {"2001:db8::1", "2001:db8::1", ""}},
      {"not an address",
       true,
       {{"X-Forwarded-For", "evil.example"}, {"X-Forwarded-Proto", "gopher"}},
       {"10.0.0.1", "", ""}},
      {"no header at all", true, {}, {"10.0.0.1", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Client client = ClientOf("10.0.0.1", c.headers, c.trusted);
    EXPECT_EQ(client.address, c.expected.address);
    // This stays empty when the peer's own address was used, which tells the two origins apart.
    EXPECT_EQ(client.forwarded, c.expected.forwarded);
    // The scheme comes out in lower case, "HTTPS" as "https"; "gopher" gives an empty one.
    EXPECT_EQ(client.scheme, c.expected.scheme);
  }
}

}  // namespace
}  // namespace korvane_server
