// The main window's results: engine object references, library presence flags
// and every value, fact and detail list of the last Go. Written by the
// collectors, sized and averaged by the run driver, read by both reports.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kv98.h"
#include "platform/busy_counters.h"

namespace korvane {

using Integer = int16_t;  // the model's 16-bit signed integer
using Long = int32_t;
using Flag = int16_t;  // -1 true, 0 false
using Text = std::wstring;

constexpr Flag kTrue = -1;
constexpr Flag kFalse = 0;

// Indexed 0 .. R+1: [1..R] the runs, [0] the mean and [R+1] the spread.
using RunVector = std::vector<float>;

// A component's details: count N, then N values and N texts (0 .. N-1).
struct DetailList {
  Integer count = 0;
  std::vector<float> values;
  std::vector<Text> texts;
};

struct ResultsModel;
// A figure by its run vector: &ResultsModel::dhrys.
using FigureField = RunVector ResultsModel::*;

// Processors other programs kept busy while one figure was measured, per
// repeat: loads[r] for run r, NaN where that run has no reading.
struct FigureLoad {
  FigureField field;
  std::vector<double> loads;
};

struct ResultsModel {
  // Engine objects, created by Form_Load and held for the window's life.
  Microsoft::WRL::ComPtr<ISystemInfo> sysInfo;
  Microsoft::WRL::ComPtr<ICpuTest> cpuTest;
  Microsoft::WRL::ComPtr<IVideoTest> videoTest;
  Microsoft::WRL::ComPtr<IMemoryTest> memTest;
  Microsoft::WRL::ComPtr<IDiskTest> diskTest;
  Microsoft::WRL::ComPtr<IAppSimTest> appSimTest;

  // Presence flags, set once by Form_Load.
  Flag bOpenGL = kFalse;
  Flag bDirectDraw = kFalse;
  Flag bDirect3D = kFalse;

  // System facts (run 1 only).
  Text BIOS, BUS, OSVER, navapp, APM, BadApps, OtherApps;

  // CPU area.
  RunVector dhrys, whets, icpu, ifpu, immx;
  Text IDCPU, CPUID;
  Integer ClockSpeed = 0, NumberOfCpus = 0, cpuload = 0, lowmips = 0;
  Flag bHaveMMX = kFalse, bHave3DNow = kFalse, bHaveKNI = kFalse, bHavePSNUM = kFalse;
  Text PSN;
  DetailList cpu;         // nCpuDetails, cpuDetails, cpuDescriptions
  DetailList icpuDetail;  // nIcpuDetails, icpuDetails, icpuDescriptions

  // Video area.
  RunVector vidMPS;
  Integer vidbpp = 0, vidw = 0, vidh = 0;
  Text VideoBoard, AccOpt;
  DetailList vid;  // nVidDetails, vidDetails, vidDescription

  // OpenGL area.
  RunVector GLMPS;
  DetailList gl;  // nGLDetails, GLDetails, glDescriptions

  // Direct3D area.
  RunVector DDMPS;
  Integer DXVersion = 0;
  DetailList dd;  // nDDDetails, DDDetails, ddDescriptions
  RunVector ADDNullScore, ADDPrimaryScore, ADDSecondaryScore;
  Flag bHasSecondary = kFalse;
  DetailList dd1;  // nDD1Details, DD1Details, DD1Description

  // Memory area.
  RunVector MemAccessSpeed, MemReadSpeed, MemWriteSpeed, MemCopySpeed;
  Integer InstalledRAM = 0, FreeRAM = 0, MemoryUsed = 0;
  Text PageFileDriver;
  Integer TotalPageFile = 0, FreePageFile = 0;
  DetailList mem;  // nMemDetails, MemDetails, MemDescription

  // Disk area: one description list shared by the two measurements.
  RunVector cachedSpeed, uncachedSpeed;
  double cachedTime = 0, uncachedTime = 0;
  Long cachedBytes = 0, uncachedBytes = 0;
  Integer NBlocksCached = 0, NBlocksUncached = 0;
  Integer nDiskDetails = 0;
  std::vector<Text> DiskDescriptions;
  std::vector<float> cachedDetails, uncachedDetails;

  // The busy-machine gauge: the counters it reads (borrowed; none: nothing is
  // gauged) and its readings of the current Go, cleared when a Go starts.
  IBusyCounters* busyCounters = nullptr;
  std::vector<FigureLoad> otherLoad;
};

}  // namespace korvane
