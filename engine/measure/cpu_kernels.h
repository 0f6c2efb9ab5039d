// The CPU test's work: an integer and a floating-point loop, each with a fixed
// count of operations per pass, and the timer that turns passes into a rate
// (cpu_rate.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace kv98::measure {

// Integer operations (add, sub, xor, shift, multiply, rotate) done by one pass.
constexpr double kIntegerOpsPerPass = 32;
// Floating-point operations (multiply and add, double precision) done by one pass.
constexpr double kFloatOpsPerPass = 32;
// Time budgets in milliseconds: each of the integer and floating-point rates on
// the threads asked for, and the single-thread integer figure.
constexpr unsigned kRateMs = 1500;
constexpr unsigned kLowMipsMs = 500;

// Run `passes` passes; the answer depends on every pass, so none is skipped.
uint64_t IntegerKernel(uint64_t passes, uint64_t seed);
double FloatKernel(uint64_t passes, double seed);

using Kernel = double (*)(uint64_t passes);
double RunIntegerKernel(uint64_t passes);
double RunFloatKernel(uint64_t passes);

struct RateResult {
  double total = 0;               // operations per second, summed over threads
  std::vector<double> perThread;  // operations per second of each thread
};

// Runs the kernel on `threads` threads (1 .. 64) at once for about `seconds`,
// in rounds: every thread starts a round on the same signal and works in
// chunks of about 1 ms until the round's interval (10 to 50 ms) has passed;
// each thread's rate is its work over the time from the common start to the
// end of its last chunk, the round's total their sum. The first round warms
// up and is not counted; of the others (at least three) the round with the
// upper-quartile total is answered, its threads' rates with it. One thread
// alone moves to the next processor before each round and works there
// untimed for 5 ms first.
RateResult MeasureRate(Kernel kernel, double opsPerPass, int threads, double seconds);

// What MeasureRate times with: a clock in seconds, and the step of the calling
// thread to the next processor (empty: the thread stays where it is).
struct RateTiming {
  double (*now)() = nullptr;
  std::function<bool()> nextProcessor;
};
// The same on a given clock; the overload above is this on the performance
// counter, a lone thread stepped over the process's processors.
RateResult MeasureRate(Kernel kernel, double opsPerPass, int threads, double seconds,
                       const RateTiming& timing);

}  // namespace kv98::measure
