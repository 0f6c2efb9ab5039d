// Statistics of a run vector's runs 1 .. n as free functions returning
// values, and vecavg, the one place that writes them into the vector's mean
// and spread slots [0] and [n+1].
#pragma once

#include <optional>

#include "results_model.h"

namespace korvane {

// The mean of runs 1 .. n, summed in double; none for a count of 0 (a
// division by zero) or a vector that lacks element [0] or run n.
std::optional<float> RunMean(const RunVector& v, Integer n);

// The sample standard deviation (n - 1) of runs 1 .. n around mean; 0 when
// n < 2; none when the vector lacks a run or the spread is beyond a float.
std::optional<float> RunSpread(const RunVector& v, Integer n, float mean);

// Mean into v[0], spread into v[n+1]; a statistic that cannot be had leaves
// its slot as it was. The spread is taken around the mean as stored.
void vecavg(RunVector& v, Integer n);

}  // namespace korvane
