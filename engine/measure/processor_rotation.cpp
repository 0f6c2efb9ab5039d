// Steps the calling thread over the process's processors.
#include "measure/processor_rotation.h"

namespace kv98::measure {

// Both classes narrow the affinity of the thread that calls them and put it back in the
// destructor, so an object must be built, used and destroyed on one thread. A zero original_ means
// no move succeeded, and the destructor then leaves the thread alone.
ProcessorRotation::ProcessorRotation() {
  DWORD_PTR process = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return;
  for (unsigned bit = 0; bit < sizeof(DWORD_PTR) * 8; ++bit) {
    const DWORD_PTR mask = DWORD_PTR{1} << bit;
    if (process & mask) masks_.push_back(mask);
  }
}

ProcessorRotation::~ProcessorRotation() {
  // Nothing more can be done when the thread's own affinity cannot be put back.
  if (original_ != 0) SetThreadAffinityMask(GetCurrentThread(), original_);
}

bool ProcessorRotation::Next() {
  if (masks_.size() < 2) return false;
  const DWORD_PTR previous = SetThreadAffinityMask(GetCurrentThread(), masks_[next_]);
  if (previous == 0) return false;
  // Only the first successful move saves the old mask; later calls get back the one-processor mask
  // of the step before.
  if (original_ == 0) original_ = previous;
  next_ = (next_ + 1) % masks_.size();
  return true;
}

ProcessorPin::ProcessorPin() {
  DWORD_PTR process = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return;
  const DWORD current = GetCurrentProcessorNumber();
  if (current >= sizeof(DWORD_PTR) * 8) return;
  const DWORD_PTR mask = DWORD_PTR{1} << current;
  // With a process mask of 0b0100 the thread cannot leave processor 2 anyway, so no pin is set.
  if ((process & mask) == 0 || process == mask) return;
  original_ = SetThreadAffinityMask(GetCurrentThread(), mask);
}

ProcessorPin::~ProcessorPin() {
  if (original_ != 0) SetThreadAffinityMask(GetCurrentThread(), original_);
}

}  // namespace kv98::measure
