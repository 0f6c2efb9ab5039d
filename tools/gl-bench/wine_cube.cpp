// One AllTests of the cube workload, as kvGL runs it, with its figures as
// key/value lines: the client size the native twin must match, the frame
// count, the timed run's seconds and the rate.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "cube_workload.h"
#include "gl_module_state.h"
#include "test_module_state.h"

int main(int argc, char** argv) {
  // An optional frame count, for a short smoke run.
  if (argc > 1) korvangl::GLState().frameCount = std::atoi(argv[1]);
  float mps = 0.0f;
  if (FAILED(korvangl::RunCubeWorkload(&mps))) return 1;
  const testcommon::TestModuleState& ts = testcommon::TestState();
  std::printf("width %ld\nheight %ld\nframes %d\nseconds %.6f\nmps %.3f\n", ts.clientRect.right,
              ts.clientRect.bottom, korvangl::GLState().frameCount, ts.elapsedSeconds, mps);
  return mps > 0.0f ? 0 : 1;
}
