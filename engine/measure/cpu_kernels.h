// The CPU test's work: an integer and a floating-point loop, each with a fixed
// count of operations per pass, and the timer that turns passes into a rate.
#pragma once

#include <cstdint>
#include <vector>

namespace kv98::measure {

// Integer operations (add, sub, xor, shift, multiply, rotate) done by one pass.
constexpr double kIntegerOpsPerPass = 32;
// Floating-point operations (multiply and add, double precision) done by one pass.
constexpr double kFloatOpsPerPass = 32;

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

// Runs the kernel on `threads` threads at once. Each thread grows its pass count
// until one interval lasts at least 10 ms, then times intervals until `seconds`
// are spent (at least three) and keeps its best rate.
RateResult MeasureRate(Kernel kernel, double opsPerPass, int threads, double seconds);

}  // namespace kv98::measure
