// The application simulations' workloads: integer (move-to-front coding,
// run-length counting and a sort), floating point (a 5x5 image blur) and packed
// integer (an SSE2 alpha blend of two 32-bit images).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kv98::measure {

// Reference times of one workload run, in milliseconds: a score of 100 means
// this speed. They are fixed so scores compare across machines and runs.
constexpr double kFloatReferenceMs = 20.0;
constexpr double kIntegerReferenceMs = 40.0;
constexpr double kSimdReferenceMs = 5.0;

// Move-to-front coding of bytes; Decode inverts Encode.
void MoveToFrontEncode(const uint8_t* in, size_t n, uint8_t* out);
void MoveToFrontDecode(const uint8_t* in, size_t n, uint8_t* out);
// Number of runs of equal bytes.
size_t CountRuns(const uint8_t* data, size_t n);

// 5x5 box blur; edges clamp to the nearest pixel.
void Blur5x5(const float* in, float* out, int width, int height);

// out = (a * alpha + b * (255 - alpha)) / 255 per 8-bit channel, rounded.
void BlendScalar(const uint32_t* a, const uint32_t* b, uint32_t* out, size_t n, uint8_t alpha);
void BlendSse2(const uint32_t* a, const uint32_t* b, uint32_t* out, size_t n, uint8_t alpha);

// Inputs made once, outputs reused, for repeated timed runs.
class AppWorkloads {
 public:
  AppWorkloads();
  // Each runs its workload once and answers a value that depends on the result.
  uint64_t RunInteger();
  double RunFloat();
  uint64_t RunSimd();

  static constexpr size_t kTextBytes = 256 * 1024;
  static constexpr size_t kSortCount = 64 * 1024;
  static constexpr int kImageSide = 256;
  static constexpr int kBlendSide = 512;

 private:
  std::vector<uint8_t> text_, coded_;
  std::vector<uint32_t> keys_, sorted_;
  std::vector<float> image_, blurred_;
  std::vector<uint32_t> blendA_, blendB_, blendOut_;
};

}  // namespace kv98::measure
