// The type library every KorvanDD object serves its IDispatch from.
#pragma once

#include "type_info_cache.h"

namespace korvandd {

// KORVANDDLib, version 1.0.
extern const testcommon::TypeLibraryId kKorvanDDLibrary;

}  // namespace korvandd
