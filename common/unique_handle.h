// The one move-only owner of platform handles that every binary uses. Its
// traits name the handle type, the invalid value and the close function;
// traits with an Owner type (a window DC's window) keep that value beside the
// handle and hand it to Close. Header-only, so no binary links another.
#pragma once

#include <windows.h>

#include <type_traits>
#include <utility>

namespace korvane {

namespace handle_detail {
struct NoOwner {};
template <class Traits, class = void>
struct OwnerOf {
  using Type = NoOwner;
};
template <class Traits>
struct OwnerOf<Traits, std::void_t<typename Traits::Owner>> {
  using Type = typename Traits::Owner;
};
// Where the owner value lives; empty (and so free) for traits without one.
template <class Owner>
class OwnerSlot {
 protected:
  OwnerSlot() = default;
  explicit OwnerSlot(Owner owner) : owner_(owner) {}
  Owner owner() const { return owner_; }
  void setOwner(Owner owner) { owner_ = owner; }

 private:
  Owner owner_ = {};
};
template <>
class OwnerSlot<NoOwner> {
 protected:
  OwnerSlot() = default;
  explicit OwnerSlot(NoOwner) {}
  NoOwner owner() const { return {}; }
  void setOwner(NoOwner) {}
};
}  // namespace handle_detail

template <class Traits>
class UniqueHandle
    : private handle_detail::OwnerSlot<typename handle_detail::OwnerOf<Traits>::Type> {
  using Slot = handle_detail::OwnerSlot<typename handle_detail::OwnerOf<Traits>::Type>;

 public:
  using Handle = typename Traits::Handle;
  using Owner = typename handle_detail::OwnerOf<Traits>::Type;

  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) : handle_(handle) {}
  UniqueHandle(Owner owner, Handle handle) : Slot(owner), handle_(handle) {}
  ~UniqueHandle() { reset(); }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept
      : Slot(other.owner()), handle_(std::exchange(other.handle_, Traits::Invalid())) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      reset(std::exchange(other.handle_, Traits::Invalid()));
      this->setOwner(other.owner());
    }
    return *this;
  }

  Handle get() const { return handle_; }
  bool valid() const { return handle_ != Traits::Invalid(); }
  explicit operator bool() const { return valid(); }

  // Gives the handle up without closing it.
  Handle release() { return std::exchange(handle_, Traits::Invalid()); }
  // Closes the handle held (when valid) and takes handle in its place.
  void reset(Handle handle = Traits::Invalid()) {
    const Handle old = std::exchange(handle_, handle);
    if (old == Traits::Invalid()) return;
    if constexpr (std::is_same_v<Owner, handle_detail::NoOwner>) {
      Traits::Close(old);
    } else {
      Traits::Close(this->owner(), old);
    }
  }

 private:
  Handle handle_ = Traits::Invalid();
};

// Kernel objects whose creators answer null on failure (events, threads,
// processes, OpenProcess and OpenThread).
struct KernelHandleTraits {
  using Handle = HANDLE;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { CloseHandle(h); }
};

// Kernel objects whose creators answer INVALID_HANDLE_VALUE on failure
// (CreateFile, CreateToolhelp32Snapshot).
struct FileHandleTraits {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { CloseHandle(h); }
};

struct ModuleTraits {
  using Handle = HMODULE;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { FreeLibrary(h); }
};

// Fonts, bitmaps, palettes and the other objects DeleteObject frees.
template <class T>
struct GdiObjectTraits {
  using Handle = T;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { DeleteObject(h); }
};

// A DC from CreateCompatibleDC.
struct MemoryDcTraits {
  using Handle = HDC;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { DeleteDC(h); }
};

// A DC from GetDC, released with the window it came from (null: the screen).
struct WindowDcTraits {
  using Handle = HDC;
  using Owner = HWND;
  static Handle Invalid() { return nullptr; }
  static void Close(Owner window, Handle h) { ReleaseDC(window, h); }
};

// A registry key from RegOpenKeyEx or RegCreateKeyEx.
struct RegistryKeyTraits {
  using Handle = HKEY;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { RegCloseKey(h); }
};

// An OpenGL rendering context; make it not current before it goes.
struct GlContextTraits {
  using Handle = HGLRC;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { wglDeleteContext(h); }
};

// A hook from SetWindowsHookEx.
struct HookTraits {
  using Handle = HHOOK;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { UnhookWindowsHookEx(h); }
};

using UniqueKernelHandle = UniqueHandle<KernelHandleTraits>;
using UniqueFile = UniqueHandle<FileHandleTraits>;
using UniqueSnapshot = UniqueHandle<FileHandleTraits>;
using UniqueModule = UniqueHandle<ModuleTraits>;
using UniqueFont = UniqueHandle<GdiObjectTraits<HFONT>>;
using UniqueBitmap = UniqueHandle<GdiObjectTraits<HBITMAP>>;
using UniquePalette = UniqueHandle<GdiObjectTraits<HPALETTE>>;
using UniqueBrush = UniqueHandle<GdiObjectTraits<HBRUSH>>;
using UniqueMemoryDc = UniqueHandle<MemoryDcTraits>;
using UniqueWindowDc = UniqueHandle<WindowDcTraits>;
using UniqueRegistryKey = UniqueHandle<RegistryKeyTraits>;
using UniqueGlContext = UniqueHandle<GlContextTraits>;
using UniqueHook = UniqueHandle<HookTraits>;

// The DC of window (null: the screen), released with it.
inline UniqueWindowDc GetWindowDc(HWND window) { return UniqueWindowDc(window, GetDC(window)); }

// Selects a GDI object into a DC for one scope and puts the previous one back.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  ~SelectedObject() {
    if (old_ && old_ != HGDI_ERROR) SelectObject(dc_, old_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace korvane
