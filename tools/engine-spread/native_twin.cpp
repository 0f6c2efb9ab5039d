// The host's own run-to-run spread for the engine's CPU and memory figures: the
// engine's integer and floating-point kernels on every processor and on one,
// its three application workloads and its memory passes, built natively from
// the engine's own sources and timed by the engine's own timing code on the
// host's clock. When these spread as much as the engine's figures in the same
// minutes, the spread is the machine's, not the engine's.
//   native-twin RUNS            RUNS runs 0.3 s apart
//   native-twin --serve RUNS    one run per line read from standard input,
//                               "done" after each, so the engine's runs and
//                               the twin's can take turns
// Both end with the figures' values by run, named as the engine's.
#include <sched.h>
#include <sys/mman.h>
#include <time.h>
#include <thread>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "measure/app_kernels.h"
#include "measure/cpu_kernels.h"
#include "measure/interval_time.h"
#include "measure/memory_rounds.h"
#include "spread_stats.h"

namespace m = kv98::measure;

namespace {

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Pins the thread to each processor it may use in turn; gives the whole set
// back at the end.
class Rotation {
 public:
  Rotation() {
    if (sched_getaffinity(0, sizeof original_, &original_) != 0) return;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &original_)) cpus_.push_back(cpu);
    }
  }
  ~Rotation() {
    if (!cpus_.empty()) sched_setaffinity(0, sizeof original_, &original_);
  }
  Rotation(const Rotation&) = delete;
  Rotation& operator=(const Rotation&) = delete;

  bool Next() {
    if (cpus_.size() < 2) return false;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpus_[next_], &one);
    next_ = (next_ + 1) % cpus_.size();
    return sched_setaffinity(0, sizeof one, &one) == 0;
  }

 private:
  cpu_set_t original_{};
  std::vector<int> cpus_;
  size_t next_ = 0;
};

// A CPU rate as the engine measures it, over `ms` of the engine's budgets, in
// millions of operations per second.
double Rate(m::Kernel kernel, double opsPerPass, int threads, unsigned ms) {
  const double seconds = ms / 1000.0;
  Rotation rotation;
  m::RateTiming timing;
  timing.now = Now;
  timing.nextProcessor = [&rotation] { return rotation.Next(); };
  return m::MeasureRate(kernel, opsPerPass, threads, seconds, timing).total / 1e6;
}

// An application score as the engine makes it: reference time / time of one
// run x 100, the time from the engine's own interval timing.
template <class Work>
double Score(Work work, double referenceMs) {
  Rotation rotation;
  m::IntervalPlan plan;  // the engine's: 0.7 s, intervals of at least 20 ms
  const double seconds = m::RunSeconds(work, plan, Now, [&] { return rotation.Next(); });
  return seconds > 0 ? referenceMs / 1000.0 / seconds * 100 : 0;
}

// The engine's memory measurement on a fresh page-aligned buffer of its size,
// on the processor the thread is on (as the engine pins it).
m::MemoryFigures Memory() {
  m::MemoryFigures figures;
  void* p = mmap(nullptr, m::kMemoryBufferBytes, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return figures;
  cpu_set_t original{}, one;
  const bool pinned = sched_getaffinity(0, sizeof original, &original) == 0;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  if (pinned) sched_setaffinity(0, sizeof one, &one);
  m::MemoryBenchOptions options;
  m::MeasureMemoryIn(static_cast<unsigned char*>(p), m::kMemoryBufferBytes, options, Now, &figures);
  if (pinned) sched_setaffinity(0, sizeof original, &original);
  munmap(p, m::kMemoryBufferBytes);
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  const bool serve = argc > 1 && std::string(argv[1]) == "--serve";
  const int runs = argc > 1 + serve ? std::atoi(argv[1 + serve]) : 5;
  if (runs < 2 || runs > 100) {
    std::fprintf(stderr, "usage: native-twin [--serve] [runs 2..100]\n");
    return 2;
  }
  m::AppWorkloads w;
  const int cpus = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const std::string all = "(" + std::to_string(cpus) + ")";
  const std::string names[] = {"IntegerTest" + all, "FloatTest" + all, "LowMips",    "FloatAppTest",
                               "IntegerAppTest",    "MmxAppTest",      "AccessTest", "ReadSpeed",
                               "WriteSpeed",        "CopySpeed"};
  const char* units[] = {"MIPS",  "MFLOPS", "MIPS", "score", "score",
                         "score", "MB/s",   "MB/s", "MB/s",  "MB/s"};
  constexpr int kFigures = 10;
  std::vector<double> values[kFigures];
  char line[64];
  for (int r = 0; r < runs; ++r) {
    if (serve && !std::fgets(line, sizeof line, stdin)) break;
    values[0].push_back(Rate(m::RunIntegerKernel, m::kIntegerOpsPerPass, cpus, m::kRateMs));
    values[1].push_back(Rate(m::RunFloatKernel, m::kFloatOpsPerPass, cpus, m::kRateMs));
    values[2].push_back(Rate(m::RunIntegerKernel, m::kIntegerOpsPerPass, 1, m::kLowMipsMs));
    values[3].push_back(Score([&] { w.RunFloat(); }, m::kFloatReferenceMs));
    values[4].push_back(Score([&] { w.RunInteger(); }, m::kIntegerReferenceMs));
    values[5].push_back(Score([&] { w.RunSimd(); }, m::kSimdReferenceMs));
    const m::MemoryFigures memory = Memory();
    values[6].push_back(memory.accessMBps);
    values[7].push_back(memory.readMBps);
    values[8].push_back(memory.writeMBps);
    values[9].push_back(memory.copyMBps);
    if (serve) {
      std::printf("done\n");
      std::fflush(stdout);
    } else {
      usleep(300000);
    }
  }
  for (int k = 0; k < kFigures; ++k) {
    const korvane::spread::Spread s = korvane::spread::SpreadOf(values[k]);
    std::printf("native %-15s %-9s %3zu %12.1f %10.1f %8.2f\n", names[k].c_str(), units[k],
                values[k].size(), s.mean, s.stddev, s.relativePercent);
  }
  std::printf("values by run:\n");
  for (int k = 0; k < kFigures; ++k) {
    std::printf("  %-20s", names[k].c_str());
    for (double v : values[k]) std::printf(" %.1f", v);
    std::printf("\n");
  }
  return 0;
}
