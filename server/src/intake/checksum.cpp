// The checksum over ranges: the set of values C may hold is kept as a short
// list of integer intervals, so a mean whose printed text hides its integer
// part widens the set instead of refusing a genuine page.
#include "intake/checksum.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace korvane_server {
namespace {

constexpr double kLongMin = std::numeric_limits<int32_t>::min();
constexpr double kLongMax = std::numeric_limits<int32_t>::max();

struct Interval {
  double low;
  double high;
};
using ValueSet = std::vector<Interval>;

IntRange Sum(std::initializer_list<IntRange> terms) {
  IntRange total;
  for (const IntRange& t : terms) {
    total.low += t.low;
    total.high += t.high;
  }
  return total;
}

// C := C + offset + terms, a step that fails (and leaves C) wherever the
// result leaves the 32-bit range. A failing part keeps its whole interval,
// which may admit a few values more than exact arithmetic would.
ValueSet AddStep(const ValueSet& in, double offset, IntRange terms) {
  ValueSet out;
  for (const Interval& c : in) {
    const double low = c.low + offset + terms.low;
    const double high = c.high + offset + terms.high;
    if (high >= kLongMin && low <= kLongMax) {
      out.push_back({std::max(low, kLongMin), std::min(high, kLongMax)});
    }
    if (low < kLongMin || high > kLongMax) out.push_back(c);
  }
  return out;
}

std::optional<int16_t> Add16(std::optional<int16_t> a, std::optional<int16_t> b) {
  if (!a || !b) return std::nullopt;
  const int sum = int{*a} + int{*b};
  if (sum < std::numeric_limits<int16_t>::min() || sum > std::numeric_limits<int16_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int16_t>(sum);
}

ValueSet Union(ValueSet a, const ValueSet& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

ValueSet Candidates(const ChecksumInputs& in) {
  constexpr double kInt16Min = std::numeric_limits<int16_t>::min();
  constexpr double kInt16Max = std::numeric_limits<int16_t>::max();
  ValueSet c = {{0, 0}};
  // Step 1. Codes are never negative, so the 16-bit sum overflows exactly
  // when the whole does; texts of an open group may add any amount.
  std::optional<int16_t> known = 0;
  if (!in.cpuOpen) known = Add16(known, CheckSumString(in.IDCPU));
  if (!in.systemOpen) known = Add16(known, CheckSumString(in.BIOS));
  if (!in.videoOpen) known = Add16(known, CheckSumString(in.VideoBoard));
  if (!in.systemOpen) known = Add16(known, CheckSumString(in.navapp));
  if (known) {
    const double k = *known;
    if (in.cpuOpen || in.systemOpen || in.videoOpen) {
      c = {{0, 0}, {k, kInt16Max}};  // the step abandoned, or any sum from the known part on
    } else {
      c = {{k, k}};
    }
  }
  c = AddStep(c, 0, Sum({in.dhrys, in.whets, in.vidMPS, in.DDMPS, in.GLMPS}));
  const IntRange clock =
      in.cpuOpen ? IntRange{kInt16Min, kInt16Max}
                 : IntRange{static_cast<double>(in.ClockSpeed), static_cast<double>(in.ClockSpeed)};
  c = AddStep(c, 0, Sum({clock, in.MemAccessSpeed, in.cachedSpeed, in.uncachedSpeed}));
  if (in.cpuOpen) {
    // NumberOfCpus, any 16-bit value, and CPUID's sum, 0 .. 32767; or
    // CPUID's sum overflowed and the step was abandoned.
    const IntRange open{kInt16Min, 2 * kInt16Max};
    c = Union(AddStep(c, 0, Sum({open, in.icpu, in.ifpu, in.immx})), c);
  } else if (const auto cpuid = CheckSumString(in.CPUID)) {
    c = AddStep(c, static_cast<double>(in.NumberOfCpus) + *cpuid, Sum({in.icpu, in.ifpu, in.immx}));
  }
  return c;
}

}  // namespace

std::optional<int16_t> CheckSumString(std::string_view text) {
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int16_t>::max())) {
    return std::nullopt;
  }
  std::optional<int16_t> total = 0;
  for (const char c : text) {
    total = Add16(total, static_cast<int16_t>(static_cast<unsigned char>(c)));
    if (!total) return std::nullopt;
  }
  return total;
}

bool ChecksumAccepts(const ChecksumInputs& inputs, uint32_t posted, uint32_t mask) {
  const double wanted = static_cast<int32_t>(posted ^ mask);
  for (const Interval& c : Candidates(inputs)) {
    if (wanted >= c.low && wanted <= c.high) return true;
  }
  return false;
}

std::optional<uint32_t> ExactChecksum(const ChecksumInputs& inputs, uint32_t mask) {
  const ValueSet c = Candidates(inputs);
  if (c.size() != 1 || c[0].low != c[0].high) return std::nullopt;
  return static_cast<uint32_t>(static_cast<int32_t>(c[0].low)) ^ mask;
}

}  // namespace korvane_server
