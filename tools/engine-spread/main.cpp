// Calls the registered KV98 engine's CPU and memory measurements through COM
// several times, in the order and with the arguments the main program's
// collectors use (CpuCount threads, a 100 ms Pause between the CPU tests), and
// prints each figure's mean, sample standard deviation, relative spread and
// time per call. With --all the other measuring calls of a full Go (system
// load samples, 2D video, disk) run too, so the total shows a whole run's
// measuring time; they are timed but their figures are not the point. With
// --step it prints "#run r done" after each run and waits for a line on
// standard input before the next, so another program's runs can take turns
// with it (tools/engine-spread.sh runs the native twin there).
//   engine-spread.exe [runs] [--all] [--step]      (runs default 5)
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <wrl/client.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "kv98_engine.h"
#include "spread_stats.h"

using Microsoft::WRL::ComPtr;

namespace {

double Now() {
  static const double frequency = [] {
    LARGE_INTEGER f{};
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER c{};
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) / frequency;
}

void Report(HRESULT hr, const char* what) {
  std::fprintf(stderr, "engine-spread: %s failed: 0x%08lx\n", what, static_cast<unsigned long>(hr));
}

// One call of the engine: answers the figure it read (or 0 for a call that
// only measures or waits).
struct Step {
  std::string name;
  std::string unit;
  bool figure;  // false: timed, but no figure to spread (pauses, side calls)
  std::function<HRESULT(double*)> call;
};

struct Samples {
  std::vector<double> values, seconds;
};

template <class I>
ComPtr<I> Create(REFCLSID clsid, const char* what) {
  ComPtr<I> object;
  const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(I), &object);
  if (FAILED(hr)) Report(hr, what);
  return object;
}

// The engine's cap on measurement length, which tests set; a spread taken
// under it is not the full measurement.
DWORD QuickMs() {
  DWORD value = 0, size = sizeof(value);
  const LSTATUS rc = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Korvane\\Engine", L"QuickMs",
                                  RRF_RT_REG_DWORD, nullptr, &value, &size);
  return rc == ERROR_SUCCESS ? value : 0;
}

// The value is taken by reference: it is read after the call that fills it.
template <class T>
HRESULT Float(HRESULT hr, const T& value, double* out) {
  *out = static_cast<double>(value);
  return hr;
}

struct Engine {
  ComPtr<ISystemInfo> sys;
  ComPtr<ICpuTest> cpu;
  ComPtr<IAppSimTest> app;
  ComPtr<IMemoryTest> mem;
  ComPtr<IVideoTest> video;
  ComPtr<IDiskTest> disk;
  long threads = 1;
};

std::vector<Step> CpuAndMemorySteps(Engine& e) {
  const std::string t = "(" + std::to_string(e.threads) + ")";
  auto pause = [&e](double* out) {
    *out = 0;
    return e.sys->Pause(100);
  };
  std::vector<Step> steps = {
      {"IntegerTest" + t, "MIPS", true,
       [&e](double* out) {
         float v = 0;
         return Float(e.cpu->IntegerTest(e.threads, &v), v, out);
       }},
      {"Pause(100)", "", false, pause},
      {"FloatTest" + t, "MFLOPS", true,
       [&e](double* out) {
         float v = 0;
         return Float(e.cpu->FloatTest(e.threads, &v), v, out);
       }},
      {"LowMips", "MIPS", true,
       [&e](double* out) {
         short v = 0;
         return Float(e.cpu->get_LowMips(&v), v, out);
       }},
      {"Pause(100)", "", false, pause},
      {"FloatAppTest", "score", true,
       [&e](double* out) {
         float v = 0;
         return Float(e.app->FloatAppTest(&v), v, out);
       }},
      {"Pause(100)", "", false, pause},
      {"IntegerAppTest", "score", true,
       [&e](double* out) {
         float v = 0;
         return Float(e.app->IntegerAppTest(&v), v, out);
       }},
      {"Pause(100)", "", false, pause},
      {"MmxAppTest", "score", true,
       [&e](double* out) {
         float v = 0;
         return Float(e.app->MmxAppTest(&v), v, out);
       }},
      {"AccessTest", "MB/s", true,
       [&e](double* out) {
         float v = 0;
         return Float(e.mem->AccessTest(&v), v, out);
       }},
      {"ReadSpeed", "MB/s", true,
       [&e](double* out) {
         float v = 0;
         return Float(e.mem->get_ReadSpeed(&v), v, out);
       }},
      {"WriteSpeed", "MB/s", true,
       [&e](double* out) {
         float v = 0;
         return Float(e.mem->get_WriteSpeed(&v), v, out);
       }},
      {"CopySpeed", "MB/s", true,
       [&e](double* out) {
         float v = 0;
         return Float(e.mem->get_CopySpeed(&v), v, out);
       }},
  };
  return steps;
}

