// The results checksum, recomputed from the posted fields by the program's
// rules: 16-bit sums of the ANSI codes of five texts, the integer parts of
// eleven means, three integer facts, four steps each abandoned as a whole on
// overflow, and the result mixed with a mask.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "intake/number_text.h"

namespace korvane_server {

// The program's mask; a server setting with this default.
constexpr uint32_t kDefaultChecksumMask = 0x4B563938;

// The sum of the byte codes in 16-bit signed arithmetic; none when it leaves
// that range or the text is longer than 32767 bytes. Each byte is one
// character of a single-byte ANSI code page.
std::optional<int16_t> CheckSumString(std::string_view text);

// What the checksum reads. The means arrive as single text, so each stands
// for the range of integer parts its text allows (IntPartsOfSingleText); an
// area the page did not write contributes empty texts and zeros.
struct ChecksumInputs {
  std::string IDCPU, BIOS, VideoBoard, navapp, CPUID;
  int64_t ClockSpeed = 0;
  int64_t NumberOfCpus = 0;
  IntRange dhrys, whets, vidMPS, DDMPS, GLMPS;
  IntRange MemAccessSpeed, cachedSpeed, uncachedSpeed;
  IntRange icpu, ifpu, immx;
  // Facts whose group the page did not write although an earlier Go in the
  // same program may have read them, so that they enter the checksum with
  // values the page does not show: any the program can hold (texts of any
  // sum of codes, ClockSpeed and NumberOfCpus any 16-bit value). False: they are
  // what a first Go leaves, empty and 0.
  bool systemOpen = false;  // BIOS, navapp (area 1)
  bool cpuOpen = false;     // IDCPU, CPUID, ClockSpeed, NumberOfCpus (area 2)
  bool videoOpen = false;   // VideoBoard (area 3)
};

// True when some set of means consistent with the printed texts gives the
// posted checksum (the 32-bit pattern of its hex text).
bool ChecksumAccepts(const ChecksumInputs& inputs, uint32_t posted, uint32_t mask);

// The checksum when every mean is known exactly (low == high); none otherwise.
std::optional<uint32_t> ExactChecksum(const ChecksumInputs& inputs, uint32_t mask);

}  // namespace korvane_server
