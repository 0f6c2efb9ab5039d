// The rendering-rate scene's 208-byte execute buffer: three vertices of one
// green triangle, then the instructions that set the transforms, the light
// and render states, transform and light the vertices and draw the triangle.
#pragma once

#include "ddraw_uuids.h"

#include <array>
#include <cstdint>

namespace korvandd {

inline constexpr uint32_t kExecuteBufferSize = 208;
inline constexpr uint32_t kExecuteVertexCount = 3;
inline constexpr uint32_t kExecuteInstructionOffset = 96;
inline constexpr uint32_t kExecuteInstructionLength = 112;

struct ExecuteHandles {
  D3DMATRIXHANDLE world = 0, view = 0, projection = 0;
  D3DMATERIALHANDLE triangleMaterial = 0;
};

using ExecuteBufferBytes = std::array<uint8_t, kExecuteBufferSize>;

// The buffer's contents for these handles.
ExecuteBufferBytes BuildExecuteBuffer(const ExecuteHandles& handles);

// Locks the execute buffer, writes the bytes, unlocks. Answers the first failure.
HRESULT FillExecuteBuffer(IDirect3DExecuteBuffer* buffer, const ExecuteHandles& handles);

// The execute data of the buffer: 3 vertices at 0, 112 bytes of instructions at 96.
D3DEXECUTEDATA RateExecuteData();

}  // namespace korvandd
