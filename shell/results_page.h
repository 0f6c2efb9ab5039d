// The HTML results page "Korvane Results.html": where it goes, the message
// naming it, and the page itself with its upload form of hidden fields.
#pragma once

#include <functional>
#include <string>

#include "results_file.h"
#include "results_model.h"
#include "view.h"

namespace korvane {

// The current local date and time; injected so tests can fix it.
using Clock = std::function<DATE()>;
DATE LocalNow();

// Opens %USERPROFILE%\desktop\Korvane Results.html (with USERPROFILE unset or
// empty, %windir%\desktop\...), else c:\Korvane Results.html, whose open is not
// checked. Answers the path tried last; the file stays open when an open worked.
std::wstring OpenResultsFile(IResultsFile& file);

// The message shown above the report, naming the file.
std::wstring SavedFileMessage(const std::wstring& path);

// Writes the page into the open file, line by line in the ANSI code page, and
// closes it. A line whose value cannot be had (a failing disk call, a detail
// index the list does not hold, a write error) is left out. `analysisAddress`
// is the form's action; `now` is read for the date line and the time stamp.
void WriteResultsPage(IResultsFile& file, const std::wstring& path, const ResultsModel& model,
                      const IFormView& view, const std::wstring& analysisAddress,
                      const Clock& now = LocalNow);

// The text with & < > " written as character references, for attribute
// values and cell text of the page.
std::wstring HtmlEscape(const std::wstring& text);
// An attribute value as the page writes it: bare when it holds nothing that
// would end it, else quoted and escaped.
std::wstring AttributeValue(const std::wstring& value);

}  // namespace korvane
