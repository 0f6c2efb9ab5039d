// Test doubles of the DirectX 6 interfaces the device scores use, their
// method lists taken from the platform headers: stubs that log each call by
// name and answer S_OK (or E_FAIL for the one method a test names), and
// forwarding wrappers that pass every call to a real object, so a test can
// watch or alter a few of them.
#pragma once

#include "ddraw_uuids.h"

#include <string>
#include <vector>

namespace ddscore_test {

// The calls the stubs were asked for, by method name in order; the method
// named in failing answers E_FAIL instead of S_OK.
struct CallLog {
  // Stubs built on one log add to the same list, so it shows the order of calls across objects. An
  // entry does not say which object was asked.
  std::vector<std::string> calls;
  // Matched by exact text. It stays in force for each later call of that name, on every stub
  // sharing the log, until the test changes it.
  std::string failing;
  // The call is logged before the answer is chosen, so a refused call is in the list too. With
  // failing set to "CreateLight", a CreateLight call adds its name and gives E_FAIL, and a
  // SetLight after it adds its name and gives S_OK.
  HRESULT Answer(const char* method) {
    calls.push_back(method);
    return failing == method ? E_FAIL : S_OK;
  }
};

// A stub's reference count and QueryInterface (its own interface and
// IUnknown). Stubs are made with new and go with their last Release.
class UnknownBase {
 public:
  // Drop deletes through an UnknownBase pointer, so this must be virtual for the whole derived
  // stub to be destroyed.
  virtual ~UnknownBase() = default;
  // A copy would take over a reference count that belongs to the holders of another object.
  UnknownBase(const UnknownBase&) = delete;
  UnknownBase& operator=(const UnknownBase&) = delete;

