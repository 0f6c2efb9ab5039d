// The execute buffer's 208 bytes, the scene's matrices and viewport, the
// device choice and the failure texts, checked against the published layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "rendering_rate/execute_buffer.h"
#include "rendering_rate/rate_context.h"
#include "rendering_rate/rate_device.h"
#include "rendering_rate/rate_error.h"
#include "rendering_rate/rate_scene.h"

namespace {

using korvandd::ExecuteBufferBytes;

// Checks the building blocks of the rendering rate test against literal values, with made-up
// descriptions and scripted callbacks in place of real devices and surfaces. The execute buffer is
// built once and read back by byte offset through At; the scene's matrices and viewport are
// compared field by field. Device descriptions made by Desc run through Choose, which plays the
// part of the enumeration. The last tests drive the redraw loop with lambdas that decide when a
// surface counts as lost.
template <class T>
T At(const ExecuteBufferBytes& b, size_t offset) {
  T value;
  std::memcpy(&value, b.data() + offset, sizeof(T));
  return value;
}

TEST(ExecuteBuffer, Holds208BytesAsTheTableLaysThemOut) {
  // Each handle gets a different value, so two handles written to each other's place would show.
  korvandd::ExecuteHandles handles;
  handles.world = 0x11;
  handles.view = 0x22;
  handles.projection = 0x33;
  handles.triangleMaterial = 0x44;
  const ExecuteBufferBytes b = korvandd::BuildExecuteBuffer(handles);
  ASSERT_EQ(b.size(), 208u);

  // A vertex is eight floats, 32 bytes: position, normal and texture coordinates. Three of them
  // fill bytes 0 to 95, and the instructions follow at 96.
  struct Vertex {
    size_t offset;
    float x, y, z, tu, tv;
  } vertices[] = {{0, 0, 1, 0, 0, 1}, {32, -1, -1, 0, 1, 1}, {64, 1, -1, 0, 1, 0}};
  for (const Vertex& v : vertices) {
    SCOPED_TRACE(v.offset);
    EXPECT_EQ(At<float>(b, v.offset + 0), v.x);
    EXPECT_EQ(At<float>(b, v.offset + 4), v.y);
    EXPECT_EQ(At<float>(b, v.offset + 8), v.z);
    EXPECT_EQ(At<float>(b, v.offset + 12), 0.0f);  // normal (0, 0, -1)
    EXPECT_EQ(At<float>(b, v.offset + 16), 0.0f);
    EXPECT_EQ(At<float>(b, v.offset + 20), -1.0f);
    EXPECT_EQ(At<float>(b, v.offset + 24), v.tu);
    EXPECT_EQ(At<float>(b, v.offset + 28), v.tv);
  }

  // A header is 4 bytes: opcode, operand size and a 16-bit count. The next one lies at offset + 4
  // + size * count: 96 + 4 + 8 * 3 = 124, 124 + 4 + 8 * 2 = 144, and so on to 204, where a header
  // without operands ends the buffer at 208.
  struct Instruction {
    size_t offset;
    uint8_t opcode, size;
    uint16_t count;
  } instructions[] = {{96, 6, 8, 3},   {124, 7, 8, 2}, {144, 8, 8, 3},
                      {172, 9, 16, 1}, {192, 3, 8, 1}, {204, 11, 0, 0}};
  for (const Instruction& i : instructions) {
    SCOPED_TRACE(i.offset);
    EXPECT_EQ(At<uint8_t>(b, i.offset), i.opcode);
    EXPECT_EQ(At<uint8_t>(b, i.offset + 1), i.size);
    EXPECT_EQ(At<uint16_t>(b, i.offset + 2), i.count);
  }

  // Each state is 8 bytes, type and then value, and the first comes right after its 4-byte header:
  // 96 + 4 = 100, 124 + 4 = 128, 144 + 4 = 148.
  struct State {
    size_t offset;
    uint32_t type, value;
  } states[] = {
      {100, 1, 0x11}, {108, 2, 0x22},        {116, 3, 0x33},  // world, view, projection
      {128, 1, 0x44}, {136, 2, 0x80808080u},                  // material, ambient
      {148, 8, 3},    {156, 9, 2},           {164, 26, 0},    // fill, shade, dither
  };
  for (const State& s : states) {
    SCOPED_TRACE(s.offset);
    EXPECT_EQ(At<uint32_t>(b, s.offset), s.type);
    EXPECT_EQ(At<uint32_t>(b, s.offset + 4), s.value);
  }

  // The single 16-byte operand of the header at 172. It fills bytes 176 to 191, so the next header
  // comes at 192.
  EXPECT_EQ(At<uint32_t>(b, 176), 0u);  // D3DPROCESSVERTICES_TRANSFORMLIGHT
  EXPECT_EQ(At<uint16_t>(b, 180), 0u);  // start
  EXPECT_EQ(At<uint16_t>(b, 182), 0u);  // destination
  EXPECT_EQ(At<uint32_t>(b, 184), 3u);  // count
  EXPECT_EQ(At<uint32_t>(b, 188), 0u);  // reserved

  // The triangle after the header at 192: three 16-bit vertex indices, then a 16-bit flags word.
  // The vertices are named in reverse order, 2, 1, 0.
  EXPECT_EQ(At<uint16_t>(b, 196), 2u);
  EXPECT_EQ(At<uint16_t>(b, 198), 1u);
  EXPECT_EQ(At<uint16_t>(b, 200), 0u);
  EXPECT_EQ(At<uint16_t>(b, 202), 0x700u);

  D3DEXECUTEDATA data = korvandd::RateExecuteData();
  EXPECT_EQ(data.dwSize, sizeof(D3DEXECUTEDATA));
  EXPECT_EQ(data.dwVertexOffset, 0u);
  // Must agree with the layout above: three vertices of 32 bytes put the instructions at 96, and
  // 96 + 112 gives the full 208 bytes.
  EXPECT_EQ(data.dwVertexCount, 3u);
  EXPECT_EQ(data.dwInstructionOffset, 96u);
  EXPECT_EQ(data.dwInstructionLength, 112u);
}

TEST(RateScene, ProjectionViewportAndRotation) {
  D3DMATRIX p = korvandd::SetRateProjection(0.5, 1, 1000);
  // The matrix is 16 consecutive floats, row by row, so index 10 is _33, 11 is _34 and 14 is _43.
  const float* e = &p._11;
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    float expected = 0.0f;
    if (i == 0 || i == 5) expected = 2.0f;
    // With 0.5 * 1000 / 999, about 0.5005, depth runs from 0 to 1 between the planes. At z = 1 the
    // result is 0.5005 - 0.5005 = 0; at z = 1000 it is 500.5005 - 0.5005 = 500, divided by w = 0.5
    // * 1000 = 500.
    if (i == 10) expected = static_cast<float>(0.5 * 1000 / 999);
    if (i == 11) expected = 0.5f;
    if (i == 14) expected = static_cast<float>(-(0.5 * 1000 / 999));
    EXPECT_FLOAT_EQ(e[i], expected);
  }

