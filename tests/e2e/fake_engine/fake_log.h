// The fake engine's call log: one line per call, "Class.Method(args)", in
// UTF-8, appended to the file named by KORVANE_FAKE_LOG (no file: no log).
#pragma once

#include <string>

namespace fake_engine {

void LogCall(const std::wstring& line);

// True when the library name is listed (comma-separated, any case) in
// KORVANE_FAKE_ABSENT: the probes then answer 0 for it.
bool LibraryAbsent(const std::wstring& name);

// True when KORVANE_FAKE_FAIL names the class (e.g. "CpuTest"): creating
// it then fails with E_ACCESSDENIED, as an engine that is installed but
// broken would.
bool ClassFails(const std::wstring& className);

// The value of the environment variable `name` when set and not empty, else
// `fallback`: lets a test give a fixed answer texts of its own.
std::wstring TextOr(const wchar_t* name, const wchar_t* fallback);

// Milliseconds each Pause really waits: KORVANE_FAKE_PAUSE_MS, else 0.
unsigned PauseMilliseconds();

}  // namespace fake_engine
