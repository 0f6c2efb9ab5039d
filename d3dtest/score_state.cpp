// The device score test's module state.
#include "score_state.h"

namespace korvandd {

ScoreState& Score() {
  static ScoreState state;
  return state;
}

void ResetScoreState() {
  ScoreState& s = Score();
  if (s.framework) DestroyFramework(*s.framework);
  s = ScoreState{};
}

}  // namespace korvandd
