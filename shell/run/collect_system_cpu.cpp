// DoSystem and DoCPU: the system facts and the processor figures, read
// statement by statement from sysInfo, cpuTest and appSimTest.
#include <string>

#include "collectors.h"
#include "figure_gauge.h"
#include "guarded_call.h"
#include "platform/version.h"

namespace korvane {

namespace {

// The engine's 32-bit yes/no answers: any non-zero value means yes.
void ReadFlag(const Microsoft::WRL::ComPtr<ICpuTest>& cpu,
              HRESULT (STDMETHODCALLTYPE ICpuTest::*method)(long*), Flag& target) {
  long value = 0;
  if (Read(cpu, method, value)) target = value != 0 ? kTrue : kFalse;
}

void PauseBetweenTests(const ResultsModel& model) {
  // A pause that fails does not stop the next measurement.
  Call(model.sysInfo, &ISystemInfo::Pause, 100L);
}

}  // namespace

void DoSystem(ResultsModel& model) {
  const auto& sys = model.sysInfo;
  Read(sys, &ISystemInfo::get_BiosInfo, model.BIOS);
  Read(sys, &ISystemInfo::get_BusInfo, model.BUS);

  // Both reads must succeed before OSVER changes; the version is not asked
  // for once the name failed.
  Text osName, osVersion;
  if (Read(sys, &ISystemInfo::get_OSName, osName) &&
      Read(sys, &ISystemInfo::get_OSVersion, osVersion)) {
    model.OSVER = osName + L" " + osVersion;
  }

  model.navapp = L"KV Version " + VersionText();

  Read(sys, &ISystemInfo::get_ApmInfo, model.APM);
  Read(sys, &ISystemInfo::get_HogApps, model.BadApps);
  Read(sys, &ISystemInfo::get_RunningApps, model.OtherApps);
}

void DoCPU(ResultsModel& model, Integer run) {
  const auto& cpu = model.cpuTest;
  Read(cpu, &ICpuTest::get_CpuName, model.IDCPU);
  Read(cpu, &ICpuTest::get_CpuCount, model.NumberOfCpus);
  Read(cpu, &ICpuTest::get_ClockMHz, model.ClockSpeed);
  Read(cpu, &ICpuTest::get_CpuIdText, model.CPUID);

  ReadFlag(cpu, &ICpuTest::get_HasMMX, model.bHaveMMX);
  ReadFlag(cpu, &ICpuTest::get_Has3DNow, model.bHave3DNow);
  ReadFlag(cpu, &ICpuTest::get_HasKNI, model.bHaveKNI);
  ReadFlag(cpu, &ICpuTest::get_HasPSN, model.bHavePSNUM);

  // Without a readable serial number an earlier run's number must not stay.
  if (model.bHavePSNUM != kFalse) {
    Read(cpu, &ICpuTest::get_SerialNumber, model.PSN);
  } else {
    model.PSN.clear();
  }

  Read(cpu, &ICpuTest::get_CpuLoad, model.cpuload);

  // The thread count is whatever NumberOfCpus holds, even after a failed read.
  GaugedRun(model, cpu, &ICpuTest::IntegerTest, &ResultsModel::dhrys, run,
            static_cast<long>(model.NumberOfCpus));
  PauseBetweenTests(model);
  GaugedRun(model, cpu, &ICpuTest::FloatTest, &ResultsModel::whets, run,
            static_cast<long>(model.NumberOfCpus));

  Read(cpu, &ICpuTest::get_LowMips, model.lowmips);

  Read(cpu, &ICpuTest::get_NDetails, model.cpu.count);
  ReadDetails(cpu, &ICpuTest::get_Detail, &ICpuTest::get_Description, model.cpu);

  const auto& app = model.appSimTest;
  PauseBetweenTests(model);
  GaugedRun(model, app, &IAppSimTest::FloatAppTest, &ResultsModel::ifpu, run);
  PauseBetweenTests(model);
  GaugedRun(model, app, &IAppSimTest::IntegerAppTest, &ResultsModel::icpu, run);
  PauseBetweenTests(model);
  GaugedRun(model, app, &IAppSimTest::MmxAppTest, &ResultsModel::immx, run);

  Read(app, &IAppSimTest::get_NDetails, model.icpuDetail.count);
  ReadDetails(app, &IAppSimTest::get_Detail, &IAppSimTest::get_Description, model.icpuDetail);
}

}  // namespace korvane
