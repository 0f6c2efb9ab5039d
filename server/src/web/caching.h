// How long each route's answers may be kept, and a validator for those worth
// revalidating: a route's handler wrapped so that a 200 answer carries
// Cache-Control (and, when tagged, an ETag of its body, with 304 Not
// Modified to an If-None-Match that names it); any other status is no-store.
#pragma once

#include <string>
#include <string_view>

#include "http/router.h"

namespace korvane_server {

// Pages that follow every new result (front page, searches): briefly.
inline constexpr char kBriefly[] = "public, max-age=10";
// The rankings, which are read again at most every 30 seconds.
inline constexpr char kHalfAMinute[] = "public, max-age=30";
// A result's or a group's page: its standings move slowly as results arrive.
inline constexpr char kAMinute[] = "public, max-age=60";
// Answers to a post, and downloads that must be read fresh.
inline constexpr char kNoStore[] = "no-store";

// The weak tag of a body: W/"<its hash in 16 hex digits>". Weak, since the
// same page goes out gzipped or not.
std::string BodyTag(std::string_view body);

// True when an If-None-Match value names `tag` (weakly compared) or is "*".
bool NamesTag(std::string_view ifNoneMatch, const std::string& tag);

Router::Handler Cached(const char* cacheControl, bool tagged, Router::Handler handler);

}  // namespace korvane_server
