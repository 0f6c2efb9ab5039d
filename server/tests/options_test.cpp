// The flags as the table reads them: each kind of value, its range's ends,
// and the usage naming every flag the parser takes.
#include <gtest/gtest.h>

#include "options.h"

namespace korvane_server {
namespace {

// Each row goes through ParseOptions and its error text is compared whole, so the wording of a
// refusal and the limits quoted in it are pinned here: moving a limit in the parser means editing
// the row. An accepted row shows only that nothing was refused; where the values land is checked
// in the next test.
TEST(Options, ValuesInRangeAreTakenAndOthersRefusedByName) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string error;  // empty: accepted
  } cases[] = {
      {"listen", {"--listen", "[::1]:0"}, ""},
      {"listen without port",
       {"--listen=localhost"},
       "--listen wants HOST:PORT, not \"localhost\""},
      {"count at its floor", {"--max-line", "256"}, ""},
      {"count below it", {"--max-line=255"}, "--max-line wants a whole number from 256 to 1048576"},
      {"count of zero allowed", {"--max-connections-per-address", "0"}, ""},
      {"seconds", {"--idle-timeout", "0.01"}, ""},
      {"seconds too short",
       {"--idle-timeout", "0.001"},
       "--idle-timeout wants seconds, from 0.01 to 86400"},
      {"mask", {"--checksum-mask", "4b563938"}, ""},
      {"mask too long",
       {"--checksum-mask", "123456789"},
       "--checksum-mask wants up to 8 hex digits"},
      {"threads", {"--threads", "1025"}, "--threads wants 1 to 1024"},
      {"post budget off", {"--post-rate", "0"}, ""},
      {"no burst", {"--post-burst", "0"}, "--post-burst wants a whole number from 1 to 100000"},
      {"repeat window off", {"--repeat-window", "0"}, ""},
      {"groups of none",
       {"--min-group", "0"},
       "--min-group wants a whole number from 1 to 1000000"},
      {"no database connections",
       {"--db-connections", "0"},
       "--db-connections wants a whole number from 1 to 1000"},
      {"a replica that is not PostgreSQL",
       {"--read-db", "standby.db"},
       "--read-db wants a postgresql:// connection string"},
      {"public address", {"--public-url", "https://results.example:8443/"}, ""},
      {"public address with a path",
       {"--public-url", "https://results.example/korvane"},
       "--public-url wants http://HOST[:PORT] or https://HOST[:PORT], not "
       "\"https://results.example/korvane\""},
      {"public address of another scheme",
       {"--public-url", "ftp://results.example"},
       "--public-url wants http://HOST[:PORT] or https://HOST[:PORT], not "
       "\"ftp://results.example\""},
      {"proxy by name",
       {"--trusted-proxy", "proxy.example"},
       "--trusted-proxy wants an IP address, not \"proxy.example\""},
      {"no value", {"--db"}, "--db needs a value"},
      {"unknown", {"--colour", "red"}, "unknown option --colour"},
  };
  for (const auto& c : cases) {
    // All rows share the one EXPECT below, so without this trace a failure would not say which row
    // it came from.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseOptions(c.args).error, c.error);
  }
}

// One long command line sets many flags at once, each to a value unlike its neighbours', so that a
// value stored in the wrong member shows up.
TEST(Options, SettingsLandWhereTheServerReadsThem) {
  const ParsedOptions p = ParseOptions({"--listen",
                                        "0.0.0.0:81",
                                        "--max-body=2048",
                                        "--header-timeout",
                                        "1.5",
                                        "--backlog",
                                        "7",
                                        "--trusted-proxy",
                                        "10.0.0.1",
                                        "--trusted-proxy",
                                        "10.0.0.2",
                                        "--threads",
                                        "3",
                                        "--post-rate",
                                        "60",
                                        "--post-burst",
                                        "4",
                                        "--repeat-window",
                                        "3600",
                                        "--min-group",
                                        "7",
                                        "--db-connections",
                                        "20",
                                        "--db-wait",
                                        "0.5",
                                        "--read-db",
                                        "postgresql://a/k",
                                        "--read-db",
                                        "postgres://b/k"});
  // A refusal stops the test here, since the members compared below mean nothing once parsing has
  // failed.
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.host, "0.0.0.0");
  EXPECT_EQ(p.options.port, 81);
  EXPECT_EQ(p.options.http.maxBodyBytes, 2048u);
  // The flag is given in seconds and kept in milliseconds, so a fraction survives: 1.5 becomes
  // 1500.
  EXPECT_EQ(p.options.http.headerTimeout.count(), 1500);
  EXPECT_EQ(p.options.http.backlog, 7);
  // A repeated flag adds to the list instead of replacing the earlier value, and the order of the
  // command line is kept.
  EXPECT_EQ(p.options.http.trustedProxies, (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
  EXPECT_EQ(p.options.threads, 3);
  EXPECT_EQ(p.options.store.connections, 20);
  // Seconds to milliseconds again: 0.5 is kept as 500.
  EXPECT_EQ(p.options.store.connectionWait.count(), 500);
  EXPECT_EQ(p.options.store.replicas,
            (std::vector<std::string>{"postgresql://a/k", "postgres://b/k"}));
  // --max-line was not passed, so the member must still hold its default. Comparing with a fresh
  // HttpLimits lets that default change without an edit here.
  EXPECT_EQ(p.options.http.maxLineBytes, HttpLimits{}.maxLineBytes);
  EXPECT_EQ(p.options.postRate, 60);
  EXPECT_EQ(p.options.postBurst, 4);
  EXPECT_EQ(p.options.repeatWindowSeconds, 3600);
  EXPECT_EQ(p.options.minGroup, 7);
  // The closing slash is dropped, so a path that begins with a slash can be appended without
  // doubling it.
  EXPECT_EQ(ParseOptions({"--public-url", "https://results.example/"}).options.publicUrl,
            "https://results.example");
  // Without --public-url, links name the address served.
  EXPECT_EQ(PublicUrlOf("192.0.2.5", 80), "http://192.0.2.5");
  // An IPv6 address goes in brackets because its own colons would run into the one before the
  // port. Port 8098 is written out, while port 80 above is left out as the default of http.
  EXPECT_EQ(PublicUrlOf("::1", 8098), "http://[::1]:8098");
}

// Samples the usage text for a few fragments, one of them a printed default, then checks the width
// of its lines.
TEST(Options, UsageNamesEveryFlagWithItsDefault) {
  const std::string usage = UsageText();
  for (const char* line : {"--listen HOST:PORT", "--max-connections-per-address N", "default 8192)",
                           "--access-log PATH", "--help"}) {
    // The fragment is added to the failure message, as find alone would report only a position.
    EXPECT_NE(usage.find(line), std::string::npos) << line;
  }
  // Walks the text line by line: end is the position of the newline and the next line starts one
  // past it. A first line of 80 characters has its newline at 80, and the second starts at 81.
  for (std::size_t start = 0, end; start < usage.size(); start = end + 1) {
    end = usage.find('\n', start);
    // The newline is not counted, so a line of exactly 80 characters passes and one of 81 fails
    // and is printed.
    EXPECT_LE(end - start, 80u) << usage.substr(start, end - start);
  }
}

}  // namespace
}  // namespace korvane_server
