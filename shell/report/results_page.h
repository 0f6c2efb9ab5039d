// The HTML results page "Korvane Results.html": where it goes, the message
// naming it, and the page itself with its upload form of hidden fields.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/area_selection.h"
#include "model/results_model.h"
#include "platform/results_file.h"
#include "run/report_steps.h"

namespace korvane {

// The current local date and time; injected so tests can fix it.
using Clock = std::function<DATE()>;
DATE LocalNow();

// Where the page goes, in order: %USERPROFILE%\desktop\Korvane Results.html
// (with USERPROFILE unset or empty, %windir%\desktop\...), then
// c:\Korvane Results.html.
std::vector<std::wstring> ResultsPagePlaces();

// The file beside a place that the page is written into before it replaces
// the page there.
std::wstring TemporaryPagePath(const std::wstring& place);

// Saves the page at the first of ResultsPagePlaces where it can be written
// whole: into the temporary file beside the place, then put in place of the
// previous page. Where an open, a write, the close or the replacing fails,
// the previous page stays as it was, the temporary file goes, and the next
// place is tried.
SavedPage SaveResultsPage(IResultsFile& file, const ResultsModel& model,
                          const IAreaSelection& areas, const std::wstring& analysisAddress,
                          const Clock& now = LocalNow);

// The message shown above the report: the file the page was saved in, or
// that it could not be saved and the places tried.
std::wstring SavedFileMessage(const SavedPage& saved);
std::wstring SavedFileMessage(const std::wstring& path);
std::wstring NotSavedMessage(const std::vector<std::wstring>& tried);

// Writes the page into the open file, line by line in the ANSI code page, and
// closes it. A line whose value cannot be had (a failing disk call, a detail
// index the list does not hold) is left out. A failed write ends the page:
// the answer is true only when every line was written and the file closed.
// `path` is the page's own location for its form; `analysisAddress` is the
// form's action; `now` is read for the date line and the time stamp.
bool WriteResultsPage(IResultsFile& file, const std::wstring& path, const ResultsModel& model,
                      const IAreaSelection& areas, const std::wstring& analysisAddress,
                      const Clock& now = LocalNow);

}  // namespace korvane
