// The CPU rate timer on the performance counter, a lone thread timed on each
// processor in turn.
#include "measure/cpu_kernels.h"
#include "measure/processor_rotation.h"
#include "measure/stopwatch.h"

namespace kv98::measure {

RateResult MeasureRate(Kernel kernel, double opsPerPass, int threads, double seconds) {
  ProcessorRotation rotation;
  RateTiming timing;
  timing.now = CounterSeconds;
  timing.nextProcessor = [&rotation] { return rotation.Next(); };
  return MeasureRate(kernel, opsPerPass, threads, seconds, timing);
}

}  // namespace kv98::measure
