// Identity of KorvanGL's type library.
#include "korvangl_library.h"

#include "korvangl.h"

namespace korvangl {

const testcommon::TypeLibraryId kKorvanGLLibrary = {&LIBID_KORVANGLLib, 1, 0, 0x0409};

}  // namespace korvangl
