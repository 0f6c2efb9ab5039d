// Prints the KV98 engine's memory and disk figures, one "key value" line each,
// as the main program's collectors get them: MemoryTest.AccessTest, or
// DiskTest cached (128 blocks, run twice) and uncached (2048 blocks).
//   engine-bench.exe memory|disk [drive]      (drive default C:\)
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <wrl/client.h>

#include <cstdio>
#include <string>

#include "kv98_engine.h"

using Microsoft::WRL::ComPtr;

namespace {

// Passes success through and reports failure on stderr, so stdout carries only "key value" lines.
// Callers chain it with ||, which stops at the first failing call.
bool Check(HRESULT hr, const char* what) {
  if (SUCCEEDED(hr)) return true;
  std::fprintf(stderr, "engine-bench: %s failed: 0x%08lx\n", what, static_cast<unsigned long>(hr));
  return false;
}

// Gives one character per UTF-16 unit, with '?' for control and non-ASCII units, so a line break
// in the text cannot split an output line. A null BSTR gives an empty string.
std::string Narrow(BSTR text) {
  std::string s;
  for (UINT i = 0; text && i < SysStringLen(text); ++i) {
    s.push_back(text[i] < 128 && text[i] >= 32 ? static_cast<char>(text[i]) : '?');
  }
  return s;
}

// The detail lines as "prefix.N value # description".
template <class T>
void PrintDetails(T* test, const char* prefix, short count) {
  // An entry that cannot be read is skipped, but the others keep their index: if entry 1 of 3
  // fails, the lines are numbered 0 and 2. If get_Detail fails, get_Description is not called, so
  // there is no text to free.
  for (short i = 0; i < count; ++i) {
    float value = 0;
    BSTR text = nullptr;
    if (FAILED(test->get_Detail(i, &value)) || FAILED(test->get_Description(i, &text))) continue;
    std::printf("%s.%d %.3f # %s\n", prefix, i, value, Narrow(text).c_str());
    SysFreeString(text);
  }
}

int Memory() {
  ComPtr<IMemoryTest> memory;
  if (!Check(
          CoCreateInstance(CLSID_MemoryTest, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&memory)),
          "creating MemoryTest")) {
    return 1;
  }
  float access = 0, read = 0, write = 0, copy = 0;
  if (!Check(memory->AccessTest(&access), "AccessTest")) return 1;
  // All three speeds must be read before anything is printed, so a failure leaves no partial set
  // of figures on stdout.
  if (!Check(memory->get_ReadSpeed(&read), "ReadSpeed") ||
      !Check(memory->get_WriteSpeed(&write), "WriteSpeed") ||
      !Check(memory->get_CopySpeed(&copy), "CopySpeed")) {
    return 1;
  }
  std::printf("memory.access %.1f\nmemory.read %.1f\nmemory.write %.1f\nmemory.copy %.1f\n", access,
              read, write, copy);
  short n = 0;
  // A failure here is reported but the result stays 0, as the main figures are already out.
  if (Check(memory->get_NDetails(&n), "NDetails")) PrintDetails(memory.Get(), "memory.detail", n);
  return 0;
}

// Sets up the shared disk object, runs it and prints the figures under `name`. Every call sets
// drive, cache mode and block count again, so nothing carries over from an earlier call's
// settings.
int DiskRun(IDiskTest* disk, BSTR drive, bool cached, short blocks, int runs, const char* name) {
  if (!Check(disk->put_TestDrive(drive), "TestDrive") ||
      !Check(disk->put_Cached(cached ? VARIANT_TRUE : VARIANT_FALSE), "Cached") ||
      !Check(disk->put_Blocks(blocks), "Blocks")) {
    return 1;
  }
  float rate = 0;
  // Each run overwrites `rate`, so with two runs only the second one's rate is printed. The
  // getters below are likewise read once, after the last run.
  for (int i = 0; i < runs; ++i) {
    if (!Check(disk->RunTest(&rate), "RunTest")) return 1;
  }
  double seconds = 0;
  long bytes = 0;
  short n = 0;
  if (!Check(disk->get_ElapsedTime(&seconds), "ElapsedTime") ||
      !Check(disk->get_BytesMoved(&bytes), "BytesMoved") ||
      !Check(disk->get_NDetails(&n), "NDetails")) {
    return 1;
  }
  std::printf("disk.%s.read %.1f\ndisk.%s.seconds %.4f\ndisk.%s.bytes %ld\n", name, rate, name,
              seconds, name, bytes);
  // Held in a named string because PrintDetails gets a pointer into it; "cached" gives lines
  // starting "disk.cached.detail.0".
  const std::string prefix = std::string("disk.") + name + ".detail";
  PrintDetails(disk, prefix.c_str(), n);
  return 0;
}

