// The component frame's module state.
#include "frame_state.h"

#include <utility>

namespace testcommon {

FrameState& Frame() {
  static FrameState state;
  return state;
}

void LockModule() { InterlockedIncrement(&Frame().lockCount); }

void UnlockModule() { InterlockedDecrement(&Frame().lockCount); }

void ReleaseFrameObjects() {
  FrameState& f = Frame();
  // Moved out under the lock and released after it: a release may run code
  // that asks for the lock again.
  Microsoft::WRL::ComPtr<IClassFactory> classObjects[kMaxFrameClasses];
  CachedTypeInfo typeInfos[kMaxFrameTypeInfos];
  Microsoft::WRL::ComPtr<ITypeLib> typeLibrary;
  {
    FrameLockGuard guard;
    for (size_t i = 0; i < kMaxFrameClasses; ++i) classObjects[i] = std::move(f.classObjects[i]);
    for (size_t i = 0; i < kMaxFrameTypeInfos; ++i) typeInfos[i] = std::move(f.typeInfos[i]);
    typeLibrary = std::move(f.typeLibrary);
  }
}

}  // namespace testcommon
