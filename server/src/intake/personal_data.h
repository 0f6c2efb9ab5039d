// What of a submission names a person rather than a machine, and how the
// server keeps it: the page's location without the Windows user name, the
// processor serial number not at all (only the fact that one was sent).
#pragma once

#include <string>
#include <string_view>

#include "intake/submission_types.h"

namespace korvane_server {

// Stands where the user-name folder of a location was.
inline constexpr std::string_view kUserMarker = "[user]";

// The two fields; neither enters the checksum.
inline constexpr std::string_view kLocationField = "location";
inline constexpr std::string_view kSerialField = "PSN";

// `location` with the folder that follows each "Users", "Documents and
// Settings" (also its short name DOCUME~n) or "Profiles" folder replaced by
// kUserMarker. Reads Windows paths (either slash) and file: URLs, whose
// folders may be percent-escaped; the rest of the text is kept as it was.
// Applied twice it changes nothing more.
std::string WithoutUserName(std::string_view location);

// The value a field is kept with: a location without its user name, an empty
// serial number, any other field as posted.
std::string KeptValue(std::string_view name, const std::string& value);

// Applies KeptValue to every field; sets facts.psnSent when a serial number
// was sent.
void DropPersonalData(Submission& submission);

}  // namespace korvane_server
