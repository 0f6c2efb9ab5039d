// SystemInfo: operating system, file probes, BIOS/bus/power descriptions, busy
// and windowed programs, and a message-dispatching pause.
#include <string>
#include <vector>

#include "bstr_result.h"
#include "classes.h"
#include "com_guard.h"
#include "dispatch_object.h"
#include "engine_settings.h"
#include "file_probe.h"
#include "kv98_engine.h"
#include "message_pause.h"
#include "os_version.h"
#include "process_sampler.h"
#include "system_descriptions.h"

namespace kv98 {
namespace {

// A program using a quarter of one processor while the machine should be idle
// disturbs the measurements.
constexpr double kHogPercent = 25.0;
// Sampling time in milliseconds, passed through MeasureMs before it is used.
constexpr DWORD kHogWindowMs = 250;

// Two pairs of calls share state here. ProbeScope sets where put_ProbeFile looks, and the probe's
// result is kept for get_ProbeResult, so a caller sets the scope, then the file, then reads the
// result. get_HogApps stores the busy programs it measured, and get_RunningApps leaves those out
// of its own list. Calls that build strings or vectors run inside ComGuard.
class SystemInfo final : public DispatchObject<ISystemInfo> {
 public:
  HRESULT STDMETHODCALLTYPE get_OSName(BSTR* pVal) override {
    return ComGuard([&] { return ReturnBstr(OsNameText(), pVal); });
  }
  HRESULT STDMETHODCALLTYPE get_OSVersion(BSTR* pVal) override {
    return ComGuard([&] { return ReturnBstr(OsVersionText(), pVal); });
  }
  HRESULT STDMETHODCALLTYPE Reserved9() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved10() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved11() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved12() override { return E_NOTIMPL; }

  // Looks the file up in the current scope; ProbeResult answers what was found.
  HRESULT STDMETHODCALLTYPE put_ProbeFile(BSTR name) override {
    return ComGuard([&] {
      // A null BSTR counts as an empty string, and SysStringLen takes the length from the BSTR
      // itself, so embedded nulls do not cut the name short.
      const std::wstring file = name ? std::wstring(name, SysStringLen(name)) : std::wstring();
      probeResult_ = ProbeFileInScope(scope_, folder_, file);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE Reserved14() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ProbeScope(long scope, BSTR folder) override {
    // Checked before anything is stored, so an unknown scope leaves the earlier scope and folder
    // in force.
    if (!IsKnownScope(scope)) return E_INVALIDARG;
    return ComGuard([&] {
      // Changing the scope does not probe again: probeResult_ still belongs to the last file
      // probed until put_ProbeFile is called.
      scope_ = scope;
      folder_ = folder ? std::wstring(folder, SysStringLen(folder)) : std::wstring();
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE Reserved16() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved17() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved18() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved19() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ProbeResult(long* pVal) override {
    if (!pVal) return E_POINTER;
    *pVal = probeResult_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Reserved21() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_BiosInfo(BSTR* pVal) override {
    return ComGuard([&] { return ReturnBstr(BiosText(), pVal); });
  }
  HRESULT STDMETHODCALLTYPE get_BusInfo(BSTR* pVal) override {
    return ComGuard([&] { return ReturnBstr(BusText(), pVal); });
  }
  HRESULT STDMETHODCALLTYPE get_ApmInfo(BSTR* pVal) override {
    return ComGuard([&] { return ReturnBstr(ApmText(), pVal); });
  }
  HRESULT STDMETHODCALLTYPE get_HogApps(BSTR* pVal) override {
    return ComGuard([&] {
      // Measures anew on every read, which also replaces the list that get_RunningApps excludes.
      SampleHogs();
      return ReturnBstr(HogAppsText(hogs_), pVal);
    });
  }
  // The programs with windows other than those HogApps last named (sampled now
  // when HogApps has not been asked).
  HRESULT STDMETHODCALLTYPE get_RunningApps(BSTR* pVal) override {
    return ComGuard([&] {
      // Tests the flag and not whether the list is empty, because a sample that found no busy
      // program is still a valid sample.
      if (!hogsSampled_) SampleHogs();
      std::vector<DWORD> excluded;
      for (const HogApp& h : hogs_) excluded.push_back(h.pid);
      return ReturnBstr(RunningAppsText(excluded), pVal);
    });
  }
  HRESULT STDMETHODCALLTYPE Reserved27() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved28() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved29() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved30() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved31() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Pause(long milliseconds) override {
    // Zero is accepted. A negative value must stop here, since the cast below would turn -1 into
    // 4294967295 ms.
    if (milliseconds < 0) return E_INVALIDARG;
    PauseDispatching(static_cast<DWORD>(milliseconds));
    return S_OK;
  }

 private:
  // The flag is set only once the measurement has returned; if that throws, the earlier list and
  // flag stay as they were.
  void SampleHogs() {
    hogs_ = MeasureHogs(MeasureMs(kHogWindowMs), kHogPercent);
    hogsSampled_ = true;
  }

  long scope_ = kScopeSystem;
  std::wstring folder_;
  // Reads as 0 until the first file has been probed.
  long probeResult_ = 0;
  std::vector<HogApp> hogs_;
  bool hogsSampled_ = false;
};

}  // namespace

HRESULT CreateSystemInfo(REFIID riid, void** ppv) {
  return CreateEngineObject<SystemInfo>(riid, ppv);
}

}  // namespace kv98
