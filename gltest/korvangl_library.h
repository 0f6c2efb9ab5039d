// The type library every KorvanGL object serves its IDispatch from.
#pragma once

#include "type_info_cache.h"

namespace korvangl {

// KORVANGLLib, version 1.0.
extern const testcommon::TypeLibraryId kKorvanGLLibrary;

}  // namespace korvangl
