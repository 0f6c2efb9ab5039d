// /run /upload: the results page's form posted to the results server as its
// Analyze button posts it, with the busy-machine gauge as extra fields, and
// the address of the stored result.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/http_post.h"
#include "report/run_results.h"

namespace korvane {

// One posted field, as bytes of the page's code page.
struct FormField {
  std::string name, value;
};

// The fields a browser posts when the page's Analyze button is pressed: the
// button itself and every hidden field, in the page's order, their values
// with the page's character references undone.
std::vector<FormField> PageFormFields(const std::string& page);

// The gauge's fields, which the server keeps beside the form's (not in the
// checksum): GaugeProcessors, GaugeOtherLoad, GaugeQuiet, GaugeBusy.
std::vector<FormField> GaugeFields(const RunResults& results);

// application/x-www-form-urlencoded.
std::string FormBody(const std::vector<FormField>& fields);

// Waits that many seconds; injected so tests need not.
using UploadWait = std::function<void(int seconds)>;
void SleepSeconds(int seconds);

// Posts the page's fields and the gauge to http://host:port/Offline.asp. A
// server that answers 429 (too many posts from this address) with a
// Retry-After of at most a minute is asked once more after that wait.
UploadOutcome UploadResults(IHttpPoster& poster, const UploadTarget& target,
                            const std::string& page, const RunResults& results,
                            const UploadWait& wait = SleepSeconds);

}  // namespace korvane
