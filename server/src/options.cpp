// Flags in "--name value" or "--name=value" form.
#include "options.h"

#include "number_text.h"

namespace korvane_server {
namespace {

// Turns the command line into options in one pass from left to right. ParseOptions splits each
// argument into name and value, and the helpers above it check the value and store it, reporting
// failure through the same error text. The first error ends the pass with the options only partly
// filled, so a caller must look at the error before using them. A repeated flag keeps its last
// value, except --trusted-proxy, which collects them.
bool ParseListen(const std::string& text, Options& o) {
  // The last colon divides host from port, so an IPv6 host keeps its own: "[::1]:8098" gives
  // "[::1]" and 8098. A colon in first place means no host and is refused.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string host = text.substr(0, colon);
  // The brackets only set an IPv6 address apart from the port; the host is stored without them,
  // and main puts them back when it prints the address.
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  const auto port = ParseIntegerText(text.substr(colon + 1));
  // ParseIntegerText accepts a minus sign, hence the lower bound. Host and port are stored only
  // after both have passed, so a refused text changes neither.
  if (!port || *port < 0 || *port > 65535) return false;
  o.host = host;
  o.port = static_cast<int>(*port);
  return true;
}

// Both bounds are inclusive, and a refused text leaves `target` as it was. `low` must not be
// negative, or the cast to size_t could wrap; every call here passes 0 or more.
void SetCount(const std::string& name, const std::string& text, int64_t low, int64_t high,
              std::size_t& target, std::string& error) {
  const auto n = ParseIntegerText(text);
  if (!n || *n < low || *n > high) {
    error =
        name + " wants a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    return;
  }
  target = static_cast<std::size_t>(*n);
}

void SetSeconds(const std::string& name, const std::string& text, std::chrono::milliseconds& target,
                std::string& error) {
  const auto n = ParseDecimalText(text);
  // The lower bound keeps a timeout from rounding to zero: 0.01 is 10 ms. The upper bound is one
  // day.
  if (!n || !(n->value >= 0.01) || n->value > 86400) {
    error = name + " wants seconds, from 0.01 to 86400";
    return;
  }
  // Adding 0.5 before the cast rounds to the nearest millisecond, where the cast alone would cut
  // off: 0.0126 gives 12.6, then 13.1, then 13.
  target = std::chrono::milliseconds(static_cast<int64_t>(n->value * 1000 + 0.5));
}

}  // namespace

// The defaults are typed into this text, not taken from HttpLimits, so a default changed there
// must be changed here too.
std::string UsageText() {
  return "Usage: korvane-server [options]\n"
         "Receives Korvane results pages posted to /Offline.asp and shows how each\n"
         "machine compares with the stored results.\n\n"
         "  --listen HOST:PORT     address to serve (default 127.0.0.1:8098; port 0 picks\n"
         "                         a free port; the address is printed on start)\n"
         "  --db PATH              SQLite database file (default korvane-results.db beside\n"
         "                         the program), created when missing\n"
         "  --db postgresql://...  a PostgreSQL connection string instead\n"
         "  --checksum-mask HEX    the mask of the results checksum (default 4B563938,\n"
         "                         the program's own)\n"
         "  --max-body BYTES       largest form accepted, refused by its Content-Length\n"
         "                         before it is read (default 1048576)\n"
         "  --threads N            requests handled at once (default 32); a connection\n"
         "                         waiting or sending slowly takes none of them\n"
         "Limits on every connection (a request over one is refused at once, 400, 413,\n"
         "414 or 431, and its connection closed):\n"
         "  --max-line BYTES       request line and each header line (default 8192)\n"
         "  --max-head BYTES       request line and headers together (default 65536)\n"
         "  --max-header-fields N  header fields of a request (default 100)\n"
         "  --header-timeout SECONDS   from a request's first byte to its headers' end\n"
         "                         (default 10)\n"
         "  --request-timeout SECONDS  from a request's first byte to its body's end, and\n"
         "                         for sending its answer (default 30)\n"
         "  --idle-timeout SECONDS     a kept-alive connection between requests (default 15)\n"
         "  --max-connections N    open connections; more are answered 503 (default 10000)\n"
         "  --max-connections-per-address N  open connections from one address (default\n"
         "                         256; 0: no cap; a trusted proxy has none)\n"
         "  --backlog N            connections the kernel queues before they are accepted\n"
         "                         (default 1024)\n"
         "  --trusted-proxy ADDR   a reverse proxy whose X-Forwarded-For names the client\n"
         "                         (repeatable; default none)\n"
         "  --access-log PATH      one line per request; \"-\" for standard output (default)\n"
         "  --help                 this text\n"
         "Stops cleanly on SIGTERM or SIGINT.\n";
}

// `args` starts after the program's name, which main leaves out.
ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions p;
  Options& o = p.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    // The first "=" divides, so a value may hold more of them: --db=a=b gives the value a=b.
    const std::size_t equals = name.find('=');
    if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
      // Set even when nothing follows the "=", so "--db=" carries an empty value and does not take
      // the next argument.
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    // Handled before a value is looked for, since help takes none. The pass goes on, so a later
    // error can be set as well; main looks at help first.
    if (name == "--help" || name == "-h") {
      p.help = true;
      continue;
    }
    // The name has not been checked yet, so an unknown flag in last place is reported as needing a
    // value.
    if (!value) {
      if (i + 1 >= args.size()) {
        p.error = name + " needs a value";
        return p;
      }
      // Taken whatever it looks like, which lets "-" through for --access-log. Moving `i` on keeps
      // the value from being read as the next flag.
      value = args[++i];
    }
    const std::string& v = *value;
    if (name == "--listen") {
      if (!ParseListen(v, o)) p.error = "--listen wants HOST:PORT, not \"" + v + "\"";
    } else if (name == "--db") {
      // An empty path is refused because main reads an empty `db` as "not given" and would quietly
      // use the default file.
      if (v.empty()) p.error = "--db wants a path or a postgresql:// connection string";
      o.db = v;
    } else if (name == "--checksum-mask") {
      std::size_t used = 0;
      unsigned long mask = 0;
      try {
        mask = std::stoul(v, &used, 16);
      } catch (const std::exception&) {
        // stoul throws when it finds no digits or the number is too large; both cases end in the
        // one test below.
        used = 0;
      }
      // `used` must cover the whole text: "4BZ" stops after 2 of 3 characters and is refused.
      // Eight hex digits are as many as a 32-bit mask holds.
      if (used == 0 || used != v.size() || v.size() > 8) {
        p.error = "--checksum-mask wants up to 8 hex digits";
      }
      o.checksumMask = static_cast<uint32_t>(mask);
    } else if (name == "--max-body") {
      // The shift is made in 64 bits because 1 << 40 does not fit an int.
      SetCount(name, v, 1024, int64_t{1} << 40, o.http.maxBodyBytes, p.error);
    } else if (name == "--max-line") {
      SetCount(name, v, 256, 1 << 20, o.http.maxLineBytes, p.error);
    } else if (name == "--max-head") {
      SetCount(name, v, 1024, 16 << 20, o.http.maxHeadBytes, p.error);
    } else if (name == "--max-header-fields") {
      SetCount(name, v, 1, 10000, o.http.maxHeaderFields, p.error);
    } else if (name == "--max-connections") {
      SetCount(name, v, 1, 1000000, o.http.maxConnections, p.error);
    } else if (name == "--max-connections-per-address") {
      SetCount(name, v, 0, 1000000, o.http.maxConnectionsPerAddress, p.error);
    } else if (name == "--backlog") {
      // The limit is an int while SetCount fills a size_t, so the value goes through a local.
      // After a failure it is 0, but the error returned below keeps that from being used.
      std::size_t backlog = 0;
      SetCount(name, v, 1, 65535, backlog, p.error);
      o.http.backlog = static_cast<int>(backlog);
    } else if (name == "--header-timeout") {
      SetSeconds(name, v, o.http.headerTimeout, p.error);
    } else if (name == "--request-timeout") {
      SetSeconds(name, v, o.http.requestTimeout, p.error);
    } else if (name == "--idle-timeout") {
      SetSeconds(name, v, o.http.idleTimeout, p.error);
    } else if (name == "--trusted-proxy") {
      o.http.trustedProxies.push_back(v);
    } else if (name == "--threads") {
      const auto n = ParseIntegerText(v);
      if (!n || *n < 1 || *n > 1024) p.error = "--threads wants 1 to 1024";
      // This runs after a failed check too, so `n` is tested again: reading an empty optional
      // would be undefined.
      o.threads = n ? static_cast<int>(*n) : 0;
    } else if (name == "--access-log") {
      o.accessLog = v;
    } else {
      p.error = "unknown option " + name;
    }
    // One test after the chain serves every branch. Leaving at once also keeps a later flag from
    // replacing the first error.
    if (!p.error.empty()) return p;
  }
  return p;
}

}  // namespace korvane_server
