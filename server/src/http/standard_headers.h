// Headers every answer carries, whoever made it (a route, the router's
// error page, a refusal of the layer): the date from this origin's clock and
// what a public site tells browsers about its pages.
#pragma once

#include <ctime>
#include <string>

#include "http/message.h"

namespace korvane_server {

// The pages load nothing from elsewhere, run no script, style themselves
// with their own <style> element and draw charts as inline SVG; forms post
// only here, and no other site may frame them.
inline constexpr char kContentSecurityPolicy[] =
    "default-src 'none'; style-src 'unsafe-inline'; img-src 'self'; form-action 'self'; "
    "base-uri 'none'; frame-ancestors 'none'";

// `t` as an HTTP date (IMF-fixdate): "Mon, 04 Jan 2027 06:30:00 GMT".
std::string HttpDate(std::time_t t);

// Date, X-Content-Type-Options, Content-Security-Policy, X-Frame-Options
// and Referrer-Policy; a header the answer set itself is kept.
void AddStandardHeaders(Response& res, std::time_t now);

}  // namespace korvane_server
