// Command-line settings of korvane-server.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "http/limits.h"
#include "store/store.h"

namespace korvane_server {

struct Options {
  std::string host = "127.0.0.1";
  int port = 8098;  // 0: any free port, printed on start
  std::string db;   // empty: korvane-results.db beside the program
  uint32_t checksumMask = 0x4B563938;
  HttpLimits http;  // its maxBodyBytes is --max-body
  int threads = 32;
  StoreOptions store;           // --db-connections, --db-wait, --read-db
  std::string accessLog = "-";  // "-" is standard output
  std::string publicUrl;        // empty: made of the --listen address (PublicUrlOf)
  int postRate = 30;            // posts a client address may make a minute (0: no budget)
  int postBurst = 10;           // of them at once
  int repeatWindowSeconds = 86400;
  int minGroup = 5;
};

// The public address when --public-url is not given: http://, the listen
// address (the machine's host name when it listens on every address) and
// the port unless it is 80.
std::string PublicUrlOf(const std::string& host, int port);

struct ParsedOptions {
  Options options;
  bool help = false;
  std::string error;  // empty when the arguments parsed
};

ParsedOptions ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace korvane_server
