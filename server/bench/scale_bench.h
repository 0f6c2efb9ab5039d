// The scale-out benchmark (server_bench scale): several instances on one
// store, each figure printed with the machine's load average beside it.
#pragma once

#include <string>
#include <vector>

namespace korvane_bench {

struct ScaleSettings {
  std::string program, db, golden;
  std::vector<std::string> parts;        // lists, beside, bins, two, budget, crash
  std::vector<std::string> serverFlags;  // given to every instance (--db-connections ...)
  int clients = 64;                      // a run's clients, per instance for the list reads
  int count = 5000;                      // posts a run
  double seconds = 5;                    // a timed run of reads
  std::string restart;  // a command that restarts PostgreSQL in crash mode and waits for it
};

int RunScale(const ScaleSettings& settings);

}  // namespace korvane_bench
