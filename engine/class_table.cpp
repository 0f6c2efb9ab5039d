// The table from class id to creation function that feeds the class factory and
// the registration.
#include "class_table.h"

#include "classes.h"
#include "kv98_engine.h"

namespace kv98 {

const EngineClass kEngineClasses[] = {
    {&CLSID_SystemInfo, L"KV98.SystemInfo", L"SystemInfo Class", CreateSystemInfo},
    {&CLSID_CpuTest, L"KV98.CpuTest", L"CpuTest Class", CreateCpuTest},
    {&CLSID_VideoTest, L"KV98.VideoTest", L"VideoTest Class", CreateVideoTest},
    {&CLSID_MemoryTest, L"KV98.MemoryTest", L"MemoryTest Class", CreateMemoryTest},
    {&CLSID_DiskTest, L"KV98.DiskTest", L"DiskTest Class", CreateDiskTest},
    {&CLSID_AppSimTest, L"KV98.AppSimTest", L"AppSimTest Class", CreateAppSimTest},
};
const size_t kEngineClassCount = sizeof(kEngineClasses) / sizeof(kEngineClasses[0]);

const EngineClass* FindEngineClass(REFCLSID clsid) {
  for (const EngineClass& c : kEngineClasses) {
    if (IsEqualCLSID(*c.clsid, clsid)) return &c;
  }
  return nullptr;
}

}  // namespace kv98