// The drive and cache facts, or the failing HRESULT where the system has none.
void PrintFacts(IDiskTest* disk) {
  // Each row pairs an output key with the getter that fills it, so a new text fact needs only a
  // new row. The tables are split by the getters' out-parameter type, because a member pointer
  // must match the signature exactly, calling convention included.
  const struct {
    const char* name;
    HRESULT (STDMETHODCALLTYPE IDiskTest::*get)(BSTR*);
  } texts[] = {{"drive_type", &IDiskTest::get_DriveType},
               {"current_drive", &IDiskTest::get_CurrentDrive},
               {"compat_flags", &IDiskTest::get_CompatFlags}};
  for (const auto& t : texts) {
    BSTR text = nullptr;
    // Not passed through Check: a failing getter is itself a printed result here, and the
    // remaining facts still follow.
    const HRESULT hr = (disk->*t.get)(&text);
    if (SUCCEEDED(hr)) {
      std::printf("disk.facts.%s %s\n", t.name, Narrow(text).c_str());
    } else {
      std::printf("disk.facts.%s error 0x%08lx\n", t.name, static_cast<unsigned long>(hr));
    }
    // Runs on both paths, since SysFreeString accepts null.
    SysFreeString(text);
  }
  const struct {
    const char* name;
    HRESULT (STDMETHODCALLTYPE IDiskTest::*get)(short*);
  } shorts[] = {{"free_space", &IDiskTest::get_FreeSpace},
                {"total_space", &IDiskTest::get_TotalSpace},
                {"cluster_size", &IDiskTest::get_ClusterSize},
                {"recycle_bin_max_pct", &IDiskTest::get_RecycleBinMaxPct},
                {"recycle_bin_size", &IDiskTest::get_RecycleBinCurrentSize}};
  for (const auto& f : shorts) {
    short value = 0;
    const HRESULT hr = (disk->*f.get)(&value);
    if (SUCCEEDED(hr)) {
      std::printf("disk.facts.%s %d\n", f.name, value);
    } else {
      std::printf("disk.facts.%s error 0x%08lx\n", f.name, static_cast<unsigned long>(hr));
    }
  }
  const struct {
    const char* name;
    HRESULT (STDMETHODCALLTYPE IDiskTest::*get)(float*);
  } singles[] = {{"cache_min", &IDiskTest::get_CacheMin},
                 {"cache_max", &IDiskTest::get_CacheMax},
                 {"cache_now", &IDiskTest::get_CacheNow}};
  for (const auto& f : singles) {
    float value = 0;
    const HRESULT hr = (disk->*f.get)(&value);
    if (SUCCEEDED(hr)) {
      std::printf("disk.facts.%s %.1f\n", f.name, value);
    } else {
      std::printf("disk.facts.%s error 0x%08lx\n", f.name, static_cast<unsigned long>(hr));
    }
  }
  // Only whether a date was returned is printed, along with the HRESULT, never the date itself;
  // S_OK gives "date 0x00000000".
  DATE scan = 0, opt = 0;
  const HRESULT scanHr = disk->get_LastScanDate(&scan);
  const HRESULT optHr = disk->get_LastOptDate(&opt);
  std::printf("disk.facts.last_scan %s 0x%08lx\ndisk.facts.last_opt %s 0x%08lx\n",
              SUCCEEDED(scanHr) ? "date" : "error", static_cast<unsigned long>(scanHr),
              SUCCEEDED(optHr) ? "date" : "error", static_cast<unsigned long>(optHr));
}

int Disk(const wchar_t* driveText) {
  ComPtr<IDiskTest> disk;
  if (!Check(CoCreateInstance(CLSID_DiskTest, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&disk)),
             "creating DiskTest")) {
    return 1;
  }
  // The interface takes a BSTR, which carries its length in front of the text, so the plain
  // argument string cannot be passed directly. This function owns it and frees it once after all
  // the steps, whatever their result.
  BSTR drive = SysAllocString(driveText);
  if (!drive) return 1;
  // Both runs and the facts use one object, in this order; the facts are read with the drive
  // already set by DiskRun. The first failure skips what follows and becomes the exit code.
  int rc = DiskRun(disk.Get(), drive, true, 128, 2, "cached");
  if (rc == 0) rc = DiskRun(disk.Get(), drive, false, 2048, 1, "uncached");
  if (rc == 0) PrintFacts(disk.Get());
  SysFreeString(drive);
  return rc;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // A missing argument becomes an empty string, which matches neither mode and so ends in the
  // usage message with exit code 2; failures while measuring give 1.
  const std::wstring what = argc > 1 ? argv[1] : L"";
  const wchar_t* drive = argc > 2 ? argv[2] : L"C:\\";
  if (what != L"memory" && what != L"disk") {
    std::fprintf(stderr, "usage: engine-bench.exe memory|disk [drive]\n");
    return 2;
  }
  if (!Check(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), "CoInitializeEx")) return 1;
  // Memory and Disk hold their COM pointers as locals, so these are released on return, before
  // CoUninitialize. Creating the objects here in wmain would break that order. The drive is
  // ignored in memory mode.
  const int rc = what == L"memory" ? Memory() : Disk(drive);
  CoUninitialize();
  return rc;
}