// The rest of a full Go's measuring calls: system samples, 2D video, disk.
std::vector<Step> OtherSteps(Engine& e, BSTR drive) {
  return {
      {"HogApps", "", false,
       [&e](double* out) {
         BSTR text = nullptr;
         const HRESULT hr = e.sys->get_HogApps(&text);
         SysFreeString(text);
         *out = 0;
         return hr;
       }},
      {"CpuLoad", "%", false,
       [&e](double* out) {
         short v = 0;
         return Float(e.cpu->get_CpuLoad(&v), v, out);
       }},
      {"Draw2DTest", "MPixels/s", true,
       [&e](double* out) {
         float v = 0;
         return Float(e.video->Draw2DTest(&v), v, out);
       }},
      {"RunTest cached x2", "MB/s", true,
       [&e, drive](double* out) {
         float v = 0;
         HRESULT hr = e.disk->put_TestDrive(drive);
         if (SUCCEEDED(hr)) hr = e.disk->put_Cached(VARIANT_TRUE);
         if (SUCCEEDED(hr)) hr = e.disk->put_Blocks(128);
         if (SUCCEEDED(hr)) hr = e.disk->RunTest(&v);
         if (SUCCEEDED(hr)) hr = e.disk->RunTest(&v);
         return Float(hr, v, out);
       }},
      {"RunTest uncached", "MB/s", true,
       [&e, drive](double* out) {
         float v = 0;
         HRESULT hr = e.disk->put_TestDrive(drive);
         if (SUCCEEDED(hr)) hr = e.disk->put_Blocks(2048);
         if (SUCCEEDED(hr)) hr = e.disk->put_Cached(VARIANT_FALSE);
         if (SUCCEEDED(hr)) hr = e.disk->RunTest(&v);
         return Float(hr, v, out);
       }},
  };
}

int Run(int runs, bool all, bool step) {
  Engine e;
  e.sys = Create<ISystemInfo>(CLSID_SystemInfo, "creating SystemInfo");
  e.cpu = Create<ICpuTest>(CLSID_CpuTest, "creating CpuTest");
  e.app = Create<IAppSimTest>(CLSID_AppSimTest, "creating AppSimTest");
  e.mem = Create<IMemoryTest>(CLSID_MemoryTest, "creating MemoryTest");
  if (!e.sys || !e.cpu || !e.app || !e.mem) return 1;
  if (all) {
    e.video = Create<IVideoTest>(CLSID_VideoTest, "creating VideoTest");
    e.disk = Create<IDiskTest>(CLSID_DiskTest, "creating DiskTest");
    if (!e.video || !e.disk) return 1;
  }
  short count = 0;
  const HRESULT hr = e.cpu->get_CpuCount(&count);
  if (FAILED(hr)) {
    Report(hr, "CpuCount");
    return 1;
  }
  e.threads = count;
  if (const DWORD quick = QuickMs()) {
    std::printf("note: QuickMs = %lu is set; measurements are shortened\n",
                static_cast<unsigned long>(quick));
  }

  BSTR drive = SysAllocString(L"C:\\");
  if (!drive) return 1;
  std::vector<Step> steps = CpuAndMemorySteps(e);
  if (all) {
    for (Step& s : OtherSteps(e, drive)) steps.push_back(std::move(s));
  }
  std::vector<Samples> samples(steps.size());
  std::vector<double> roundSeconds;
  int rc = 0;
  for (int r = 0; r < runs && rc == 0; ++r) {
    std::fprintf(stderr, "run %d of %d\n", r + 1, runs);
    double round = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
      double value = 0;
      const double start = Now();
      const HRESULT stepHr = steps[i].call(&value);
      const double seconds = Now() - start;
      if (FAILED(stepHr)) {
        Report(stepHr, steps[i].name.c_str());
        rc = 1;
        break;
      }
      samples[i].values.push_back(value);
      samples[i].seconds.push_back(seconds);
      round += seconds;
    }
    roundSeconds.push_back(round);
    if (step && rc == 0) {
      std::printf("#run %d done\n", r + 1);
      std::fflush(stdout);
      char line[64];
      if (!std::fgets(line, sizeof line, stdin)) step = false;
    }
  }
  SysFreeString(drive);
  if (rc != 0) return rc;

  std::printf("%-22s %-9s %3s %12s %10s %8s %9s\n", "figure", "unit", "n", "mean", "stddev",
              "spread%", "s/call");
  double measuring = 0, waiting = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    const korvane::spread::Spread time = korvane::spread::SpreadOf(samples[i].seconds);
    if (steps[i].name.rfind("Pause", 0) == 0) {
      waiting += time.mean * samples[i].seconds.size();
      continue;
    }
    measuring += time.mean * samples[i].seconds.size();
    if (!steps[i].figure) {
      std::printf("%-22s %-9s %3zu %12s %10s %8s %9.3f\n", steps[i].name.c_str(),
                  steps[i].unit.c_str(), samples[i].values.size(), "-", "-", "-", time.mean);
      continue;
    }
    const korvane::spread::Spread s = korvane::spread::SpreadOf(samples[i].values);
    std::printf("%-22s %-9s %3zu %12.1f %10.1f %8.2f %9.3f\n", steps[i].name.c_str(),
                steps[i].unit.c_str(), samples[i].values.size(), s.mean, s.stddev,
                s.relativePercent, time.mean);
  }
  std::printf("values by run:\n");
  for (size_t i = 0; i < steps.size(); ++i) {
    if (!steps[i].figure) continue;
    std::printf("  %-20s", steps[i].name.c_str());
    for (double v : samples[i].values) std::printf(" %.1f", v);
    std::printf("\n");
  }
  const korvane::spread::Spread perRound = korvane::spread::SpreadOf(roundSeconds);
  std::printf("measuring time: %.1f s in %d runs (%.1f s a run), pauses %.1f s\n", measuring, runs,
              measuring / runs, waiting);
  std::printf("wall time of a run including pauses: %.1f s\n", perRound.mean);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int runs = 5;
  bool all = false, step = false;
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg == L"--all") {
      all = true;
    } else if (arg == L"--step") {
      step = true;
    } else if (const int n = _wtoi(argv[i]); n >= 2) {
      runs = n;
    } else {
      std::fprintf(stderr, "usage: engine-spread.exe [runs >= 2] [--all] [--step]\n");
      return 2;
    }
  }
  const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(hr)) {
    Report(hr, "CoInitializeEx");
    return 1;
  }
  const int rc = Run(runs, all, step);
  CoUninitialize();
  return rc;
}
