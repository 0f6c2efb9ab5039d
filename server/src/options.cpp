// Flags in "--name value" or "--name=value" form.
#include "options.h"

#include "number_text.h"

namespace korvane_server {
namespace {

bool ParseListen(const std::string& text, Options& o) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  const auto port = ParseIntegerText(text.substr(colon + 1));
  if (!port || *port < 0 || *port > 65535) return false;
  o.host = host;
  o.port = static_cast<int>(*port);
  return true;
}

}  // namespace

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
         "  --max-body BYTES       largest form accepted (default 1048576)\n"
         "  --threads N            requests served at once (default 32)\n"
         "  --access-log PATH      one line per request; \"-\" for standard output (default)\n"
         "  --help                 this text\n"
         "Stops cleanly on SIGTERM or SIGINT.\n";
}

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions p;
  Options& o = p.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    const std::size_t equals = name.find('=');
    if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    if (name == "--help" || name == "-h") {
      p.help = true;
      continue;
    }
    if (!value) {
      if (i + 1 >= args.size()) {
        p.error = name + " needs a value";
        return p;
      }
      value = args[++i];
    }
    const std::string& v = *value;
    if (name == "--listen") {
      if (!ParseListen(v, o)) p.error = "--listen wants HOST:PORT, not \"" + v + "\"";
    } else if (name == "--db") {
      if (v.empty()) p.error = "--db wants a path or a postgresql:// connection string";
      o.db = v;
    } else if (name == "--checksum-mask") {
      std::size_t used = 0;
      unsigned long mask = 0;
      try {
        mask = std::stoul(v, &used, 16);
      } catch (const std::exception&) {
        used = 0;
      }
      if (used == 0 || used != v.size() || v.size() > 8) {
        p.error = "--checksum-mask wants up to 8 hex digits";
      }
      o.checksumMask = static_cast<uint32_t>(mask);
    } else if (name == "--max-body") {
      const auto n = ParseIntegerText(v);
      if (!n || *n < 1024) p.error = "--max-body wants a byte count of at least 1024";
      o.maxBodyBytes = n ? static_cast<std::size_t>(*n) : 0;
    } else if (name == "--threads") {
      const auto n = ParseIntegerText(v);
      if (!n || *n < 1 || *n > 1024) p.error = "--threads wants 1 to 1024";
      o.threads = n ? static_cast<int>(*n) : 0;
    } else if (name == "--access-log") {
      o.accessLog = v;
    } else {
      p.error = "unknown option " + name;
    }
    if (!p.error.empty()) return p;
  }
  return p;
}

}  // namespace korvane_server
