// Flags in "--name value" or "--name=value" form, read by one table whose
// rows also print the usage text, so the two cannot drift apart.
#include "options.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

#include <boost/asio/ip/address.hpp>

#include "http/framing.h"
#include "intake/number_text.h"

namespace korvane_server {
namespace {

// Turns the command line into an Options and prints the usage. ParseOptions splits each argument
// into a name and a value, finds the name's row in kRows and calls that row's setter, which writes
// into the Options and answers an error text or an empty string; the first error ends the parse.
// UsageText walks the same rows, so a new flag needs just a row and a setter. A flag given twice
// keeps its last value, except for the repeatable ones, which append. PublicUrlOf stands apart:
// main calls it once the port is bound, when no public address was given.
struct OptionRow;
// Sets the option from its value; answers what is wrong, or "".
using Setter = std::string (*)(const OptionRow& row, const std::string& value, Options& o);

struct OptionRow {
  std::string_view name;      // "--max-line"
  std::string_view value;     // the value's word in the usage ("BYTES")
  // Doubles serve both whole counts and fractions of a second such as 0.01. They hold whole
  // numbers exactly up to 2^53, so the largest bound here, 2^40 for --max-body, loses nothing when
  // it is cast back to an integer.
  double low, high;           // the range a number must lie in (both 0: not a number)
  std::string_view fallback;  // the default as the usage names it; empty: none shown
  std::string_view help;
  // A plain function pointer, so the lambdas in the table can capture nothing; a setter gets its
  // own row passed back to read the name and the bounds from.
  Setter set;
  std::string_view heading = {};  // printed before the row
};

// Shared by the usage and the error messages, so both name the same bounds. Whole bounds are
// printed as integers because %g would turn 1099511627776 into 1.09951e+12; 0.01 is not whole and
// does go through %g.
std::string RangeWords(const OptionRow& row) {
  const auto number = [](double v) {
    if (v == std::floor(v)) return std::to_string(static_cast<int64_t>(v));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return std::string(buffer);
  };
  return number(row.low) + " to " + number(row.high);
}

// Leaves the target alone when the text is refused. The bounds are truncated to integers before
// the comparison, so a row using this needs whole ones, and a low of at least 0, since the number
// ends up in an unsigned type.
std::string SetCount(const OptionRow& row, const std::string& text, std::size_t& target) {
  const auto n = ParseIntegerText(text);
  if (!n || *n < static_cast<int64_t>(row.low) || *n > static_cast<int64_t>(row.high)) {
    return std::string(row.name) + " wants a whole number from " + RangeWords(row);
  }
  target = static_cast<std::size_t>(*n);
  return std::string();
}

// The row's high bound must fit an int, as the cast is not checked again; the largest in use is
// 31536000, for --repeat-window.
std::string SetInt(const OptionRow& row, const std::string& text, int& target) {
  std::size_t n = 0;
  std::string error = SetCount(row, text, n);
  if (error.empty()) target = static_cast<int>(n);
  return error;
}

std::string SetSeconds(const OptionRow& row, const std::string& text,
                       std::chrono::milliseconds& target) {
  const auto n = ParseDecimalText(text);
  // Written as "not at least low" instead of "below low" so that a NaN, for which every such
  // comparison is false, would be refused too.
  if (!n || !(n->value >= row.low) || n->value > row.high) {
    return std::string(row.name) + " wants seconds, from " + RangeWords(row);
  }
  // Rounded to the nearest millisecond: 2.5 becomes 2500 and 0.0104 becomes 10. The low bound of
  // 0.01 in the rows keeps a timeout from rounding down to 0.
  target = std::chrono::milliseconds(std::llround(n->value * 1000));
  return std::string();
}

std::string SetListen(const OptionRow&, const std::string& text, Options& o) {
  std::string error = "--listen wants HOST:PORT, not \"" + text + "\"";
  // The last colon splits host from port, because an IPv6 host has colons of its own: "[::1]:8098"
  // gives "[::1]" and 8098. A colon in first place means the host is empty, which is refused.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return error;
  std::string host = text.substr(0, colon);
  // The host is kept without brackets; main and PublicUrlOf put them back around any host that
  // contains a colon.
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  const auto port = ParseIntegerText(text.substr(colon + 1));
  // Port 0 passes, since it asks for a free port. Host and port are stored only after both checks,
  // so a refused text changes neither.
  if (!port || *port < 0 || *port > 65535) return error;
  o.host = host;
  o.port = static_cast<int>(*port);
  return std::string();
}

// An empty value has to be an error here: main takes an empty db to mean that the flag was not
// given and would go on with the default file. The text is stored even when refused, which does no
// harm because main exits on an error.
std::string SetDb(const OptionRow&, const std::string& text, Options& o) {
  o.db = text;
  return text.empty() ? "--db wants a path or a postgresql:// connection string" : "";
}

std::string SetMask(const OptionRow&, const std::string& text, Options& o) {
  std::size_t used = 0;
  unsigned long mask = 0;
  try {
    mask = std::stoul(text, &used, 16);
  } catch (const std::exception&) {
    // Reached when the text has no hex digits or a number too large for unsigned long; a count of
    // 0 sends both to the refusal below.
    used = 0;
  }
  o.checksumMask = static_cast<uint32_t>(mask);
  // The conversion stops at the first character that is not a hex digit, so the count of
  // characters used must equal the length: "12G4" uses 2 of 4 and is refused.
  if (used == 0 || used != text.size() || text.size() > 8) {
    return "--checksum-mask wants up to 8 hex digits";
  }
  return std::string();
}

// "http[s]://host[:port]", a trailing "/" dropped: no path, query, user or
// blank, so the links made of it are what the operator wrote.
std::string SetPublicUrl(const OptionRow&, const std::string& text, Options& o) {
  std::string error =
      "--public-url wants http://HOST[:PORT] or https://HOST[:PORT], not \"" + text + "\"";
  std::string url = text;
  if (!url.empty() && url.back() == '/') url.pop_back();
  const std::size_t slashes = url.find("://");
  if (slashes == std::string::npos) return error;
  const std::string scheme = url.substr(0, slashes);
  const std::string authority = url.substr(slashes + 3);
  if ((scheme != "http" && scheme != "https") || authority.empty() || !ValidHost(authority) ||
      authority.find_first_of("@%") != std::string::npos || authority.front() == ':') {
    return error;
  }
  o.publicUrl = url;
  return std::string();
}

std::string SetTrustedProxy(const OptionRow&, const std::string& text, Options& o) {
  boost::system::error_code ec;
  const auto address = boost::asio::ip::make_address(text, ec);
  if (ec) return "--trusted-proxy wants an IP address, not \"" + text + "\"";
  // Stored as the library prints the address, not as it was typed, so different spellings of one
  // IPv6 address end up the same: 2001:DB8:0:0:0:0:0:1 is kept as 2001:db8::1.
  o.http.trustedProxies.push_back(address.to_string());
  return std::string();
}

std::string SetThreads(const OptionRow&, const std::string& text, Options& o) {
  const auto n = ParseIntegerText(text);
  o.threads = n ? static_cast<int>(*n) : 0;
  // The range is written out here, and the row's 1 and 1024 only feed the usage text: change both
  // together.
  return !n || *n < 1 || *n > 1024 ? "--threads wants 1 to 1024" : "";
}

std::string SetBacklog(const OptionRow& row, const std::string& text, Options& o) {
  std::size_t backlog = 0;
  std::string error = SetCount(row, text, backlog);
  o.http.backlog = static_cast<int>(backlog);
  return error;
}

// Every flag, in the order the usage lists them.
const OptionRow kRows[] = {
    {"--listen", "HOST:PORT", 0, 0, "127.0.0.1:8098",
     "address to serve (port 0 picks a free port; the address is printed on start)", SetListen},
    {"--db", "PATH", 0, 0, "korvane-results.db beside the program",
     "SQLite database file, created when missing; or a PostgreSQL connection string "
     "(--db postgresql://...)",
     SetDb},
    {"--checksum-mask", "HEX", 0, 0, "4B563938, the program's own",
     "the mask of the results checksum", SetMask},
    {"--max-body", "BYTES", 1024, 1099511627776.0, "1048576",
     "largest form accepted, refused by its Content-Length before it is read",
     [](const OptionRow& r, const std::string& v, Options& o) {
       return SetCount(r, v, o.http.maxBodyBytes);
     }},
    {"--threads", "N", 1, 1024, "32",
     "requests handled at once; a connection waiting or sending slowly takes none of them",
     SetThreads},
    {"--db-connections", "N", 1, 1000, "16",
     "the most connections held open to each database (the primary and each --read-db); "
     "a request finding them all taken waits for one",
     [](const OptionRow& r, const std::string& v, Options& o) {
       // SetCount writes a size_t, so the number passes through a local. On an error that local is
       // still 0 and is stored, but the parse ends there.
       std::size_t n = 0;
       std::string error = SetCount(r, v, n);
       o.store.connections = static_cast<int>(n);
       return error;
     }},
    {"--db-wait", "SECONDS", 0.01, 86400, "5",
     "how long a request waits for a free database connection before it is answered 503",
     [](const OptionRow& r, const std::string& v, Options& o) {
       return SetSeconds(r, v, o.store.connectionWait);
     }},
    {"--read-db", "URL", 0, 0, "none",
     "a PostgreSQL hot standby of --db that lists, searches, pages and standings are read "
     "from (repeatable); writes and a result not yet replayed go to --db",
     [](const OptionRow&, const std::string& v, Options& o) {
       // Both spellings of the scheme are taken. Anything else, such as a file path, is refused,
       // since a standby can only be a PostgreSQL server.
       if (v.rfind("postgresql://", 0) != 0 && v.rfind("postgres://", 0) != 0) {
         return std::string("--read-db wants a postgresql:// connection string");
       }
       o.store.replicas.push_back(v);
       return std::string();
     }},
    {"--max-line", "BYTES", 256, 1 << 20, "8192", "request line and each header line",
     [](const OptionRow& r, const std::string& v, Options& o) {
       return SetCount(r, v, o.http.maxLineBytes);
     },
     "Limits on every connection (a request over one is refused at once, 400, 413,\n"
     "414 or 431, and its connection closed):"},
    {"--max-head", "BYTES", 1024, 16 << 20, "65536", "request line and headers together",
     [](const OptionRow& r, const std::string& v, Options& o) {
       return SetCount(r, v, o.http.maxHeadBytes);
     }},
    {"--max-header-fields", "N", 1, 10000, "100", "header fields of a request",
     [](const OptionRow& r, const std::string& v, Options& o) {
       return SetCount(r, v, o.http.maxHeaderFields);
     }},
    {"--header-timeout", "SECONDS", 0.01, 86400, "10",
     "from a request's first byte to its headers' end",
     [](const OptionRow& r, const std::string& v, Options& o) {
       return SetSeconds(r, v, o.http.headerTimeout);
     }},
    {"--request-timeout", "SECONDS", 0.01, 86400, "30",
     "from a request's first byte to its body's end, and for sending its answer",
     [](const OptionRow& r, const std::string& v, Options& o) {
       return SetSeconds(r, v, o.http.requestTimeout);
     }},
    {"--idle-timeout", "SECONDS", 0.01, 86400, "15", "a kept-alive connection between requests",
     [](const OptionRow& r, const std::string& v, Options& o) {
       return SetSeconds(r, v, o.http.idleTimeout);
     }},
    {"--max-connections", "N", 1, 1000000, "10000", "open connections; more are answered 503",
     [](const OptionRow& r, const std::string& v, Options& o) {
       return SetCount(r, v, o.http.maxConnections);
     }},
    {"--max-connections-per-address", "N", 0, 1000000, "256",
     "open connections from one address (0: no cap; a trusted proxy has none)",
     [](const OptionRow& r, const std::string& v, Options& o) {
       return SetCount(r, v, o.http.maxConnectionsPerAddress);
     }},
    {"--backlog", "N", 1, 65535, "1024", "connections the kernel queues before they are accepted",
     SetBacklog},
    {"--trusted-proxy", "ADDR", 0, 0, "none",
     "a reverse proxy whose X-Forwarded-For names the client and X-Forwarded-Proto the "
     "scheme (repeatable)",
     SetTrustedProxy},
    {"--public-url", "URL", 0, 0, "http:// and the --listen address",
     "the address the server is reached at, e.g. https://results.example; the JSON and CSV "
     "permalinks are made of it (a client's Host is never used)",
     SetPublicUrl},
    {"--access-log", "PATH", 0, 0, "standard output",
     "one line per request; \"-\" for standard output",
     [](const OptionRow&, const std::string& v, Options& o) {
       // Any text is accepted; whether the file can be opened shows only when main opens it, and
       // that ends the start with a message.
       o.accessLog = v;
       return std::string();
     }},
    {"--post-rate", "N", 0, 100000, "30",
     "results a client address may post a minute after a burst of --post-burst; more are "
     "answered 429 with Retry-After (0: no budget, for benchmarks)",
     [](const OptionRow& r, const std::string& v, Options& o) { return SetInt(r, v, o.postRate); },
     "One machine, one voice:"},
    {"--post-burst", "N", 1, 100000, "10", "results a client address may post at once",
     [](const OptionRow& r, const std::string& v, Options& o) {
       return SetInt(r, v, o.postBurst);
     }},
    {"--repeat-window", "SECONDS", 0, 31536000, "86400",
     "a post with the machine facts and every figure of a result received this long before "
     "or less is sent to that result, whatever its time stamp (0: only byte-identical ones)",
     [](const OptionRow& r, const std::string& v, Options& o) {
       return SetInt(r, v, o.repeatWindowSeconds);
     }},
    {"--min-group", "N", 1, 1000000, "5", "results a CPU name or video board needs to lead or rank",
     [](const OptionRow& r, const std::string& v, Options& o) { return SetInt(r, v, o.minGroup); }},
};

// `lead`, then `text` in lines of at most 79 columns, each further line
// after `indent` blanks.
std::string Wrapped(std::string lead, std::string_view text, std::size_t indent) {
  std::string out = std::move(lead);
  std::size_t column = out.size();
  bool first = true;
  for (std::size_t at = 0; at < text.size();) {
    // Without a further blank, find answers npos, which min cuts to the end of the text; the
    // position then moves past the end and the loop stops.
    const std::size_t blank = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, blank - at);
    // The 1 is the blank before the word: at column 70 a word of 8 ends at 79 and stays, one of 9
    // would end at 80 and moves down. The first word stays beside the lead however long that is,
    // and a word is never split.
    if (!first && column + 1 + word.size() > 79) {
      out += "\n" + std::string(indent, ' ');
      column = indent;
    } else if (!first) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    first = false;
    at = blank + 1;
  }
  return out + "\n";
}

// "  --name VALUE  help (range; default)", the help from column 25 on.
std::string UsageLine(const OptionRow& row) {
  constexpr std::size_t kHelpColumn = 25;
  std::string lead = "  " + std::string(row.name) + " " + std::string(row.value);
  // Pads the lead to the help column, or by a single blank when it is too long: "  --db PATH" has
  // 11 characters and gets 14 blanks, "  --max-connections-per-address N" has 33 and gets one.
  lead += std::string(lead.size() + 1 < kHelpColumn ? kHelpColumn - lead.size() : 1, ' ');
  std::string notes;
  if (row.low != 0 || row.high != 0) notes = RangeWords(row);
  if (!row.fallback.empty()) {
    notes += (notes.empty() ? "default " : "; default ") + std::string(row.fallback);
  }
  std::string help(row.help);
  if (!notes.empty()) help += " (" + notes + ")";
  return Wrapped(std::move(lead), help, kHelpColumn);
}

}  // namespace