 protected:
  // The log is borrowed: it must outlive the stubs that write to it. The iid is the one interface,
  // besides IUnknown, that Query will hand out.
  UnknownBase(CallLog* log, REFIID iid) : log_(log), iid_(iid) {}
  // The address stored in out is that of the whole stub, since self arrives as the derived type
  // and goes straight to void*. The caller reads it as the COM interface, which works because each
  // stub lists its interface as the first base. With UnknownBase first, calls would go through the
  // wrong method table.
  template <class Interface>
  HRESULT Query(Interface* self, REFIID iid, void** out) {
    // Checked first because both paths below write through out. The count is left alone.
    if (!out) return E_POINTER;
    // Only these two ids match, so asking a stub for an older version of its interface is refused
    // as well.
    if (!IsEqualIID(iid, iid_) && !IsEqualIID(iid, IID_IUnknown)) {
      *out = nullptr;
      // A refused query leaves null in the caller's pointer, as COM requires, and adds no
      // reference.
      return E_NOINTERFACE;
    }
    *out = self;
    // The pointer handed out carries a reference of its own: a new stub goes from 1 to 2 and then
    // needs two Releases.
    ++refs_;
    return S_OK;
  }
  // A plain increment, not an interlocked one, so a stub must not be counted from two threads at
  // once.
  ULONG Add() { return ++refs_; }
  ULONG Drop() {
    // Kept in a local because refs_ no longer exists once the object has deleted itself, and the
    // count still has to be returned.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT Answer(const char* method) { return log_->Answer(method); }
  // Lets a derived stub give its own log to the objects it creates, so that their calls land in
  // the same sequence.
  CallLog* log() const { return log_; }

 private:
  CallLog* log_;
  IID iid_;
  // Starts at 1 for whoever called new, so that holder calls Release without an AddRef before it.
  ULONG refs_ = 1;
};

// The answers carry no data: output parameters are left as the caller set them, even with S_OK. A
// test whose code uses a created object has to override that Create method and fill in the
// pointer.
class StubDirect3D3 : public IDirect3D3, public UnknownBase {
 public:
  explicit StubDirect3D3(CallLog* log) : UnknownBase(log, IID_IDirect3D3) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override { return Query(this, iid, out); }
  STDMETHODIMP_(ULONG) AddRef() override { return Add(); }
  STDMETHODIMP_(ULONG) Release() override { return Drop(); }
  // The callback is not called, so the caller gets S_OK and sees no device at all.
  STDMETHODIMP EnumDevices(LPD3DENUMDEVICESCALLBACK, void*) override {
    return Answer("EnumDevices");
  }
  STDMETHODIMP CreateLight(struct IDirect3DLight**, IUnknown*) override {
    return Answer("CreateLight");
  }
  STDMETHODIMP CreateMaterial(struct IDirect3DMaterial3**, IUnknown*) override {
    return Answer("CreateMaterial");
  }
  STDMETHODIMP CreateViewport(struct IDirect3DViewport3**, IUnknown*) override {
    return Answer("CreateViewport");
  }
  // The result structure is not filled in, so success here does not mean that it describes a
  // device.
  STDMETHODIMP FindDevice(D3DFINDDEVICESEARCH*, D3DFINDDEVICERESULT*) override {
    return Answer("FindDevice");
  }
  STDMETHODIMP CreateDevice(REFCLSID, IDirectDrawSurface4*, struct IDirect3DDevice3**,
                            IUnknown*) override {
    return Answer("CreateDevice");
  }
  STDMETHODIMP CreateVertexBuffer(D3DVERTEXBUFFERDESC*, struct IDirect3DVertexBuffer**, DWORD,
                                  IUnknown*) override {
    return Answer("CreateVertexBuffer");
  }
  // As in EnumDevices, success comes without a single callback: a caller that picks a depth format
  // from the list ends up with none.
  STDMETHODIMP EnumZBufferFormats(REFCLSID, LPD3DENUMPIXELFORMATSCALLBACK, void*) override {
    return Answer("EnumZBufferFormats");
  }
  STDMETHODIMP EvictManagedTextures() override { return Answer("EvictManagedTextures"); }
};

// Keeps no state: a value given to a Set method is dropped, and the matching Get method leaves its
// output untouched. The log shows that a method was called and how often, but not with which
// arguments, so a test that needs those overrides the method and records them.
class StubDirect3DDevice3 : public IDirect3DDevice3, public UnknownBase {
 public:
  explicit StubDirect3DDevice3(CallLog* log) : UnknownBase(log, IID_IDirect3DDevice3) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override { return Query(this, iid, out); }
  STDMETHODIMP_(ULONG) AddRef() override { return Add(); }
  STDMETHODIMP_(ULONG) Release() override { return Drop(); }
  // Both descriptions stay as passed in; a caller that cleared them first sees a device with no
  // capabilities.
  STDMETHODIMP GetCaps(D3DDEVICEDESC*, D3DDEVICEDESC*) override { return Answer("GetCaps"); }
  STDMETHODIMP GetStats(D3DSTATS*) override { return Answer("GetStats"); }
  STDMETHODIMP AddViewport(IDirect3DViewport3*) override { return Answer("AddViewport"); }
  STDMETHODIMP DeleteViewport(IDirect3DViewport3*) override { return Answer("DeleteViewport"); }
  STDMETHODIMP NextViewport(IDirect3DViewport3*, IDirect3DViewport3**, DWORD) override {
    return Answer("NextViewport");
  }
  STDMETHODIMP EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK, void*) override {
    return Answer("EnumTextureFormats");
  }
  // Pairing with EndScene is not enforced. A test that cares has to compare the positions of the
  // two names in the log.
  STDMETHODIMP BeginScene() override { return Answer("BeginScene"); }
  STDMETHODIMP EndScene() override { return Answer("EndScene"); }
  // The pointer is not written. An override that hands out an object must also add a reference,
  // since the caller will release it.
  STDMETHODIMP GetDirect3D(IDirect3D3**) override { return Answer("GetDirect3D"); }
  STDMETHODIMP SetCurrentViewport(IDirect3DViewport3*) override {
    return Answer("SetCurrentViewport");
  }
  STDMETHODIMP GetCurrentViewport(IDirect3DViewport3**) override {
    return Answer("GetCurrentViewport");
  }
  STDMETHODIMP SetRenderTarget(IDirectDrawSurface4*, DWORD) override {
    return Answer("SetRenderTarget");
  }
  STDMETHODIMP GetRenderTarget(IDirectDrawSurface4**) override { return Answer("GetRenderTarget"); }
  STDMETHODIMP Begin(D3DPRIMITIVETYPE, DWORD, DWORD) override { return Answer("Begin"); }
  STDMETHODIMP BeginIndexed(D3DPRIMITIVETYPE, DWORD, void*, DWORD, DWORD) override {
    return Answer("BeginIndexed");
  }
  STDMETHODIMP Vertex(void*) override { return Answer("Vertex"); }
  STDMETHODIMP Index(WORD) override { return Answer("Index"); }
  STDMETHODIMP End(DWORD) override { return Answer("End"); }
  STDMETHODIMP GetRenderState(D3DRENDERSTATETYPE, LPDWORD) override {
    return Answer("GetRenderState");
  }
  // Every render state is logged under this one name, so failing refuses all of them together and
  // cannot pick out a single state.
  STDMETHODIMP SetRenderState(D3DRENDERSTATETYPE, DWORD) override {
    return Answer("SetRenderState");
  }
  STDMETHODIMP GetLightState(D3DLIGHTSTATETYPE, LPDWORD) override {
    return Answer("GetLightState");
  }
  STDMETHODIMP SetLightState(D3DLIGHTSTATETYPE, DWORD) override { return Answer("SetLightState"); }
  STDMETHODIMP SetTransform(D3DTRANSFORMSTATETYPE, D3DMATRIX*) override {
    return Answer("SetTransform");
  }
  STDMETHODIMP GetTransform(D3DTRANSFORMSTATETYPE, D3DMATRIX*) override {
    return Answer("GetTransform");
  }
  STDMETHODIMP MultiplyTransform(D3DTRANSFORMSTATETYPE, D3DMATRIX*) override {
    return Answer("MultiplyTransform");
  }
  // The vertex pointer is not read, so a draw succeeds whatever it points to. An override that
  // keeps the pointer sees later changes to the buffer, not the vertices as drawn.
  STDMETHODIMP DrawPrimitive(D3DPRIMITIVETYPE, DWORD, void*, DWORD, DWORD) override {
    return Answer("DrawPrimitive");
  }
  STDMETHODIMP DrawIndexedPrimitive(D3DPRIMITIVETYPE, DWORD, void*, DWORD, WORD*, DWORD,
                                    DWORD) override {
    return Answer("DrawIndexedPrimitive");
  }
  STDMETHODIMP SetClipStatus(D3DCLIPSTATUS*) override { return Answer("SetClipStatus"); }
  STDMETHODIMP GetClipStatus(D3DCLIPSTATUS*) override { return Answer("GetClipStatus"); }
  STDMETHODIMP DrawPrimitiveStrided(D3DPRIMITIVETYPE, DWORD, D3DDRAWPRIMITIVESTRIDEDDATA*, DWORD,
                                    DWORD) override {
    return Answer("DrawPrimitiveStrided");
  }
  STDMETHODIMP DrawIndexedPrimitiveStrided(D3DPRIMITIVETYPE, DWORD, D3DDRAWPRIMITIVESTRIDEDDATA*,
                                           DWORD, WORD*, DWORD, DWORD) override {
    return Answer("DrawIndexedPrimitiveStrided");
  }
  STDMETHODIMP DrawPrimitiveVB(D3DPRIMITIVETYPE, struct IDirect3DVertexBuffer*, DWORD, DWORD,
                               DWORD) override {
    return Answer("DrawPrimitiveVB");
  }
  STDMETHODIMP DrawIndexedPrimitiveVB(D3DPRIMITIVETYPE, struct IDirect3DVertexBuffer*, WORD*, DWORD,
                                      DWORD) override {
    return Answer("DrawIndexedPrimitiveVB");
  }
  STDMETHODIMP ComputeSphereVisibility(D3DVECTOR*, D3DVALUE*, DWORD, DWORD, DWORD*) override {
    return Answer("ComputeSphereVisibility");
  }
  STDMETHODIMP GetTexture(DWORD, IDirect3DTexture2**) override { return Answer("GetTexture"); }
  // No reference is taken on the texture, so setting one does not keep it alive as a real device
  // would.
  STDMETHODIMP SetTexture(DWORD, IDirect3DTexture2*) override { return Answer("SetTexture"); }
  STDMETHODIMP GetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, LPDWORD) override {
    return Answer("GetTextureStageState");
  }
  STDMETHODIMP SetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD) override {
    return Answer("SetTextureStageState");
  }
  // The number of passes is not written; the caller must not rely on it after S_OK.
  STDMETHODIMP ValidateDevice(LPDWORD) override { return Answer("ValidateDevice"); }
};

