// Identity of KorvanDD's type library.
#include "korvandd_library.h"

#include "korvandd.h"

namespace korvandd {

const testcommon::TypeLibraryId kKorvanDDLibrary = {&LIBID_KORVANDDLib, 1, 0, 0x0409};

}  // namespace korvandd
