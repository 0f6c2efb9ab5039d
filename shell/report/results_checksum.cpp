// The results checksum of the upload form: the character codes of a few
// texts and the integer parts of a few means, in explicit 16- and 32-bit
// ranges, where a step that overflows is left out as a whole.
#include "results_checksum.h"

#include <windows.h>

#include <cmath>
#include <cstddef>
#include <limits>

namespace korvane {
namespace {

constexpr Long kLongMin = std::numeric_limits<Long>::min();
constexpr Long kLongMax = std::numeric_limits<Long>::max();

// The code of one character in the ANSI code page: 0 .. 255 for single-byte
// code pages, lead byte x 256 + trail byte (as a 16-bit value) for a
// double-byte character. Characters the code page lacks give its default "?".
Integer AnsiCode(wchar_t character) {
  char bytes[4] = {};
  const int n =
      WideCharToMultiByte(CP_ACP, 0, &character, 1, bytes, sizeof bytes, nullptr, nullptr);
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (n == 2) {
    const auto trail = static_cast<unsigned char>(bytes[1]);
    return static_cast<Integer>(static_cast<uint16_t>(lead << 8 | trail));
  }
  return static_cast<Integer>(n == 1 ? lead : '?');
}

Integer Add16(Integer a, Integer b) {
  const int sum = int{a} + int{b};
  if (sum < std::numeric_limits<Integer>::min() || sum > std::numeric_limits<Integer>::max()) {
    throw OverflowError("16-bit overflow");
  }
  return static_cast<Integer>(sum);
}

Long Add32(Long a, Long b) {
  const int64_t sum = int64_t{a} + int64_t{b};
  if (sum < kLongMin || sum > kLongMax) throw OverflowError("32-bit overflow");
  return static_cast<Long>(sum);
}

// A Double that must become a Long: fails outside the 32-bit range (and for
// NaN). The checksum's sums are whole numbers, so no rounding happens here.
Long ToLong(double value) {
  if (!(value >= static_cast<double>(kLongMin) && value <= static_cast<double>(kLongMax))) {
    throw OverflowError("value out of 32-bit range");
  }
  return static_cast<Long>(std::llround(value));
}

// Int(mean): the integer part of element [0], toward minus infinity. A vector
// without element [0] fails the step like any other error.
double IntOfMean(const RunVector& v) {
  if (v.empty()) throw std::out_of_range("run vector has no mean");
  return std::floor(static_cast<double>(v[0]));
}

// Runs one step of the checksum; a step that raises leaves C as it was.
template <class Step>
void ChecksumStep(Long& c, Step step) {
  try {
    c = step(c);
  } catch (const std::exception&) {
  }
}

}  // namespace

Integer CheckSumString(const Text& text) {
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<Integer>::max())) {
    throw OverflowError("text longer than 32767 characters");
  }
  Integer total = 0;
  for (const wchar_t character : text) total = Add16(total, AnsiCode(character));
  return total;
}

Long ResultsChecksum(const ResultsModel& m) {
  Long c = 0;
  ChecksumStep(c, [&](Long) {
    Integer texts = CheckSumString(m.IDCPU);
    texts = Add16(texts, CheckSumString(m.BIOS));
    texts = Add16(texts, CheckSumString(m.VideoBoard));
    texts = Add16(texts, CheckSumString(m.navapp));
    return Long{texts};
  });
  ChecksumStep(c, [&](Long c0) {
    return ToLong(c0 + IntOfMean(m.dhrys) + IntOfMean(m.whets) + IntOfMean(m.vidMPS) +
                  IntOfMean(m.DDMPS) + IntOfMean(m.GLMPS));
  });
  ChecksumStep(c, [&](Long c0) {
    const Long clocked = Add32(c0, m.ClockSpeed);
    return ToLong(clocked + IntOfMean(m.MemAccessSpeed) + IntOfMean(m.cachedSpeed) +
                  IntOfMean(m.uncachedSpeed));
  });
  ChecksumStep(c, [&](Long c0) {
    const Long counted = Add32(Add32(c0, m.NumberOfCpus), CheckSumString(m.CPUID));
    return ToLong(counted + IntOfMean(m.icpu) + IntOfMean(m.ifpu) + IntOfMean(m.immx));
  });
  return c ^ checksumMask;
}

}  // namespace korvane