class StubDirect3DMaterial3 : public IDirect3DMaterial3, public UnknownBase {
 public:
  explicit StubDirect3DMaterial3(CallLog* log) : UnknownBase(log, IID_IDirect3DMaterial3) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override { return Query(this, iid, out); }
  STDMETHODIMP_(ULONG) AddRef() override { return Add(); }
  STDMETHODIMP_(ULONG) Release() override { return Drop(); }
  STDMETHODIMP SetMaterial(D3DMATERIAL*) override { return Answer("SetMaterial"); }
  STDMETHODIMP GetMaterial(D3DMATERIAL*) override { return Answer("GetMaterial"); }
  // The handle is not written, so after S_OK the caller goes on with the value it had put there.
  STDMETHODIMP GetHandle(struct IDirect3DDevice3*, D3DMATERIALHANDLE*) override {
    return Answer("GetHandle");
  }
};

class StubDirect3DLight : public IDirect3DLight, public UnknownBase {
 public:
  explicit StubDirect3DLight(CallLog* log) : UnknownBase(log, IID_IDirect3DLight) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override { return Query(this, iid, out); }
  STDMETHODIMP_(ULONG) AddRef() override { return Add(); }
  STDMETHODIMP_(ULONG) Release() override { return Drop(); }
  // The viewport stub logs the same name for its own Initialize. On a shared log the two cannot be
  // told apart, and failing refuses both.
  STDMETHODIMP Initialize(IDirect3D*) override { return Answer("Initialize"); }
  STDMETHODIMP SetLight(D3DLIGHT*) override { return Answer("SetLight"); }
  STDMETHODIMP GetLight(D3DLIGHT*) override { return Answer("GetLight"); }
};

