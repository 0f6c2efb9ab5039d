// The CPU rate timer: rounds of one common interval, started on one signal, so
// every thread's work is counted over the same stretch of time. A thread that
// starts late, or one left running alone after the others finished, cannot set
// the figure as it could when each thread timed its own best interval.
// Free of platform calls: the clock and the step between processors come in
// RateTiming (cpu_rate_counter.cpp gives the performance counter's).
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "measure/cpu_kernels.h"
#include "measure/quartile.h"

namespace kv98::measure {

namespace {

constexpr double kChunkSeconds = 0.001;
constexpr double kShortestRound = 0.010;
constexpr double kLongestRound = 0.050;
constexpr size_t kMinRounds = 3;
// Untimed work on a processor the lone thread has just moved to, before its
// round: the first millisecond there ran at 93 to 97 % of the round's median
// chunk on this bench's virtual machine (99 to 100 % for a thread that stayed).
constexpr double kWarmAfterMoveSeconds = 0.005;

// Passes of the kernel that take at least kChunkSeconds on the calling thread.
uint64_t ChunkPasses(Kernel kernel, double (*now)()) {
  volatile double sink = 0;
  uint64_t passes = 256;
  for (;;) {
    const double start = now();
    sink = sink + kernel(passes);
    const double t = now() - start;
    if (t >= kChunkSeconds || passes > (uint64_t{1} << 40)) return passes;
    passes *= t > 0 ? std::min<uint64_t>(16, static_cast<uint64_t>(kChunkSeconds / t) + 2) : 16;
  }
}

// One thread's count in a round, on a cache line of its own.
struct alignas(64) ThreadSlot {
  uint64_t passes = 0;
  double end = 0;
};

// What the measuring thread (thread 0, the caller) and the workers share.
class Rounds {
 public:
  Rounds(Kernel kernel, uint64_t chunk, int threads, double (*now)())
      : kernel_(kernel), chunk_(chunk), now_(now), slots_(static_cast<size_t>(threads)) {}

  // Worker `index` (1 .. threads - 1): one run per round until Quit.
  void Serve(size_t index) {
    uint64_t seen = 0;
    for (;;) {
      uint64_t round = 0;
      while ((round = round_.load(std::memory_order_acquire)) == seen) {
        if (quit_.load(std::memory_order_acquire)) return;
        std::this_thread::yield();
      }
      seen = round;
      Work(index);
      finished_.fetch_add(1, std::memory_order_release);
    }
  }

  // Runs one round with the calling thread as thread 0; answers each thread's
  // operations per second from the common start to the end of its last chunk.
  std::vector<double> Round(double interval, double opsPerPass) {
    stop_.store(false, std::memory_order_relaxed);
    finished_.store(0, std::memory_order_relaxed);
    const double start = now_();
    round_.fetch_add(1, std::memory_order_release);
    volatile double sink = 0;
    uint64_t passes = 0;
    double now = start;
    do {
      sink = sink + kernel_(chunk_);
      passes += chunk_;
      now = now_();
    } while (now - start < interval);
    stop_.store(true, std::memory_order_release);
    slots_[0].passes = passes;
    slots_[0].end = now;
    const int workers = static_cast<int>(slots_.size()) - 1;
    while (finished_.load(std::memory_order_acquire) < workers) std::this_thread::yield();
    std::vector<double> rates;
    rates.reserve(slots_.size());
    for (const ThreadSlot& s : slots_) {
      const double t = s.end - start;
      rates.push_back(t > 0 ? opsPerPass * static_cast<double>(s.passes) / t : 0);
    }
    return rates;
  }

  void Quit() { quit_.store(true, std::memory_order_release); }

 private:
  void Work(size_t index) {
    volatile double sink = 0;
    uint64_t passes = 0;
    do {
      sink = sink + kernel_(chunk_);
      passes += chunk_;
    } while (!stop_.load(std::memory_order_acquire));
    slots_[index].end = now_();
    slots_[index].passes = passes;
  }

  const Kernel kernel_;
  const uint64_t chunk_;
  double (*const now_)();
  std::vector<ThreadSlot> slots_;
  std::atomic<uint64_t> round_{0};
  std::atomic<bool> stop_{false}, quit_{false};
  std::atomic<int> finished_{0};
};

// Stops and joins the workers however the measurement ends (a thread that
// could not be made throws).
class WorkerGroup {
 public:
  explicit WorkerGroup(Rounds& rounds) : rounds_(rounds) {}
  ~WorkerGroup() {
    rounds_.Quit();
    for (std::thread& w : workers_) w.join();
  }
  WorkerGroup(const WorkerGroup&) = delete;
  WorkerGroup& operator=(const WorkerGroup&) = delete;

  void Start(int threads) {
    workers_.reserve(static_cast<size_t>(threads));
    for (int i = 1; i < threads; ++i) {
      workers_.emplace_back([this, i] { rounds_.Serve(static_cast<size_t>(i)); });
    }
  }

 private:
  Rounds& rounds_;
  std::vector<std::thread> workers_;
};

double Sum(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return s;
}

}  // namespace

RateResult MeasureRate(Kernel kernel, double opsPerPass, int threads, double seconds,
                       const RateTiming& timing) {
  threads = std::clamp(threads, 1, 64);
  const double begin = timing.now();
  const double interval = std::clamp(seconds / 20, kShortestRound, kLongestRound);
  Rounds rounds(kernel, ChunkPasses(kernel, timing.now), threads, timing.now);
  WorkerGroup group(rounds);
  group.Start(threads);

  // One thread alone is timed on each processor in turn (see
  // processor_rotation.h); more share the processors as the system places them.
  const bool rotate = threads == 1 && timing.nextProcessor;
  rounds.Round(interval, opsPerPass);  // warm-up: every thread running, clocks settled
  std::vector<std::vector<double>> perRound;
  std::vector<double> totals;
  while (totals.size() < kMinRounds || timing.now() - begin < seconds) {
    if (rotate && timing.nextProcessor()) rounds.Round(kWarmAfterMoveSeconds, opsPerPass);
    perRound.push_back(rounds.Round(interval, opsPerPass));
    totals.push_back(Sum(perRound.back()));
  }
  const double chosen = UpperQuartile(totals);
  const size_t at =
      static_cast<size_t>(std::find(totals.begin(), totals.end(), chosen) - totals.begin());
  RateResult result;
  result.perThread = perRound[at];
  result.total = totals[at];
  return result;
}

}  // namespace kv98::measure
