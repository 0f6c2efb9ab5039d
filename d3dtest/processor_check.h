// Processor classes that size the Direct3D tests, and the time-stamp counter check.
#pragma once

namespace korvandd {

// 3 for an 80386, 4 for an 80486, otherwise the CPUID family.
int BasicProcessorClass();
// The basic class refined by vendor and features: 5 for AMD and Cyrix, 6 with
// 3DNow!, 65 with SSE. Sets useClockTiming for Cyrix processors and for
// processors without a time-stamp counter.
int ExtendedProcessorClass();
// Whether CPUID reports a time-stamp counter (leaf 1, EDX bit 4).
bool HasTimeStampCounter();

}  // namespace korvandd