  D3DVIEWPORT v = korvandd::RateViewport(638, 458);
  EXPECT_EQ(v.dwSize, 44u);
  EXPECT_EQ(v.dwX, 0u);
  EXPECT_EQ(v.dwY, 0u);
  EXPECT_EQ(v.dwWidth, 638u);
  EXPECT_EQ(v.dwHeight, 458u);
  // The scale is half the size, 638 / 2 and 458 / 2, because the visible range runs from -1 to 1
  // on both axes.
  EXPECT_EQ(v.dvScaleX, 319.0f);
  EXPECT_EQ(v.dvScaleY, 229.0f);
  EXPECT_EQ(v.dvMaxX, 1.0f);
  EXPECT_EQ(v.dvMaxY, 1.0f);
  EXPECT_EQ(v.dvMinZ, 0.0f);
  EXPECT_EQ(v.dvMaxZ, 0.0f);

  D3DMATRIX r = korvandd::RateWorldRotation(-180.0);
  // The angle goes to the cosine unconverted, so it counts in radians: cos(-180) is about -0.598,
  // not -1.
  EXPECT_FLOAT_EQ(r._11, std::cos(-180.0f));
  EXPECT_FLOAT_EQ(r._13, -std::sin(-180.0f));
  EXPECT_FLOAT_EQ(r._31, std::sin(-180.0f));
  EXPECT_FLOAT_EQ(r._33, std::cos(-180.0f));
  EXPECT_EQ(r._22, 1.0f);
  EXPECT_EQ(r._44, 1.0f);
  // The ten elements not checked above. A rotation about the y axis leaves them all at zero.
  EXPECT_EQ(r._12 + r._14 + r._21 + r._23 + r._24 + r._32 + r._34 + r._41 + r._42 + r._43, 0.0f);

  korvandd::RateContext fresh;
  EXPECT_EQ(fresh.angle, -180.0);
  // In this row-vector layout the fourth row is the translation, so the view moves the scene 5
  // units along z.
  EXPECT_EQ(fresh.viewMatrix._43, 5.0f);
  EXPECT_EQ(fresh.viewMatrix._11 * fresh.viewMatrix._22 * fresh.viewMatrix._33, 1.0f);
  EXPECT_EQ(fresh.worldMatrix._44, 1.0f);
}

