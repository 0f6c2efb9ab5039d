// Fakes for the report tests: a window view with settable boxes, a disk
// object answering the drive facts, an in-memory results file, the filled
// model the golden files were written for, and golden file loading.
#pragma once

#include <windows.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fakes/fake_dispatch.h"
#include "platform/results_file.h"
#include "model/results_model.h"
#include "run/view.h"

namespace korvane::report_fakes {

class FakeReportView final : public IFormView {
 public:
  // All boxes 1 .. 7 (and 0) checked, or all unchecked.
  explicit FakeReportView(bool allChecked = true);
  // Only the listed boxes checked.
  static FakeReportView Only(std::initializer_list<int> boxes);

  CheckState Check(int index) const override { return boxes_.at(static_cast<size_t>(index)); }
  void SetCheck(int index, CheckState state) override {
    boxes_.at(static_cast<size_t>(index)) = state;
  }
  bool CheckEnabled(int) const override { return true; }
  void EnableCheck(int, bool) override {}
  long SpinnerValue() const override { return 3; }
  void SetStatus(const std::wstring&) override {}
  void SetReport(const std::wstring&) override {}
  void SetBusy(bool) override {}
  void SetGoEnabled(bool) override {}
  int ShowMessage(const std::wstring&, const std::wstring&, unsigned) override { return IDOK; }
  bool Yield() override { return true; }

 private:
  std::array<CheckState, 8> boxes_;
};

// The engine's disk object as far as the reports read it. Every property
// answers the value set here unless its name ("LastScanDate", ...) is in
// `failing`, when it answers E_FAIL and leaves the out-parameter alone.
class FakeDiskTest final : public fakes::FakeDispatch<IDiskTest> {
 public:
  std::wstring currentDrive = L"C:", driveType = L"Fixed", compatFlags = L"None";
  float cacheMin = 0.5f, cacheMax = 16, cacheNow = 8.5f;
  short totalSpace = 2047, freeSpace = 1024, clusterSize = 4096;
  short recycleBinMaxPct = 10, recycleBinCurrentSize = 0;
  DATE lastScanDate = 36234.0;  // 3/15/1999, midnight
  DATE lastOptDate = 36234.5;   // 3/15/1999 12:00:00 PM
  std::set<std::wstring> failing;

  static Microsoft::WRL::ComPtr<FakeDiskTest> Make();

  // IDiskTest
  HRESULT STDMETHODCALLTYPE get_DriveType(BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_CurrentDrive(BSTR* value) override;
  HRESULT STDMETHODCALLTYPE put_TestDrive(BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved10() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Cached(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved12() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Blocks(short) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RunTest(float*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_NDetails(short*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Description(short, BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Detail(short, float*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ElapsedTime(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_BytesMoved(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CacheMin(float* value) override;
  HRESULT STDMETHODCALLTYPE get_CacheMax(float* value) override;
  HRESULT STDMETHODCALLTYPE get_CacheNow(float* value) override;
  HRESULT STDMETHODCALLTYPE Reserved23() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CompatFlags(BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_RecycleBinMaxPct(short* value) override;
  HRESULT STDMETHODCALLTYPE get_RecycleBinCurrentSize(short* value) override;
  HRESULT STDMETHODCALLTYPE get_LastScanDate(DATE* value) override;
  HRESULT STDMETHODCALLTYPE get_LastOptDate(DATE* value) override;
  HRESULT STDMETHODCALLTYPE get_FreeSpace(short* value) override;
  HRESULT STDMETHODCALLTYPE get_TotalSpace(short* value) override;
  HRESULT STDMETHODCALLTYPE get_ClusterSize(short* value) override;

 private:
  FakeDiskTest() = default;
  template <typename T>
  HRESULT Answer(const wchar_t* name, const T& source, T* out);
  HRESULT AnswerText(const wchar_t* name, const std::wstring& source, BSTR* out);
};

// Records what is written; Open fails for the paths in `refused`.
class MemoryResultsFile final : public IResultsFile {
 public:
  bool Open(const std::wstring& path) override;
  bool Write(const std::string& bytes) override;
  bool Close() override {
    open_ = false;
    ++closes;
    return true;
  }
  bool Replace(const std::wstring&, const std::wstring&) override { return true; }
  void Remove(const std::wstring&) override {}

  std::set<std::wstring> refused;
  std::vector<std::wstring> opened;  // every path Open was called with
  std::string bytes;
  int closes = 0;
  int failWriteNumber = -1;  // this write (0-based) fails when >= 0
  int writes = 0;

 private:
  bool open_ = false;
};

// The filled model of the golden files, R = 3, with every area measured and a
// disk object installed. Texts with & < > " test the page's escaping.
ResultsModel FilledModel();
constexpr int kFilledRepeats = 3;
// The clock of the golden page: 12/18/2026 10:30:00 AM.
constexpr DATE kGoldenNow = 46374.4375;

// The bytes of tests/shell/golden/<name>, copied next to the test program.
std::string ReadGolden(const std::wstring& name);
// The wide text as UTF-8 bytes (how the report's golden file is stored).
std::string Utf8(const std::wstring& text);
// Splits at CR LF; a trailing part without CR LF is a last line of its own.
std::vector<std::string> CrLfLines(const std::string& bytes);

}  // namespace korvane::report_fakes
