// The shared test module state and its reset.
#include "test_module_state.h"

namespace testcommon {

TestModuleState& TestState() {
  static TestModuleState state;
  return state;
}

void ResetTestState() {
  TestModuleState& s = TestState();
  if (s.testWindow) DestroyTestWindow();
  s = TestModuleState{};
}

}  // namespace testcommon