TEST(RateDevice, DepthFlagsAndSmallestZBuffer) {
  // Depths without a flag of their own, such as 15 and 0, map to 0.
  struct {
    DWORD bits, flag;
  } depths[] = {{1, DDBD_1},   {2, DDBD_2},   {4, DDBD_4}, {8, DDBD_8}, {16, DDBD_16},
                {24, DDBD_24}, {32, DDBD_32}, {15, 0},     {0, 0}};
  for (const auto& d : depths) {
    SCOPED_TRACE(d.bits);
    EXPECT_EQ(korvandd::DepthFlagForBits(d.bits), d.flag);
  }
  // Smallest means fewest bits, not the lowest flag value. The DDBD flags run the other way:
  // DDBD_8 is numerically larger than DDBD_32.
  EXPECT_EQ(korvandd::SmallestZBufferDepth(DDBD_16 | DDBD_24), 16u);
  EXPECT_EQ(korvandd::SmallestZBufferDepth(DDBD_32 | DDBD_24), 24u);
  EXPECT_EQ(korvandd::SmallestZBufferDepth(DDBD_8 | DDBD_32), 8u);
  EXPECT_EQ(korvandd::SmallestZBufferDepth(0), 0u);
}

// A device description as the enumeration delivers it.
D3DDEVICEDESC Desc(D3DCOLORMODEL model, DWORD renderDepths, DWORD shadeCaps) {
  D3DDEVICEDESC d = {};
  d.dwSize = sizeof(d);
  d.dcmColorModel = model;
  d.dwDeviceRenderBitDepth = renderDepths;
  d.dpcTriCaps.dwShadeCaps = shadeCaps;
  return d;
}

// hardware decides which of the two descriptions passed to the choice carries desc; the other is
// an empty one.
struct Enumerated {
  const char* name;
  bool hardware;
  D3DDEVICEDESC desc;
};

// Runs the enumerated devices through the choice; answers the chosen name.
std::string Choose(const std::vector<Enumerated>& devices, DWORD depthFlag) {
  // Carries the best device so far from one call to the next, so the order of the devices matters.
  korvandd::RateDeviceChoice choice;
  D3DDEVICEDESC none = {};
  // Has its size set but no colour model or depths, which is how a device shows that it lacks this
  // kind of implementation.
  none.dwSize = sizeof(none);
  for (const Enumerated& e : devices) {
    GUID guid = {};
    const D3DDEVICEDESC* hw = e.hardware ? &e.desc : &none;
    const D3DDEVICEDESC* sw = e.hardware ? &none : &e.desc;
    // A false answer ends the enumeration, as it does for a Direct3D enumeration callback; devices
    // later in the list are then not looked at.
    if (!korvandd::ConsiderRateDevice(choice, depthFlag, &guid, "description", e.name, hw, sw))
      break;
  }
  return choice.found ? choice.name : "";
}

TEST(RateDevice, ChoiceByDepthShadingAndKind) {
  const DWORD gouraudRgb = D3DPSHADECAPS_COLORGOURAUDRGB,
              gouraudMono = D3DPSHADECAPS_COLORGOURAUDMONO;
  const Enumerated ramp{"ramp", false, Desc(D3DCOLOR_MONO, DDBD_8 | DDBD_16, gouraudMono)};
  const Enumerated rgb{"rgb", false, Desc(D3DCOLOR_RGB, DDBD_8 | DDBD_16 | DDBD_32, gouraudRgb)};
  const Enumerated hal{"hal", true, Desc(D3DCOLOR_RGB, DDBD_16 | DDBD_32, gouraudRgb)};
  const Enumerated hal2{"hal2", true, Desc(D3DCOLOR_RGB, DDBD_16 | DDBD_32, gouraudRgb)};
  const Enumerated flatRgb{"flat", false, Desc(D3DCOLOR_RGB, DDBD_16, D3DPSHADECAPS_COLORFLATRGB)};
  // Has a Gouraud bit, but the one for RGB while its colour model is mono. The bit has to fit the
  // model, so the device is turned down.
  const Enumerated monoNoGouraud{"mono-flat", false, Desc(D3DCOLOR_MONO, DDBD_16, gouraudRgb)};

  // A device must render at the desktop's depth and shade in its own colour model. Among those
  // left hardware beats software, and the first hardware device is kept. Between the two software
  // devices the mono one wins in either order: it stays when RGB follows and replaces an RGB
  // device found earlier.
  struct {
    const char* name;
    std::vector<Enumerated> devices;
    DWORD depth;
    const char* chosen;
  } cases[] = {
      {"ramp, RGB, hardware: the hardware device", {ramp, rgb, hal}, DDBD_16, "hal"},
      {"ramp, RGB: the ramp device stays", {ramp, rgb}, DDBD_16, "ramp"},
      {"RGB alone", {rgb}, DDBD_16, "rgb"},
      {"RGB then ramp: the later software device", {rgb, ramp}, DDBD_16, "ramp"},
      {"first hardware device wins", {hal, hal2}, DDBD_16, "hal"},
      {"8-bit desktop: only 8-bit renderers", {hal, ramp, rgb}, DDBD_8, "ramp"},
      {"a depth nobody renders", {ramp, rgb, hal}, DDBD_24, ""},
      {"no Gouraud shading in the colour model", {flatRgb, monoNoGouraud}, DDBD_16, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Choose(c.devices, c.depth), c.chosen);
  }
}

