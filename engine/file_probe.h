// Looks a file up in one of the places the system keeps libraries.
#pragma once

#include <string>

namespace kv98 {

enum ProbeScopeKind : long {
  kScopeFolder = 0,   // the folder given with the scope
  kScopeWindows = 1,  // the Windows folder
  kScopeSystem = 2,   // the system folder (GetSystemDirectory)
  kScopePath = 3,     // the library search path (SearchPath)
};

bool IsKnownScope(long scope);

// File size in bytes (at least 1, at most 2147483647) when the file exists in
// the scope as a file, 0 when it does not.
long ProbeFileInScope(long scope, const std::wstring& folder, const std::wstring& name);

}  // namespace kv98
