// Which build of a registered component a run used: the file its class is
// registered to and that file's version, for the lab records of /run.
#pragma once

#include <windows.h>

#include <string>

namespace korvane {

struct ComponentVersion {
  std::wstring file;     // HKCR\CLSID\{clsid}\InprocServer32; empty when not registered
  std::wstring version;  // "1.0.42.0" from the file's version resource; empty when none
};

ComponentVersion RegisteredComponentVersion(REFCLSID clsid);

// The local time's offset from UTC now, "+01:00" or "-05:30", and the name
// of the time zone in effect ("W. Europe Standard Time").
std::wstring LocalTimeZoneOffset();
std::wstring LocalTimeZoneName();

}  // namespace korvane