// Lights and backgrounds are not remembered and no references are taken on them, so a test may
// release its lights before or after the viewport.
class StubDirect3DViewport3 : public IDirect3DViewport3, public UnknownBase {
 public:
  explicit StubDirect3DViewport3(CallLog* log) : UnknownBase(log, IID_IDirect3DViewport3) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override { return Query(this, iid, out); }
  STDMETHODIMP_(ULONG) AddRef() override { return Add(); }
  STDMETHODIMP_(ULONG) Release() override { return Drop(); }
  STDMETHODIMP Initialize(IDirect3D*) override { return Answer("Initialize"); }
  STDMETHODIMP GetViewport(D3DVIEWPORT*) override { return Answer("GetViewport"); }
  STDMETHODIMP SetViewport(D3DVIEWPORT*) override { return Answer("SetViewport"); }
  STDMETHODIMP TransformVertices(DWORD, D3DTRANSFORMDATA*, DWORD, DWORD*) override {
    return Answer("TransformVertices");
  }
  STDMETHODIMP LightElements(DWORD, D3DLIGHTDATA*) override { return Answer("LightElements"); }
  STDMETHODIMP SetBackground(D3DMATERIALHANDLE) override { return Answer("SetBackground"); }
  STDMETHODIMP GetBackground(D3DMATERIALHANDLE*, WINBOOL*) override {
    return Answer("GetBackground");
  }
  STDMETHODIMP SetBackgroundDepth(IDirectDrawSurface*) override {
    return Answer("SetBackgroundDepth");
  }
  STDMETHODIMP GetBackgroundDepth(IDirectDrawSurface**, WINBOOL*) override {
    return Answer("GetBackgroundDepth");
  }
  STDMETHODIMP Clear(DWORD, D3DRECT*, DWORD) override { return Answer("Clear"); }
  STDMETHODIMP AddLight(IDirect3DLight*) override { return Answer("AddLight"); }
  STDMETHODIMP DeleteLight(IDirect3DLight*) override { return Answer("DeleteLight"); }
  STDMETHODIMP NextLight(IDirect3DLight*, IDirect3DLight**, DWORD) override {
    return Answer("NextLight");
  }
  // Logged under a name of its own, as are the other methods ending in 2, so a test can tell which
  // version of a call the code made.
  STDMETHODIMP GetViewport2(D3DVIEWPORT2*) override { return Answer("GetViewport2"); }
  STDMETHODIMP SetViewport2(D3DVIEWPORT2*) override { return Answer("SetViewport2"); }
  STDMETHODIMP SetBackgroundDepth2(IDirectDrawSurface4*) override {
    return Answer("SetBackgroundDepth2");
  }
  STDMETHODIMP GetBackgroundDepth2(IDirectDrawSurface4**, WINBOOL*) override {
    return Answer("GetBackgroundDepth2");
  }
  STDMETHODIMP Clear2(DWORD, D3DRECT*, DWORD, DWORD, D3DVALUE, DWORD) override {
    return Answer("Clear2");
  }
};

