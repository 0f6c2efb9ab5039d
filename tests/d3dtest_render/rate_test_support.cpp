// Fakes and helpers for the rendering-rate tests.
#include "rate_test_support.h"

#include <cstring>

#include "dd_module_state.h"
#include "ddraw_library.h"
#include "test_module_state.h"

namespace ddrender_test {

// Builds fed CPUID answers, with zeros for leaves nobody set, and resets the state shared by both
// modules between tests.
void FakeCpu::SetVendor(uint32_t maxLeaf, const char vendor[13]) {
  korvandd::CpuidResult r;
  r.eax = maxLeaf;
  // CPUID spreads the vendor over EBX, EDX, ECX in that order: "Genu", "ineI", "ntel".
  std::memcpy(&r.ebx, vendor + 0, 4);
  std::memcpy(&r.edx, vendor + 4, 4);
  std::memcpy(&r.ecx, vendor + 8, 4);
  leaves[0] = r;
}

korvandd::CpuidResult FakeCpu::Cpuid(uint32_t leaf) {
  auto it = leaves.find(leaf);
  return it == leaves.end() ? korvandd::CpuidResult{} : it->second;
}

void ResetAllState() {
  testcommon::ResetTestState();
  korvandd::ResetDDState();
  korvandd::SetDirectDrawEntryPoints(nullptr);
}

}  // namespace ddrender_test