std::string UsageText() {
  std::string text =
      "Usage: korvane-server [options]\n"
      "Receives Korvane results pages posted to /Offline.asp and shows how each\n"
      "machine compares with the stored results.\n\n";
  for (const OptionRow& row : kRows) {
    if (!row.heading.empty()) text += std::string(row.heading) + "\n";
    text += UsageLine(row);
  }
  // --help has no row, because ParseOptions handles it before the lookup; its line is written by
  // hand to line up with the others.
  return text + "  --help                 this text\nStops cleanly on SIGTERM or SIGINT.\n";
}

// Expects the arguments without the program's name. "--threads=8" and "--threads 8" both come to
// the name "--threads" and the value "8".
ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions p;
  for (std::size_t i = 0; i < args.size() && p.error.empty(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    const std::size_t equals = name.find('=');
    // Only the first equals sign splits, so a connection string may hold more of them. The
    // optional tells "--db=", a value given as empty, from "--db", whose value is still to come.
    if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    if (name == "--help" || name == "-h") {
      // Parsing goes on, but main looks at help before the error, so a wrong flag after --help
      // still prints the usage and exits with 0; one before it ends the loop first.
      p.help = true;
      continue;
    }
    if (!value) {
      if (i + 1 >= args.size()) {
        p.error = name + " needs a value";
        return p;
      }
      // The next argument is the value whatever it starts with, which lets "--access-log -"
      // through; advancing i keeps it from being read as a flag.
      value = args[++i];
    }
    const OptionRow* row = nullptr;
    for (const OptionRow& r : kRows) {
      if (r.name == name) row = &r;
    }
    p.error = row != nullptr ? row->set(*row, *value, p.options) : "unknown option " + name;
  }
  return p;
}

std::string PublicUrlOf(const std::string& host, int port) {
  std::string name = host;
  // Tested before the colon branch, or "::" would become "[::]", an address no client can use to
  // reach this machine.
  if (host == "0.0.0.0" || host == "::") {
    char machine[256] = {};
    // The buffer starts zeroed and its last byte is withheld from gethostname, so the name is
    // terminated even when it is cut short.
    name = gethostname(machine, sizeof machine - 1) == 0 && machine[0] != 0 ? machine : "localhost";
  } else if (host.find(':') != std::string::npos) {
    name = "[" + host + "]";
  }
  return "http://" + name + (port == 80 ? std::string() : ":" + std::to_string(port));
}

}  // namespace korvane_server
