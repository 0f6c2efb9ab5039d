// Lines of the access log: one per request, whatever the request held.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvane_server {

// One finished (answered or abandoned) request, for the access log.
struct AccessRecord {
  std::string peer;       // the connection's address
  std::string forwarded;  // the client a trusted proxy named; empty without one
  std::string method;     // as sent ("" when the request line never came whole)
  std::string path;       // decoded
  int status = 0;         // 0: no answer (the connection was closed)
  std::size_t bytes = 0;  // the answer's body
};

// A text as one word of a log line: blanks, control characters, "%" and
// every byte of 0x80 and above (so also the Unicode line and paragraph
// separators) as %XX; an empty text as "-".
std::string LogWord(std::string_view text);

// "TIME PEER METHOD PATH STATUS BYTES", and " for=CLIENT" when a trusted
// proxy named the client; STATUS is "-" for a request left unanswered.
std::string AccessLogLine(const std::string& time, const AccessRecord& record);

}  // namespace korvane_server
