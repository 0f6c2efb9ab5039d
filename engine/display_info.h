// Facts of the primary display: depth and size of the screen, the adapter's
// name, and the acceleration level its driver settings publish.
#pragma once

#include <string>

namespace kv98 {

struct ScreenFormat {
  int bitsPerPixel = 0, width = 0, height = 0;
};

// GetDeviceCaps of the screen DC; false when no screen DC can be had.
bool ReadScreenFormat(ScreenFormat* format);

// DeviceString of the primary display device (EnumDisplayDevices), or "".
std::wstring PrimaryBoardName();

// "Full acceleration", "Acceleration level N of 5" or "No acceleration" from the
// primary device's "Acceleration.Level" value; "" when the driver publishes none.
std::wstring AccelerationText();

// The text for one published level (pure, for tests).
std::wstring AccelerationLevelText(unsigned long level);

}  // namespace kv98
