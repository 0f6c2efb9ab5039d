// Class objects of a test module, fed by a table from class identifier to
// creation function: one class object per class, made on first request.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <cstddef>

namespace testcommon {

struct ClassEntry {
  const CLSID* clsid;
  // Makes an object and queries iid (outer is null unless the class aggregates).
  HRESULT (*create)(IUnknown* outer, REFIID iid, void** out);
  // Whether the class may be created inside an outer object.
  bool aggregatable;
};

// *out = the class object of clsid queried for iid. The first request for a
// class makes its class object under the frame lock; it is then kept until
// ReleaseFrameObjects. CLASS_E_CLASSNOTAVAILABLE for a class not in the table.
HRESULT GetFrameClassObject(const ClassEntry* classes, size_t count, REFCLSID clsid, REFIID iid,
                            void** out);

}  // namespace testcommon
