// Building and filling the rendering-rate execute buffer.
#include "execute_buffer.h"

#include <cstring>

#include "hresult_check.h"

namespace korvandd {

namespace {

// Appends records to the byte image in order.
class Writer {
 public:
  explicit Writer(ExecuteBufferBytes& bytes) : bytes_(bytes) {}
  // Copies the record to the write position and moves on by its exact size, without padding.
  // Callers must keep the sum of all records within kExecuteBufferSize.
  template <class T>
  void Put(const T& value) {
    std::memcpy(bytes_.data() + offset_, &value, sizeof(T));
    offset_ += sizeof(T);
  }
  // The size is that of one record, the count the number of records that follow. Direct3D finds
  // the next instruction from both, so they must match the records put after it.
  void Instruction(BYTE opcode, BYTE size, WORD count) {
    D3DINSTRUCTION i = {};
    i.bOpcode = opcode;
    i.bSize = size;
    i.wCount = count;
    Put(i);
  }
  void State(DWORD type, DWORD arg) {
    D3DSTATE s = {};
    s.drstRenderStateType = static_cast<D3DRENDERSTATETYPE>(type);
    s.dwArg[0] = arg;
    Put(s);
  }
  void Vertex(float x, float y, float z, float tu, float tv) {
    D3DVERTEX v = {};
    v.x = x;
    v.y = y;
    v.z = z;
    // The normal points towards negative z, where the viewer is: the view matrix puts the origin 5
    // units in front of the eye.
    v.nx = 0.0f;
    v.ny = 0.0f;
    v.nz = -1.0f;
    v.tu = tu;
    v.tv = tv;
    Put(v);
  }

 private:
  ExecuteBufferBytes& bytes_;
  size_t offset_ = 0;
};

static_assert(sizeof(D3DVERTEX) == 32 && sizeof(D3DINSTRUCTION) == 4 && sizeof(D3DSTATE) == 8 &&
                  sizeof(D3DPROCESSVERTICES) == 16 && sizeof(D3DTRIANGLE) == 8,
              "execute buffer records have their published sizes");

}  // namespace

// The vertices take 3 x 32 = 96 bytes, which is where the instructions start. Those take 28 + 20 +
// 28 + 20 + 12 + 4 = 112, so the image fills its 208 bytes exactly; a change here must be carried
// into the header's constants.
ExecuteBufferBytes BuildExecuteBuffer(const ExecuteHandles& handles) {
  ExecuteBufferBytes bytes = {};
  Writer w(bytes);
  w.Vertex(0.0f, 1.0f, 0.0f, 0.0f, 1.0f);
  w.Vertex(-1.0f, -1.0f, 0.0f, 1.0f, 1.0f);
  w.Vertex(1.0f, -1.0f, 0.0f, 1.0f, 0.0f);

  w.Instruction(D3DOP_STATETRANSFORM, sizeof(D3DSTATE), 3);
  w.State(D3DTRANSFORMSTATE_WORLD, handles.world);
  w.State(D3DTRANSFORMSTATE_VIEW, handles.view);
  w.State(D3DTRANSFORMSTATE_PROJECTION, handles.projection);

  w.Instruction(D3DOP_STATELIGHT, sizeof(D3DSTATE), 2);
  w.State(D3DLIGHTSTATE_MATERIAL, handles.triangleMaterial);
  w.State(D3DLIGHTSTATE_AMBIENT, 0x80808080u);

  w.Instruction(D3DOP_STATERENDER, sizeof(D3DSTATE), 3);
  w.State(D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID);
  w.State(D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD);
  w.State(D3DRENDERSTATE_DITHERENABLE, FALSE);

  // Must come before the triangle, which refers to the transformed vertices by index.
  w.Instruction(D3DOP_PROCESSVERTICES, sizeof(D3DPROCESSVERTICES), 1);
  D3DPROCESSVERTICES process = {};
  process.dwFlags = D3DPROCESSVERTICES_TRANSFORMLIGHT;
  process.wStart = 0;
  process.wDest = 0;
  process.dwCount = kExecuteVertexCount;
  process.dwReserved = 0;
  w.Put(process);

  w.Instruction(D3DOP_TRIANGLE, sizeof(D3DTRIANGLE), 1);
  D3DTRIANGLE triangle = {};
  // The order 2, 1, 0 runs clockwise as the viewer sees the unrotated triangle, which is the front
  // face under Direct3D's default culling.
  triangle.v1 = 2;
  triangle.v2 = 1;
  triangle.v3 = 0;
  triangle.wFlags = D3DTRIFLAG_EDGEENABLETRIANGLE;
  w.Put(triangle);

  w.Instruction(D3DOP_EXIT, 0, 0);
  return bytes;
}

HRESULT FillExecuteBuffer(IDirect3DExecuteBuffer* buffer, const ExecuteHandles& handles) {
  D3DEXECUTEBUFFERDESC desc = {};
  desc.dwSize = sizeof(desc);
  KV_RETURN_IF_FAILED(buffer->Lock(&desc));
  // The lock is held by now, so this early exit must unlock as well. The size test keeps the
  // 208-byte copy within the buffer.
  if (!desc.lpData || desc.dwBufferSize < kExecuteBufferSize) {
    buffer->Unlock();
    return E_FAIL;
  }
  ExecuteBufferBytes bytes = BuildExecuteBuffer(handles);
  std::memcpy(desc.lpData, bytes.data(), bytes.size());
  return buffer->Unlock();
}

D3DEXECUTEDATA RateExecuteData() {
  D3DEXECUTEDATA data = {};
  data.dwSize = sizeof(data);
  data.dwVertexOffset = 0;
  data.dwVertexCount = kExecuteVertexCount;
  data.dwInstructionOffset = kExecuteInstructionOffset;
  data.dwInstructionLength = kExecuteInstructionLength;
  return data;
}

}  // namespace korvandd
