// The Direct3D module's shared test state.
#include "dd_module_state.h"

namespace korvandd {

KorvanDDState& DDState() {
  static KorvanDDState state;
  return state;
}

void ResetDDState() { DDState() = KorvanDDState{}; }

}  // namespace korvandd
