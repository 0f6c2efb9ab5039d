/* The host's own run-to-run spread, for comparison with the engine's: one
 * thread runs the engine's integer loop natively (the same operations per
 * pass) in 10 ms intervals for 0.5 s a run, like LowMips, keeping the upper
 * quartile of the intervals; N runs (argument, default 5), each 0.3 s apart.
 * Prints the runs' rates and one row: mean, sample standard deviation and
 * relative spread in million operations per second. */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

static int Descending(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return x < y ? 1 : x > y ? -1 : 0;
}

/* 32 operations per pass, as the engine's integer kernel. */
static uint64_t Passes(uint64_t passes, uint64_t seed) {
  uint64_t a = seed | 1, b = seed ^ 0x9e3779b97f4a7c15ull, c = seed + 7, d = ~seed;
  for (uint64_t i = 0; i < passes; ++i) {
    for (int r = 0; r < 4; ++r) {
      a += b;
      b ^= a >> 7;
      c = c * 5 + d;
      d -= c << 3;
      a = (a << 13) | (a >> 51);
      __asm__ volatile("" : "+r"(a), "+r"(b), "+r"(c), "+r"(d));
    }
  }
  return a ^ b ^ c ^ d;
}

int main(int argc, char** argv) {
  const int runs = argc > 1 ? atoi(argv[1]) : 5;
  if (runs < 2 || runs > 100) return 2;
  double rates[100];
  volatile uint64_t sink = 0;
  for (int r = 0; r < runs; ++r) {
    double intervals[200];
    int n = 0;
    const double begin = Now();
    while (n < 200 && Now() - begin < 0.5) {
      const double start = Now();
      uint64_t passes = 0;
      while (Now() - start < 0.010) {
        sink += Passes(10000, (uint64_t)n);
        passes += 10000;
      }
      intervals[n++] = 32.0 * passes / (Now() - start) / 1e6;
    }
    qsort(intervals, n, sizeof intervals[0], Descending);
    rates[r] = intervals[(n - 1) / 4];
    struct timespec pause = {0, 300000000};
    nanosleep(&pause, NULL);
  }
  double mean = 0, squares = 0;
  printf("  %-20s", "native (host)");
  for (int r = 0; r < runs; ++r) {
    printf(" %.1f", rates[r]);
    mean += rates[r] / runs;
  }
  for (int r = 0; r < runs; ++r) squares += (rates[r] - mean) * (rates[r] - mean);
  const double sd = sqrt(squares / (runs - 1));
  printf("\n%-22s %-9s %3d %12.1f %10.1f %8.2f\n", "native 1-thread loop", "MIPS", runs, mean, sd,
         mean != 0 ? sd / mean * 100 : 0.0);
  return 0;
}
