// The form post through WinHTTP. Redirects are not followed: the results
// server answers a stored result with 303 and the result's address, which is
// what the caller wants to know. Time limits are generous upper bounds, so a
// server that is gone or mute ends the post instead of the run.
#include "platform/http_post.h"

#include <windows.h>
#include <winhttp.h>

#include "platform/error_text.h"
#include "unique_handle.h"

namespace korvane {
namespace {

// Sends one form through synchronous WinHTTP and gathers what came back into an HttpAnswer.
// PostForm opens session, connection and request, each made from the one before and closed by its
// UniqueInternet, then sends, waits, and reads the status, two optional headers and the start of
// the body. A step that must succeed ends in Failed, which turns the thread's last error into text
// and leaves answered false. ParseUploadTarget yields the host and port that PostForm expects.
struct InternetTraits {
  using Handle = HINTERNET;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { WinHttpCloseHandle(h); }
};
using UniqueInternet = UniqueHandle<InternetTraits>;

constexpr int kResolveMs = 10000, kConnectMs = 10000, kSendMs = 30000, kReceiveMs = 60000;
constexpr size_t kBodyKept = 4096;

// WinHTTP's own codes have no text in the system's message table.
const wchar_t* WinHttpErrorText(DWORD code) {
  switch (code) {
    case ERROR_WINHTTP_CANNOT_CONNECT:
      return L"the server could not be reached";
    case ERROR_WINHTTP_TIMEOUT:
      return L"the server did not answer in time";
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return L"the server's name is not known";
    case ERROR_WINHTTP_CONNECTION_ERROR:
      return L"the connection broke off";
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
      return L"the server's answer was not HTTP";
    case ERROR_WINHTTP_INVALID_URL:
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
      return L"the server's address is not valid";
    default:
      return nullptr;
  }
}

// Must run right after the call that failed, since another API call may overwrite the thread's
// last error. A code WinHttpErrorText does not know goes to ErrorText as an HRESULT; a known one
// gives, for example, "Sending the results failed: the server's name is not known (error 12007)".
std::wstring LastErrorText(const wchar_t* step) {
  const DWORD code = GetLastError();
  const wchar_t* known = WinHttpErrorText(code);
  return std::wstring(step) + L" failed: " +
         (known ? std::wstring(known) + L" (error " + std::to_wstring(code) + L")"
                : ErrorText(HRESULT_FROM_WIN32(code)));
}

class WinHttpPoster final : public IHttpPoster {
 public:
  HttpAnswer PostForm(const std::wstring& host, int port, const std::wstring& path,
                      const std::string& body) override {
    HttpAnswer answer;
    UniqueInternet session(WinHttpOpen(L"Korvane/1.0", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                       WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    // The answer is copied out, error text included, before the handles close on return, so
    // closing them cannot change the code being reported.
    if (!session) return Failed(answer, L"WinHttpOpen");
    WinHttpSetTimeouts(session.get(), kResolveMs, kConnectMs, kSendMs, kReceiveMs);
    // No traffic yet: the server is first contacted in WinHttpSendRequest. The cast keeps 16 bits,
    // so port must already lie in 1 to 65535; 65616 would become 80.
    UniqueInternet connection(
        WinHttpConnect(session.get(), host.c_str(), static_cast<INTERNET_PORT>(port), 0));
    if (!connection) return Failed(answer, L"Connecting");
    UniqueInternet request(WinHttpOpenRequest(connection.get(), L"POST", path.c_str(), nullptr,
                                              WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, 0));
    if (!request) return Failed(answer, L"WinHttpOpenRequest");
    DWORD noRedirects = WINHTTP_DISABLE_REDIRECTS;
    WinHttpSetOption(request.get(), WINHTTP_OPTION_DISABLE_FEATURE, &noRedirects,
                     sizeof(noRedirects));
    const wchar_t headers[] = L"Content-Type: application/x-www-form-urlencoded\r\n";
    // The length -1 lets WinHTTP measure the zero-terminated headers. The whole body goes with
    // this call, its size given both as part and as total, so no WinHttpWriteData follows.
    if (!WinHttpSendRequest(request.get(), headers, static_cast<DWORD>(-1L),
                            const_cast<char*>(body.data()), static_cast<DWORD>(body.size()),
                            static_cast<DWORD>(body.size()), 0)) {
      return Failed(answer, L"Sending the results");
    }
    if (!WinHttpReceiveResponse(request.get(), nullptr)) {
      return Failed(answer, L"Waiting for the answer");
    }
    DWORD status = 0, size = sizeof(status);
    if (!WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size,
                             WINHTTP_NO_HEADER_INDEX)) {
      return Failed(answer, L"Reading the answer");
    }
    answer.answered = true;
    answer.status = static_cast<int>(status);
    DWORD bytes = 0;
    WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX,
                        nullptr, &bytes, WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() == ERROR_INSUFFICIENT_BUFFER && bytes > 0) {
      // The first query reports the size with the terminator, the second without it. For "/r/42"
      // that is 12 bytes, a buffer of 7 characters, then 10 bytes and a final length of 5.
      std::wstring location(bytes / sizeof(wchar_t) + 1, L'\0');
      if (WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX,
                              location.data(), &bytes, WINHTTP_NO_HEADER_INDEX)) {
        location.resize(bytes / sizeof(wchar_t));
        answer.location = location;
      }
    }
    DWORD retry = 0;
    size = sizeof(retry);
    if (WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_RETRY_AFTER | WINHTTP_QUERY_FLAG_NUMBER,
                            WINHTTP_HEADER_NAME_BY_INDEX, &retry, &size, WINHTTP_NO_HEADER_INDEX)) {
      answer.retryAfter = static_cast<int>(retry);
    }
    // The start of the body: a refusal names its reason there.
    char buffer[1024];
    DWORD read = 0;
    // The limit is checked before a read, so 4000 bytes kept still allow one more of up to 1024,
    // and body may end above kBodyKept. A failed read ends the loop like the end of the body and
    // keeps what came.
    while (answer.body.size() < kBodyKept &&
           WinHttpReadData(request.get(), buffer, sizeof(buffer), &read) && read > 0) {
      answer.body.append(buffer, read);
    }
    return answer;
  }

 private:
  static HttpAnswer& Failed(HttpAnswer& answer, const wchar_t* step) {
    answer.error = LastErrorText(step);
    return answer;
  }
};

}  // namespace

bool ParseUploadTarget(const std::wstring& text, UploadTarget& target) {
  const size_t colon = text.rfind(L':');
  std::wstring host = colon == std::wstring::npos ? text : text.substr(0, colon);
  int port = 80;
  if (colon != std::wstring::npos) {
    const std::wstring digits = text.substr(colon + 1);
    // Five digits at most keep stoi from overflowing; 99999 passes here and falls at the range
    // check below. "host:" fails for want of digits.
    if (digits.empty() || digits.size() > 5 ||
        digits.find_first_not_of(L"0123456789") != std::wstring::npos) {
      return false;
    }
    port = std::stoi(digits);
  }
  if (host.empty() || port < 1 || port > 65535) return false;
  if (host.find_first_of(L"/\\@ ?#") != std::wstring::npos) return false;
  target.host = host;
  target.port = port;
  return true;
}

IHttpPoster& PlatformHttpPoster() {
  static WinHttpPoster poster;
  return poster;
}

}  // namespace korvane
