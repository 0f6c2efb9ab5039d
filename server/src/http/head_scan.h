// Limits on a request's head checked while it arrives, before it is whole: a
// request line or a header line that never ends, or headers without end,
// are refused once they pass the limit instead of being buffered.
#pragma once

#include <cstddef>
#include <string_view>

namespace korvane_server {

struct HeadLimits {
  std::size_t maxLineBytes;  // the request line and each header line, without CRLF
  std::size_t maxHeadBytes;  // request line and headers together
  std::size_t maxHeaderFields;
};

class HeadScan {
 public:
  explicit HeadScan(const HeadLimits& limits) : limits_(limits) {}
  // The request's bytes as they come, in order, from its first on. Answers 0
  // while the head keeps to the limits (and for every byte after its end),
  // else the status to refuse it with: 414 for the request line, 431 for
  // the headers.
  int Feed(std::string_view bytes);
  bool Ended() const { return ended_; }

 private:
  HeadLimits limits_;
  std::size_t total_ = 0;  // bytes of the head so far
  std::size_t line_ = 0;   // bytes of the current line so far, a CR at its end included
  bool cr_ = false;        // the current line's last byte was a CR
  std::size_t lines_ = 0;  // lines ended so far (the request line first)
  bool ended_ = false;
};

}  // namespace korvane_server
