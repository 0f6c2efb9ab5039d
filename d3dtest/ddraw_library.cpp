// DirectDraw's entry points, looked up in DDRAW.DLL at run time.
#include "ddraw_library.h"

namespace korvandd {

namespace {

// Borrowed, not owned: whoever installs a table keeps it alive until it is replaced.
const DirectDrawEntryPoints* g_fake = nullptr;

// Through void (*)(): the way to turn a looked-up address into its real type.
template <class Fn>
Fn Lookup(HMODULE module, const char* name, HRESULT* missing) {
  FARPROC address = GetProcAddress(module, name);
  // Only the first missing name is recorded and the other lookups go on, so a library without
  // DirectDrawCreateEx still gives a usable create while loadResult holds 0x8007007F.
  if (!address && *missing == S_OK) *missing = HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(address));
}

HRESULT MissingResult(const DirectDrawEntryPoints& entries) {
  // An installed table can have a null entry beside a successful loadResult; the fallback keeps
  // the caller from getting S_OK without an object.
  return FAILED(entries.loadResult) ? entries.loadResult : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
}

}  // namespace

DirectDrawEntryPoints LoadDirectDrawEntryPoints(const char* fileName) {
  DirectDrawEntryPoints entries;
  HMODULE module = LoadLibraryA(fileName);
  if (!module) {
    DWORD error = GetLastError();
    // HRESULT_FROM_WIN32(0) is S_OK, so a zero last error is replaced to keep a failed load a
    // failure.
    entries.loadResult = HRESULT_FROM_WIN32(error ? error : ERROR_MOD_NOT_FOUND);
    return entries;
  }
  entries.create = Lookup<DirectDrawCreateFn>(module, "DirectDrawCreate", &entries.loadResult);
  entries.createEx =
      Lookup<DirectDrawCreateExFn>(module, "DirectDrawCreateEx", &entries.loadResult);
  entries.enumerateEx =
      Lookup<DirectDrawEnumerateExFn>(module, "DirectDrawEnumerateExA", &entries.loadResult);
  return entries;
}

const DirectDrawEntryPoints& DirectDraw() {
  // Tested before the static, so installed entry points keep DDRAW.DLL from being loaded here. The
  // static is filled once, and a failed load is kept too: later calls do not retry.
  if (g_fake) return *g_fake;
  static const DirectDrawEntryPoints entries = LoadDirectDrawEntryPoints("DDRAW.DLL");
  return entries;
}

const DirectDrawEntryPoints* SetDirectDrawEntryPoints(const DirectDrawEntryPoints* fake) {
  const DirectDrawEntryPoints* previous = g_fake;
  g_fake = fake;
  return previous;
}

HRESULT CreateDirectDraw(GUID* guid, IDirectDraw** out) {
  const DirectDrawEntryPoints& entries = DirectDraw();
  if (!entries.create) {
    if (out) *out = nullptr;
    return MissingResult(entries);
  }
  return entries.create(guid, out, nullptr);
}

HRESULT CreateDirectDrawEx(GUID* guid, REFIID iid, void** out) {
  const DirectDrawEntryPoints& entries = DirectDraw();
  if (!entries.createEx) {
    if (out) *out = nullptr;
    return MissingResult(entries);
  }
  // The DLL function takes out before iid, the reverse of this wrapper.
  return entries.createEx(guid, out, iid, nullptr);
}

HRESULT EnumerateDirectDraw(LPDDENUMCALLBACKEXA callback, void* context, DWORD flags) {
  const DirectDrawEntryPoints& entries = DirectDraw();
  if (!entries.enumerateEx) return MissingResult(entries);
  return entries.enumerateEx(callback, context, flags);
}

}  // namespace korvandd
