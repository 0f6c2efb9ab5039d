// Pieces of the rendering-rate test that tests look at one by one.
#pragma once

#include <cstdint>
#include <memory>

#include "rate_context.h"

namespace korvandd {

inline constexpr char kRateWindowTitle[] = "Korvane Direct3D Test";

// The render context of the pass in progress (currentRateObject holds it).
struct RateRun {
  std::unique_ptr<RateContext> context;
};

// Frames of the timed pass for a basic processor class.
int32_t FrameCountForClass(int processorClass);

// MPixels/s of a pass of frameCount frames of clientPixels each; 0 when the
// duration gives no finite positive rate or the pass had nothing to draw with.
float RenderingRate(int32_t clientPixels, int32_t frameCount, double seconds, bool rendered);

// The callbacks handed to TimeCall: one frame, and frameCount frames.
void WarmUpRun();
void TimedRun();

}  // namespace korvandd
