// The device score test's module state.
#include "score_state.h"

namespace korvandd {

ScoreState& Score() {
  static ScoreState state;
  return state;
}

void ResetScoreState() {
  ScoreState& s = Score();
  if (s.run.framework) DestroyFramework(*s.run.framework);
  s = ScoreState{};
}

}  // namespace korvandd
