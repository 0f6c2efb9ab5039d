// Moves the calling thread over the processors the process may use, one step
// at a time, and gives it back its own affinity at the end. Single-thread
// figures are timed on each processor in turn: on a shared or virtual machine
// one processor can run well below another for seconds at a time (measured
// here: 2800 to 3780 million operations per second across the 16 processors
// of one host at one moment), so a figure taken where the scheduler happened
// to put the thread would carry that difference from run to run.
#pragma once

#include <windows.h>

#include <vector>

namespace kv98::measure {

class ProcessorRotation {
 public:
  ProcessorRotation();
  ~ProcessorRotation();
  ProcessorRotation(const ProcessorRotation&) = delete;
  ProcessorRotation& operator=(const ProcessorRotation&) = delete;

  // Pins the thread to the next processor; false (and the thread left where
  // it is) when there is only one or the system refuses.
  bool Next();

 private:
  std::vector<DWORD_PTR> masks_;  // one bit each, in processor order
  size_t next_ = 0;
  DWORD_PTR original_ = 0;  // the thread's affinity before the first move
};

// Keeps the calling thread on the processor it runs on now, for a
// single-thread measurement that should neither move mid-pass nor meet a cold
// processor between passes; gives the thread its own affinity back at the end.
// Does nothing where the processor cannot be told or the system refuses.
class ProcessorPin {
 public:
  ProcessorPin();
  ~ProcessorPin();
  ProcessorPin(const ProcessorPin&) = delete;
  ProcessorPin& operator=(const ProcessorPin&) = delete;

 private:
  DWORD_PTR original_ = 0;  // the thread's affinity before the pin; 0: not pinned
};

}  // namespace kv98::measure
