// Header lookup, query decoding and reason phrases.
#include "http/message.h"

#include <strings.h>

#include <cstring>

namespace korvane_server {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The first match in sending order wins. The pointer leads into `headers` itself, so it holds only
// until that vector is changed; the public getters return copies.
const std::string* FindHeader(const HttpHeaders& headers, const std::string& name) {
  for (const auto& [key, value] : headers) {
    if (strcasecmp(key.c_str(), name.c_str()) == 0) return &value;
  }
  return nullptr;
}

}  // namespace

std::string Request::get_header_value(const std::string& name) const {
  const std::string* value = FindHeader(headers, name);
  return value ? *value : std::string();
}

bool Request::has_header(const std::string& name) const {
  return FindHeader(headers, name) != nullptr;
}

bool Request::has_param(const std::string& name) const { return params.count(name) > 0; }

// A parameter given without a value also yields "", so only has_param tells it from an absent one.
std::string Request::get_param_value(const std::string& name) const {
  const auto it = params.find(name);
  return it == params.end() ? std::string() : it->second;
}

void Response::set_content(std::string content, const std::string& type) {
  body = std::move(content);
  set_header("Content-Type", type);
}

// Overwrites in place, so calling set_content twice still leaves a single Content-Type.
void Response::set_header(const std::string& name, const std::string& value) {
  for (auto& [key, old] : headers) {
    if (strcasecmp(key.c_str(), name.c_str()) == 0) {
      old = value;
      return;
    }
  }
  headers.emplace_back(name, value);
}

std::string Response::get_header_value(const std::string& name) const {
  const std::string* value = FindHeader(headers, name);
  return value ? *value : std::string();
}

// Decodes in a single pass and never rescans its output: "%2541" becomes "%41", not "A". The
// result may hold any byte, NUL included.
std::string PercentDecode(const std::string& text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Both digits must lie inside the text, so a cut-off "%4" at the end is copied literally.
    if (c == '%' && i + 2 < text.size()) {
      const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += plusIsSpace && c == '+' ? ' ' : c;
  }
  return out;
}

void SplitTarget(const std::string& whole, std::string& path,
                 std::multimap<std::string, std::string>& params) {
  // The absolute form ("http://host/path?query", which a server must
  // accept) names the same resource as its path and query alone.
  std::string target = whole;
  for (const char* scheme : {"http://", "https://"}) {
    const std::size_t length = std::strlen(scheme);
    if (target.size() >= length && strncasecmp(target.c_str(), scheme, length) == 0) {
      const std::size_t rest = target.find_first_of("/?", length);
      target = rest == std::string::npos ? "/" : target.substr(rest);
      if (target[0] == '?') target.insert(0, "/");
      break;
    }
  }
  const std::size_t question = target.find('?');
  // The target is split before decoding, so an escaped "%3F" stays part of the path instead of
  // starting the query. A "+" in the path stays a plus.
  path = PercentDecode(target.substr(0, question), false);
  params.clear();
  if (question == std::string::npos) return;
  const std::string query = target.substr(question + 1);
  // When the last pair ends at query.size(), `at` moves one past it and the loop stops. Empty
  // pairs are skipped: "a=1&&b" gives a as "1" and b as "".
  for (std::size_t at = 0; at <= query.size();) {
    std::size_t end = query.find('&', at);
    if (end == std::string::npos) end = query.size();
    const std::string pair = query.substr(at, end - at);
    if (!pair.empty()) {
      const std::size_t equals = pair.find('=');
      // Only the first "=" separates, and decoding comes after the split, so values may hold "&"
      // and "=": "a=b%26c=d" gives a as "b&c=d".
      params.emplace(PercentDecode(pair.substr(0, equals), true),
                     equals == std::string::npos ? std::string()
                                                 : PercentDecode(pair.substr(equals + 1), true));
    }
    at = end + 1;
  }
}

}  // namespace korvane_server
