// What makes two posts the same run of the same machine: its facts and
// every headline figure, whatever the page's time stamp or anything else
// outside them. A genuine re-run differs in its figures; a page posted again
// with a new time stamp (which the checksum does not cover) does not.
#pragma once

#include <string>

#include "intake/submission_types.h"

namespace korvane_server {

// SHA-256 over the facts (names, clock, processors, memory, video mode, OS,
// BIOS) and the figures, each length-prefixed; the time stamp left out.
std::string RepeatKey(const Submission& submission);

}  // namespace korvane_server
