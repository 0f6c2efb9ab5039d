// Reading the form back out of the written page, so the upload posts exactly
// what the page would, and posting it.
#include "report/upload.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include <windows.h>

#include "platform/utf8_text.h"
#include "run/figure_verdict.h"

namespace korvane {
namespace {

// Turns a finished results page back into the form post a browser would send, and posts it.
// UploadResults has PageFormFields scan the page, which hands each input tag to ParseAttributes;
// it then appends GaugeFields, encodes everything with FormBody and passes the body to the poster.
// The answer settles the outcome: no answer, a refusal whose page ReasonOf boils down to one line,
// or stored with an address. Page parsing works on bytes, and messages become wide text only when
// they are put into the outcome.
constexpr wchar_t kAnalysisPath[] = L"/Offline.asp";

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The page's character references: the four the page writes, and numeric ones.
std::string Unescape(const std::string& s) {
  static const struct {
    const char* name;
    char c;
  } kNamed[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
  std::string out;
  for (size_t i = 0; i < s.size();) {
    bool done = false;
    if (s[i] == '&') {
      for (const auto& n : kNamed) {
        const size_t len = std::char_traits<char>::length(n.name);
        if (s.compare(i, len, n.name) == 0) {
          out += n.c;
          // Stepping over the whole reference keeps its result from being read again: "&amp;lt;"
          // becomes "&lt;", not "<".
          i += len;
          done = true;
          break;
        }
      }
    }
    if (!done) out += s[i++];
  }
  return out;
}

// The attributes of one tag, from just after its name to its ">".
struct Tag {
  std::string name, type, value;
  bool hasName = false;
};

// Leaves `at` on the closing ">" or at the end of the page, so the caller can go on searching from
// there. An attribute without "=" has an empty value, and of a repeated attribute the last one
// counts.
Tag ParseAttributes(const std::string& page, size_t& at) {
  Tag tag;
  while (at < page.size() && page[at] != '>') {
    if (std::isspace(static_cast<unsigned char>(page[at]))) {
      ++at;
      continue;
    }
    const size_t keyStart = at;
    while (at < page.size() && page[at] != '=' && page[at] != '>' &&
           !std::isspace(static_cast<unsigned char>(page[at]))) {
      ++at;
    }
    const std::string key = Lower(page.substr(keyStart, at - keyStart));
    std::string value;
    if (at < page.size() && page[at] == '=') {
      ++at;
      // Inside quotes blanks and ">" belong to the value, so only the same quote character ends
      // it. With no closing quote the value takes the rest of the page and the loop ends.
      if (at < page.size() && (page[at] == '"' || page[at] == '\'')) {
        const char quote = page[at++];
        const size_t end = page.find(quote, at);
        value = page.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? page.size() : end + 1;
      } else {
        const size_t start = at;
        while (at < page.size() && page[at] != '>' &&
               !std::isspace(static_cast<unsigned char>(page[at]))) {
          ++at;
        }
        value = page.substr(start, at - start);
      }
    }
    // References are undone only after the value has been cut out; otherwise a "&quot;" inside it
    // would end it too soon.
    value = Unescape(value);
    if (key == "name") {
      tag.name = value;
      tag.hasName = true;
    } else if (key == "type") {
      tag.type = Lower(value);
    } else if (key == "value") {
      tag.value = value;
    }
  }
  return tag;
}

std::string HostText(const UploadTarget& target) {
  std::string host = ToCodePage(target.host);
  // Port 80 is the default of http and is left out; port 8080 gives "host:8080".
  if (target.port != 80) host += ":" + std::to_string(target.port);
  return host;
}

// Drops each <tag ...>...</tag> of the kinds given: what a page holds that
// is not its message.
std::string WithoutElements(std::string html, std::initializer_list<const char*> tags) {
  for (const char* tag : tags) {
    const std::string open = std::string("<") + tag, close = std::string("</") + tag + ">";
    for (;;) {
      // Lowercasing goes byte by byte and keeps the length, so positions found in the lowered copy
      // also hold in html. Each pass removes one opening tag, which is why the loop ends; an
      // element that is never closed is cut through to the end.
      const size_t start = Lower(html).find(open);
      if (start == std::string::npos) break;
      const size_t end = Lower(html).find(close, start);
      html.erase(start, end == std::string::npos ? std::string::npos : end + close.size() - start);
    }
  }
  return html;
}

// A refusal's message, without markup, for the console: the results server
// names the problem in an element of class "problem"; another server's
// page is taken whole but for its head, scripts and navigation.
std::wstring ReasonOf(const std::string& page) {
  std::string body = page;
  const size_t problem = Lower(page).find("class=problem");
  if (problem != std::string::npos) {
    const size_t start = page.find('>', problem);
    // When no "<" follows, end is npos and the oversized length makes substr take the rest. When
    // the ">" is missing, end is not used and the whole page stays as body.
    const size_t end = page.find('<', start == std::string::npos ? problem : start);
    if (start != std::string::npos) body = page.substr(start + 1, end - start - 1);
  } else {
    body = WithoutElements(body, {"head", "style", "script", "nav"});
  }
  std::string text;
  bool inTag = false;
  for (char c : body) {
    if (c == '<') {
      inTag = true;
    } else if (c == '>') {
      inTag = false;
      // A blank stands in for the tag so that words do not run together: "<p>One</p><p>Two</p>"
      // gives "One Two" once the end is trimmed.
      if (!text.empty() && text.back() != ' ') text += ' ';
    } else if (!inTag) {
      text += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
    }
  }
  std::string squeezed;
  for (char c : text) {
    if (c == ' ' && (squeezed.empty() || squeezed.back() == ' ')) continue;
    squeezed += c;
  }
  while (!squeezed.empty() && squeezed.back() == ' ') squeezed.pop_back();
  // This comes after the tags are stripped, so a "&lt;" in the message is not mistaken for markup.
  // The limit of 200 below therefore counts the decoded bytes.
  squeezed = Unescape(squeezed);
  if (squeezed.size() > 200) squeezed = squeezed.substr(0, 200) + "...";
  return FromCodePage(squeezed);
}

}  // namespace

std::vector<FormField> PageFormFields(const std::string& page) {
  std::vector<FormField> fields;
  for (size_t at = 0;;) {
    at = page.find('<', at);
    if (at == std::string::npos) break;
    ++at;
    // The blank is part of the match, so a tag whose name merely starts with "input" is passed
    // over. Near the end of the page substr returns fewer bytes and the comparison fails.
    if (Lower(page.substr(at, 6)) != "input ") continue;
    at += 6;
    // Moves `at` past the attributes, so a "<" within a quoted value does not start another tag.
    const Tag tag = ParseAttributes(page, at);
    if (!tag.hasName || tag.name.empty()) continue;
    // The one submit button is the one pressed; text boxes the page has none of.
    if (tag.type == "hidden" || tag.type == "submit") fields.push_back({tag.name, tag.value});
  }
  return fields;
}

std::vector<FormField> GaugeFields(const RunResults& results) {
  double busiest = 0;
  std::string busy;
  for (const FigureRow& f : results.figures) {
    if (f.gauged) busiest = std::max(busiest, f.otherLoad);
    // A figure that was not gauged is listed as busy too, because nothing shows it was quiet. It
    // adds nothing to busiest, which stays 0 when no figure was gauged.
    if (!(f.gauged && f.quiet)) busy += (busy.empty() ? "" : ",") + ToCodePage(f.name);
  }
  return {{"GaugeProcessors", std::to_string(std::max(1, results.processors))},
          {"GaugeOtherLoad", LoadText(busiest)},
          {"GaugeQuiet", results.Quiet() ? "True" : "False"},
          {"GaugeBusy", busy}};
}

// The name "a b" with the value "1&2" becomes "a+b=1%262"; the encoded "&" cannot be confused with
// the one that separates fields.
std::string FormBody(const std::vector<FormField>& fields) {
  std::string body;
  const auto encode = [&body](const std::string& s) {
    // Unsigned matters here: a negative char is outside what isalnum accepts, and %02X would print
    // it with more than two digits.
    for (unsigned char c : s) {
      if (std::isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_') {
        body += static_cast<char>(c);
      } else if (c == ' ') {
        body += '+';
      } else {
        char hex[4];
        std::snprintf(hex, sizeof(hex), "%%%02X", c);
        body += hex;
      }
    }
  };
  for (const FormField& f : fields) {
    if (!body.empty()) body += '&';
    encode(f.name);
    body += '=';
    encode(f.value);
  }
  return body;
}

void SleepSeconds(int seconds) { Sleep(static_cast<DWORD>(seconds) * 1000); }

UploadOutcome UploadResults(IHttpPoster& poster, const UploadTarget& target,
                            const std::string& page, const RunResults& results,
                            const UploadWait& wait) {
  UploadOutcome out;
  out.tried = true;
  const std::wstring base = L"http://" + FromCodePage(HostText(target));
  out.url = base + kAnalysisPath;
  std::vector<FormField> fields = PageFormFields(page);
  // Checked before the gauge fields are added, since with them the list would never be empty.
  if (fields.empty()) {
    out.status = L"the results page holds no form to post";
    return out;
  }
  for (FormField& g : GaugeFields(results)) fields.push_back(std::move(g));
  const std::string body = FormBody(fields);
  HttpAnswer answer = poster.PostForm(target.host, target.port, kAnalysisPath, body);
  constexpr int kLongestWait = 60;
  // A negative retryAfter or one above 60 seconds gets no second try; that 429 is then reported as
  // a refusal below.
  if (answer.answered && answer.status == 429 && answer.retryAfter >= 0 &&
      answer.retryAfter <= kLongestWait) {
    wait(answer.retryAfter);
    // The second answer replaces the first whatever it says, so another 429 ends as a refusal and
    // there is no third post.
    answer = poster.PostForm(target.host, target.port, kAnalysisPath, body);
  }
  if (!answer.answered) {
    out.status = answer.error.empty() ? L"no answer from the server" : answer.error;
    return out;
  }
  out.httpStatus = answer.status;
  // Redirects (3xx) count as success, because their location can name the stored result.
  if (answer.status < 200 || answer.status >= 400) {
    out.status = L"the server refused the results (HTTP " + std::to_wstring(answer.status) + L")";
    const std::wstring reason = ReasonOf(answer.body);
    if (!reason.empty()) out.status += L": " + reason;
    return out;
  }
  out.stored = true;
  out.status = L"stored";
  if (!answer.location.empty()) {
    out.url = answer.location[0] == L'/' ? base + answer.location : answer.location;
  }
  return out;
}

}  // namespace korvane