// A wrapper with a reference count of its own over a real object it holds
// one reference to; QueryInterface goes to the real object.
template <class Interface>
class Forwarding : public Interface {
 public:
  // The caller keeps its own reference and still has to release it. The real object must not be
  // null, as it is called at once.
  explicit Forwarding(Interface* real) : real_(real) { real_->AddRef(); }
  // Gives back the one reference taken by the constructor. It is virtual because Release deletes
  // through this base, and a test's derived wrapper must be destroyed with it.
  virtual ~Forwarding() { real_->Release(); }
  // A copy would release the real object a second time for a single AddRef.
  Forwarding(const Forwarding&) = delete;
  Forwarding& operator=(const Forwarding&) = delete;
  // The pointer returned belongs to the real object and its reference is counted there. Calls made
  // through it bypass the wrapper, so a test that wants to watch the queried interface must
  // override this and wrap the result.
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    return real_->QueryInterface(iid, out);
  }
  // Counts the holders of the wrapper only; the real object still sees one reference from it,
  // however many there are.
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  // Lends the pointer without adding a reference; it is good for as long as the wrapper lives.
  Interface* real() const { return real_; }

 private:
  Interface* real_;
  ULONG refs_ = 1;
};

// The methods IDirectDraw and IDirectDraw4 share, forwarded.
template <class Interface>
class ForwardingDirectDrawCommon : public Forwarding<Interface> {
 public:
  using Forwarding<Interface>::Forwarding;
  // The this-> is required here: the base class depends on the template parameter, so a bare
  // real() would not be looked up in it.
  STDMETHODIMP Compact() override { return this->real()->Compact(); }
  STDMETHODIMP CreateClipper(DWORD a0, LPDIRECTDRAWCLIPPER* a1, IUnknown* a2) override {
    return this->real()->CreateClipper(a0, a1, a2);
  }
  STDMETHODIMP CreatePalette(DWORD a0, LPPALETTEENTRY a1, LPDIRECTDRAWPALETTE* a2,
                             IUnknown* a3) override {
    return this->real()->CreatePalette(a0, a1, a2, a3);
  }
  STDMETHODIMP FlipToGDISurface() override { return this->real()->FlipToGDISurface(); }
  STDMETHODIMP GetCaps(LPDDCAPS a0, LPDDCAPS a1) override { return this->real()->GetCaps(a0, a1); }
  STDMETHODIMP GetFourCCCodes(LPDWORD a0, LPDWORD a1) override {
    return this->real()->GetFourCCCodes(a0, a1);
  }
  STDMETHODIMP GetMonitorFrequency(LPDWORD a0) override {
    return this->real()->GetMonitorFrequency(a0);
  }
  STDMETHODIMP GetScanLine(LPDWORD a0) override { return this->real()->GetScanLine(a0); }
  STDMETHODIMP GetVerticalBlankStatus(WINBOOL* a0) override {
    return this->real()->GetVerticalBlankStatus(a0);
  }
  STDMETHODIMP Initialize(GUID* a0) override { return this->real()->Initialize(a0); }
  STDMETHODIMP RestoreDisplayMode() override { return this->real()->RestoreDisplayMode(); }
  STDMETHODIMP SetCooperativeLevel(HWND a0, DWORD a1) override {
    return this->real()->SetCooperativeLevel(a0, a1);
  }
  STDMETHODIMP WaitForVerticalBlank(DWORD a0, HANDLE a1) override {
    return this->real()->WaitForVerticalBlank(a0, a1);
  }
};

