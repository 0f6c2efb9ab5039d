// The head's limits while it arrives: the verdict on a request's head must
// not depend on how the bytes were cut into reads, and a head within the
// limits must never be refused.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "http/head_scan.h"

namespace {

using korvane_server::HeadLimits;
using korvane_server::HeadScan;

// Feeds `bytes` in pieces whose sizes come from `cuts`; the first refusal.
int FeedInPieces(const HeadLimits& limits, std::string_view bytes, std::string_view cuts,
                 bool& ended) {
  HeadScan scan(limits);
  std::size_t at = 0, cut = 0;
  while (at < bytes.size()) {
    const std::size_t size = cuts.empty()
                                 ? bytes.size()
                                 : 1 + static_cast<unsigned char>(cuts[cut++ % cuts.size()]) % 17;
    if (const int status = scan.Feed(bytes.substr(at, size))) return status;
    at += size;
  }
  ended = scan.Ended();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  // Small limits, so inputs of a few hundred bytes reach every one of them.
  const HeadLimits limits{std::size_t{8} + data[0] % 64, std::size_t{16} + data[1] % 256,
                          std::size_t{1} + data[2] % 8};
  const std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);
  const std::size_t split = rest.find('\0');
  const std::string_view bytes = rest.substr(0, split);
  const std::string_view cuts = split == std::string_view::npos ? "" : rest.substr(split + 1);

  bool endedWhole = false, endedCut = false, endedBytes = false;
  const int whole = FeedInPieces(limits, bytes, "", endedWhole);
  const int cut = FeedInPieces(limits, bytes, cuts, endedCut);
  const int byByte = FeedInPieces(limits, bytes, std::string_view("\0", 1), endedBytes);
  FUZZ_CHECK(whole == cut && whole == byByte);
  FUZZ_CHECK(whole == 0 || whole == 414 || whole == 431);
  if (whole == 0) FUZZ_CHECK(endedWhole == endedCut && endedWhole == endedBytes);

  // A head that keeps to the limits by construction is never refused: count
  // its lines as the server does (empty lines before the request line are
  // skipped; the head ends at its first empty line).
  if (whole != 0) {
    std::size_t total = 0, lines = 0, longest = 0, requestLine = 0;
    bool started = false;
    std::size_t start = 0;
    bool ended = false;
    while (start < bytes.size() && !ended) {
      const std::size_t lf = bytes.find('\n', start);
      const std::size_t end = lf == std::string_view::npos ? bytes.size() : lf;
      std::size_t length = end - start;
      const bool hasCr = length > 0 && bytes[end - 1] == '\r';
      total = (lf == std::string_view::npos ? bytes.size() : lf + 1);
      if (lf != std::string_view::npos && hasCr) --length;
      if (lf == std::string_view::npos) length = end - start;
      if (lf != std::string_view::npos && length == 0 && started) ended = true;
      if (length > 0 || started) {
        if (!started) requestLine = length;
        started = true;
        if (!ended && lf != std::string_view::npos) ++lines;
      }
      if (length > longest) longest = length;
      start = end + 1;
    }
    const bool withinLimits = total <= limits.maxHeadBytes && longest + 1 <= limits.maxLineBytes &&
                              lines <= limits.maxHeaderFields + 1;
    (void)requestLine;
    FUZZ_CHECK(!withinLimits);
  }
  return 0;
}
