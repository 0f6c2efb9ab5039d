// The date is written by hand: strftime's day and month names follow the
// process locale, HTTP's never do.
#include "http/standard_headers.h"

#include <strings.h>

#include <cstdio>

namespace korvane_server {

// Completes a response's header list: HttpDate formats a time in UTC, and AddStandardHeaders
// appends that date and the fixed headers behind those already present.
std::string HttpDate(std::time_t t) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm tm{};
  // Fills the local tm, so concurrent calls share no static buffer as they would with gmtime.
  gmtime_r(&t, &tm);
  char text[40];
  // tm_year counts from 1900 and tm_mon from 0, so 127 and 0 print as 2027 and Jan.
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[tm.tm_wday % 7],
                tm.tm_mday, kMonths[tm.tm_mon % 12], tm.tm_year + 1900, tm.tm_hour, tm.tm_min,
                tm.tm_sec);
  return text;
}

void AddStandardHeaders(Response& res, std::time_t now) {
  const auto add = [&res](const char* name, const std::string& value) {
    for (const auto& header : res.headers) {
      // Names match in any letter case: an existing "date" stops "Date" from being added as a
      // duplicate.
      if (strcasecmp(header.first.c_str(), name) == 0) return;
    }
    res.headers.emplace_back(name, value);
  };
  add("Date", HttpDate(now));
  add("X-Content-Type-Options", "nosniff");
  add("Content-Security-Policy", kContentSecurityPolicy);
  add("X-Frame-Options", "DENY");
  add("Referrer-Policy", "no-referrer");
}

}  // namespace korvane_server
