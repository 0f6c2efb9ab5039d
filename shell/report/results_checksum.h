// The results checksum of the upload form, and the character-code sum of a
// text that it is built from.
#pragma once

#include <stdexcept>

#include "model/results_model.h"

namespace korvane {

// Raised for 16-bit (or 32-bit) overflow in the checksum arithmetic.
struct OverflowError : std::overflow_error {
  using std::overflow_error::overflow_error;
};

// Mixed into the results checksum by exclusive-or; whoever checks uploaded
// results must use the same value.
constexpr Long checksumMask = 0x4B563938;

Integer CheckSumString(const Text& text);  // throws OverflowError
Long ResultsChecksum(const ResultsModel& model);

}  // namespace korvane
