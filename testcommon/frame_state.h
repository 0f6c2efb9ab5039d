// Module-wide state of the component frame: the count that decides whether the
// module may unload, the lock for first creations, the class objects and the
// cached type information. One set per module that builds this code in.
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <unknwn.h>
#include <wrl/client.h>

#include <cstddef>

namespace testcommon {

inline constexpr size_t kMaxFrameClasses = 4;
inline constexpr size_t kMaxFrameTypeInfos = 4;

struct CachedTypeInfo {
  IID iid = {};
  Microsoft::WRL::ComPtr<ITypeInfo> info;
};

struct FrameState {
  // Live objects plus outstanding LockServer(TRUE) calls; interlocked only.
  volatile LONG lockCount = 0;
  // Guards the first creation of a class object and of the type information.
  SRWLOCK lock = SRWLOCK_INIT;
  // Class objects, in the order of the module's class table; made on first request.
  Microsoft::WRL::ComPtr<IClassFactory> classObjects[kMaxFrameClasses];
  // The registered type library, loaded on the first IDispatch call that needs it.
  Microsoft::WRL::ComPtr<ITypeLib> typeLibrary;
  CachedTypeInfo typeInfos[kMaxFrameTypeInfos];
};

FrameState& Frame();

void LockModule();    // lockCount + 1
void UnlockModule();  // lockCount - 1

// Holds the frame lock for a scope.
class FrameLockGuard {
 public:
  FrameLockGuard() { AcquireSRWLockExclusive(&Frame().lock); }
  ~FrameLockGuard() { ReleaseSRWLockExclusive(&Frame().lock); }
  FrameLockGuard(const FrameLockGuard&) = delete;
  FrameLockGuard& operator=(const FrameLockGuard&) = delete;
};

// Releases the class objects and the type information; the module does this
// when it is detached. Also brings a test program back to the state at load.
void ReleaseFrameObjects();

}  // namespace testcommon