TEST(RateError, StringIdsByCodeAndTheFormattedMessage) {
  // Seven codes have texts of their own; the others, including 0 for success, fall back to id 12,
  // the internal error.
  struct {
    uint32_t code;
    UINT id;
  } ids[] = {{0x8007000E, 5},  {0x88760037, 6},  {0x80004005, 7},  {0x8876017C, 8},
             {0x887601AE, 9},  {0x887601C2, 10}, {0x8876024B, 11}, {0x887600FF, 12},
             {0x80070057, 12}, {0, 12}};
  for (const auto& i : ids) {
    SCOPED_TRACE(i.code);
    EXPECT_EQ(korvandd::RateErrorStringId(static_cast<HRESULT>(i.code)), i.id);
  }
  EXPECT_EQ(korvandd::FormatRateError("Could not find a suitable Direct3D device",
                                      "An internal error occured", korvandd::kNoSuitableDevice),
            "Could not find a suitable Direct3D device\nAn internal error occured (Error #255)");
  // The low 16 bits, unsigned.
  EXPECT_EQ(korvandd::FormatRateError("a", "b", static_cast<HRESULT>(0x8876FFFF)),
            "a\nb (Error #65535)");
  // Long texts come whole.
  std::string longText(300, 'x');
  // E_FAIL is 0x80004005, and its low 16 bits, 0x4005, are the 16389 printed here.
  EXPECT_EQ(korvandd::FormatRateError(longText.c_str(), longText.c_str(), E_FAIL),
            longText + "\n" + longText + " (Error #16389)");
}

}  // namespace

namespace {

TEST(RateFrame, LostSurfacesAreRestoredAndTheFrameDrawnAgain) {
  // A lost surface leads to a restore and another draw, so a frame that succeeds has one more draw
  // than restores. When a restore fails, its code is the result rather than the draw's.
  struct {
    const char* name;
    std::vector<HRESULT> draws;     // what each draw answers, in turn
    std::vector<HRESULT> restores;  // what each restore answers, in turn
    int drawn, restored;
    HRESULT result;
  } cases[] = {
      {"drawn at once", {DD_OK}, {}, 1, 0, DD_OK},
      {"lost once, restored, drawn again", {DDERR_SURFACELOST, DD_OK}, {DD_OK}, 2, 1, DD_OK},
      {"lost twice", {DDERR_SURFACELOST, DDERR_SURFACELOST, DD_OK}, {DD_OK, DD_OK}, 3, 2, DD_OK},
      {"restore fails: the frame ends",
       {DDERR_SURFACELOST},
       {DDERR_WRONGMODE},
       1,
       1,
       DDERR_WRONGMODE},
      {"another failure ends the frame", {DDERR_SURFACEBUSY}, {}, 1, 0, DDERR_SURFACEBUSY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int drawn = 0, restored = 0;
    // The counters also pick the next scripted answer. at() throws past the end of the script, so
    // one draw or restore too many fails the test instead of reading outside the vector.
    HRESULT hr = korvandd::DrawRestoringLostSurfaces([&] { return c.draws.at(drawn++); },
                                                     [&] { return c.restores.at(restored++); });
    EXPECT_EQ(drawn, c.drawn);
    EXPECT_EQ(restored, c.restored);
    EXPECT_EQ(hr, c.result);
  }
}

TEST(RateFrame, SurfacesThatStayLostEndTheFrameAfterABoundedNumberOfRestores) {
  int drawn = 0, restored = 0;
  // The draw gives up by itself long after the frame should have, so an
  // unbounded loop shows as a wrong result rather than a hang.
  HRESULT hr = korvandd::DrawRestoringLostSurfaces(
      [&] { return ++drawn > 1000 ? E_ABORT : DDERR_SURFACELOST; },
      [&] {
        ++restored;
        return DD_OK;
      });
  // The answer is the last draw's own code, so the caller learns that the surface is still lost,
  // although each restore succeeded.
  EXPECT_EQ(hr, DDERR_SURFACELOST);
  EXPECT_EQ(restored, korvandd::kRateSurfaceRestores);
  // The last permitted restore is still followed by a draw, hence one draw more than restores. The
  // limit has to stay below 1000, or the E_ABORT above would come first.
  EXPECT_EQ(drawn, korvandd::kRateSurfaceRestores + 1);
}

}  // namespace
