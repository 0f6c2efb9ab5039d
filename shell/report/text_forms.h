// Text forms of numbers, dates and flags for the report and the results page,
// and display rounding. Numbers and dates follow the user's regional
// settings through the platform's own conversions; USBool never does.
#pragma once

#include <windows.h>

#include <optional>

#include "model/results_model.h"

namespace korvane {

Text IntegerText(long value);
Text SingleText(float value);
Text DoubleText(double value);
Text R2Text(float value);
// Short date, a blank and the long time; no time part at midnight. None when
// the value lies outside the platform's date range.
std::optional<Text> DateText(DATE value);
Text LocaleFlagText(Flag value);
Text USBool(Flag value);
Text HexText(Long value);

float R2(float value);

}  // namespace korvane