// Holds the methods whose descriptor, surface or callback types, or number of arguments, differ
// between the two interfaces. Its base is a concrete class, so real() needs no this-> here.
class ForwardingDirectDraw : public ForwardingDirectDrawCommon<IDirectDraw> {
 public:
  using ForwardingDirectDrawCommon::ForwardingDirectDrawCommon;
  // The caller receives the real surface, not a wrapped one; to watch surface calls, a test
  // overrides this and replaces the pointer in a1.
  STDMETHODIMP CreateSurface(LPDDSURFACEDESC a0, LPDIRECTDRAWSURFACE* a1, IUnknown* a2) override {
    return real()->CreateSurface(a0, a1, a2);
  }
  // The source surface is passed on as it is, so a test that wraps surfaces must unwrap it first.
  STDMETHODIMP DuplicateSurface(LPDIRECTDRAWSURFACE a0, LPDIRECTDRAWSURFACE* a1) override {
    return real()->DuplicateSurface(a0, a1);
  }
  // The real object calls the callback directly with the caller's context, so the modes do not
  // pass through the wrapper.
  STDMETHODIMP EnumDisplayModes(DWORD a0, LPDDSURFACEDESC a1, LPVOID a2,
                                LPDDENUMMODESCALLBACK a3) override {
    return real()->EnumDisplayModes(a0, a1, a2, a3);
  }
  STDMETHODIMP EnumSurfaces(DWORD a0, LPDDSURFACEDESC a1, LPVOID a2,
                            LPDDENUMSURFACESCALLBACK a3) override {
    return real()->EnumSurfaces(a0, a1, a2, a3);
  }
  STDMETHODIMP GetDisplayMode(LPDDSURFACEDESC a0) override { return real()->GetDisplayMode(a0); }
  STDMETHODIMP GetGDISurface(LPDIRECTDRAWSURFACE* a0) override { return real()->GetGDISurface(a0); }
  // Width, height and depth only. IDirectDraw4 adds a refresh rate and flags, which is why this
  // cannot sit in the shared base.
  STDMETHODIMP SetDisplayMode(DWORD a0, DWORD a1, DWORD a2) override {
    return real()->SetDisplayMode(a0, a1, a2);
  }
};

class ForwardingDirectDraw4 : public ForwardingDirectDrawCommon<IDirectDraw4> {
 public:
  using ForwardingDirectDrawCommon::ForwardingDirectDrawCommon;
  STDMETHODIMP CreateSurface(LPDDSURFACEDESC2 a0, LPDIRECTDRAWSURFACE4* a1, IUnknown* a2) override {
    return real()->CreateSurface(a0, a1, a2);
  }
  STDMETHODIMP DuplicateSurface(LPDIRECTDRAWSURFACE4 a0, LPDIRECTDRAWSURFACE4* a1) override {
    return real()->DuplicateSurface(a0, a1);
  }
  STDMETHODIMP EnumDisplayModes(DWORD a0, LPDDSURFACEDESC2 a1, LPVOID a2,
                                LPDDENUMMODESCALLBACK2 a3) override {
    return real()->EnumDisplayModes(a0, a1, a2, a3);
  }
  STDMETHODIMP EnumSurfaces(DWORD a0, LPDDSURFACEDESC2 a1, LPVOID a2,
                            LPDDENUMSURFACESCALLBACK2 a3) override {
    return real()->EnumSurfaces(a0, a1, a2, a3);
  }
  STDMETHODIMP GetDisplayMode(LPDDSURFACEDESC2 a0) override { return real()->GetDisplayMode(a0); }
  STDMETHODIMP GetGDISurface(LPDIRECTDRAWSURFACE4* a0) override {
    return real()->GetGDISurface(a0);
  }
  STDMETHODIMP SetDisplayMode(DWORD a0, DWORD a1, DWORD a2, DWORD a3, DWORD a4) override {
    return real()->SetDisplayMode(a0, a1, a2, a3, a4);
  }
  STDMETHODIMP GetAvailableVidMem(LPDDSCAPS2 a0, LPDWORD a1, LPDWORD a2) override {
    return real()->GetAvailableVidMem(a0, a1, a2);
  }
  // Like CreateSurface, this gives out a surface of the real object, so a test that wraps surfaces
  // has to handle both.
  STDMETHODIMP GetSurfaceFromDC(HDC a0, LPDIRECTDRAWSURFACE4* a1) override {
    return real()->GetSurfaceFromDC(a0, a1);
  }
  STDMETHODIMP RestoreAllSurfaces() override { return real()->RestoreAllSurfaces(); }
  STDMETHODIMP TestCooperativeLevel() override { return real()->TestCooperativeLevel(); }
  STDMETHODIMP GetDeviceIdentifier(LPDDDEVICEIDENTIFIER a0, DWORD a1) override {
    return real()->GetDeviceIdentifier(a0, a1);
  }
};

}  // namespace ddscore_test
