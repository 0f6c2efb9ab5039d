// One creation function per engine class: each makes a new object and answers
// the interface asked for (the class factory table calls these).
#pragma once

#include <windows.h>

namespace kv98 {

HRESULT CreateSystemInfo(REFIID riid, void** ppv);
HRESULT CreateCpuTest(REFIID riid, void** ppv);
HRESULT CreateVideoTest(REFIID riid, void** ppv);
HRESULT CreateMemoryTest(REFIID riid, void** ppv);
HRESULT CreateDiskTest(REFIID riid, void** ppv);
HRESULT CreateAppSimTest(REFIID riid, void** ppv);

}  // namespace kv98
