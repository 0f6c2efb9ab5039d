// Detail units read from the descriptions the engine and the modules give.
#include <gtest/gtest.h>

#include <string>

#include "report/detail_unit.h"

namespace korvane {
namespace {

// The rows fix which part of a description wins. A closing bracket counts only at the end: "(image
// filter) time (ms)" gives ms, but "(image filter) score" gives score. Of several units the last
// counts, so "Read 256 MB block MB/s" gives MB/s. MemReadSpeed has no unit in its text, and a
// description without a known unit gives an empty string.
TEST(DetailUnitTest, TheDescriptionNamesTheUnit) {
  const struct {
    std::wstring list, description, unit;
  } cases[] = {
      {L"cpuDetails", L"Integer MIPS, thread 3", L"MIPS"},
      {L"cpuDetails", L"Floating-point MFLOPS, thread 1", L"MFLOPS"},
      {L"cpuDetails", L"Single-thread MIPS", L"MIPS"},
      {L"cpuDetails", L"L2 cache (KB)", L"KB"},
      {L"icpuDetails", L"Floating point (image filter) time (ms)", L"ms"},
      {L"icpuDetails", L"Floating point (image filter) score", L"score"},
      {L"vidDetails", L"Stretch blits (MPixels/s)", L"MPixels/s"},
      {L"GLDetails", L"OpenGL time (s)", L"s"},
      {L"MemDetails", L"Read 256 MB block MB/s", L"MB/s"},
      {L"MemReadSpeed", L"MemReadSpeed", L"MB/s"},
      {L"cachedDetails", L"Random 4 KB read ms", L"ms"},
      {L"cachedDetails", L"Write pass seconds", L"seconds"},
      {L"cachedDetails", L"Cluster size bytes", L"bytes"},
      {L"cachedDetails", L"Free space MB", L"MB"},
      {L"cpuDetails", L"Loop, unrolled", L""},
      {L"DDDetails", L"", L""},
  };
  for (const auto& c : cases) {
    // Narrows character by character, which keeps the text readable only while the descriptions
    // are plain ASCII.
    SCOPED_TRACE(std::string(c.description.begin(), c.description.end()));
    EXPECT_EQ(DetailUnit(c.list, c.description), c.unit);
  }
}

}  // namespace
}  // namespace korvane
