// Processor clock and load, measured: time-stamp counter ticks against the
// performance counter, and busy time against idle time of all processors.
#pragma once

namespace kv98::measure {

// MHz: TSC ticks counted over `seconds` of performance-counter time.
double MeasureClockMHz(double seconds);

// Percent of all processors busy over a sample of `milliseconds`
// (GetSystemTimes before and after); -1 when the times cannot be read.
double MeasureCpuLoadPercent(unsigned milliseconds);

// Busy percent from two samples of system idle, kernel and user times (kernel
// time includes idle time, as GetSystemTimes reports it).
double LoadPercent(unsigned long long idle0, unsigned long long kernel0, unsigned long long user0,
                   unsigned long long idle1, unsigned long long kernel1, unsigned long long user1);

}  // namespace kv98::measure
