// "Korvane History.html": each headline figure over this machine's Gos as a
// line chart, a table of every Go, and the last Go against the previous one
// and against the best, in percent.
#pragma once

#include <string>

#include "history.h"
#include "platform/lost_records.h"

namespace korvane {

constexpr wchar_t kHistoryPageName[] = L"Korvane History.html";

// The page (UTF-8); lost: the Gos whose record could not be kept.
std::string HistoryPage(const HistoryRead& history, const std::vector<LostRecord>& lost = {});

// Change of `value` against `base` in percent, "+3.2%", "-10.0%", or "-"
// when base is 0.
std::string PercentText(double value, double base);

// Where the page goes: beside the results page (the desktop), else c:\.
std::wstring HistoryPagePath();

}  // namespace korvane
