// Lines of the access log: one per request, whatever the request held.
#pragma once

#include <string>
#include <string_view>

#include "http_server.h"

namespace korvane_server {

// A text as one word of a log line: blanks, control characters, "%" and
// every byte of 0x80 and above (so also the Unicode line and paragraph
// separators) as %XX; an empty text as "-".
std::string LogWord(std::string_view text);

// "TIME PEER METHOD PATH STATUS BYTES", and " for=CLIENT" when a trusted
// proxy named the client; STATUS is "-" for a request left unanswered.
std::string AccessLogLine(const std::string& time, const AccessRecord& record);

}  // namespace korvane_server
