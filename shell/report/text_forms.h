// Text forms of numbers, dates and flags for the report and the results page,
// display rounding, averaging of run vectors and the results checksum.
// Numbers and dates follow the user's regional settings through the
// platform's own conversions; USBool never does.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <stdexcept>

#include "model/results_model.h"

namespace korvane {

// Raised for 16-bit (or 32-bit) overflow in the checksum arithmetic.
struct OverflowError : std::overflow_error {
  using std::overflow_error::overflow_error;
};

Text IntegerText(long value);
Text SingleText(float value);
Text DoubleText(double value);
Text R2Text(float value);
// Short date, a blank and the long time; no time part at midnight. None when
// the value lies outside the platform's date range.
std::optional<Text> DateText(DATE value);
Text LocaleFlagText(Flag value);
Text USBool(Flag value);
Text HexText(Long value);

float R2(float value);
// Mean into v[0], sample standard deviation into v[n+1].
void vecavg(RunVector& v, Integer n);

// Mixed into the results checksum by exclusive-or; whoever checks uploaded
// results must use the same value.
constexpr Long checksumMask = 0x4B563938;

Integer CheckSumString(const Text& text);  // throws OverflowError
Long ResultsChecksum(const ResultsModel& model);

}  // namespace korvane
