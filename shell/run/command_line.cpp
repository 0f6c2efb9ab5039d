// Parsing /run, /tests, /repeat, /json, /csv, /history and /?.
#include "command_line.h"

#include "platform/http_post.h"

#include <cwchar>
#include <cwctype>

namespace korvane {

namespace {

// Turns the program's arguments into a CommandLine holding the mode and its options.
// ParseCommandLine reads them in turn, handing area lists to ParseAreas and repeat values to
// ParseAutoRepeat. Which arguments may go together is checked only after the loop, so their order
// does not matter for that. The first error ends parsing through Bad, whose result carries the
// message and none of the options gathered so far.
std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(c));
  return s;
}

CommandLine Bad(std::wstring why) {
  CommandLine c;
  c.mode = CommandLine::Mode::Bad;
  c.error = std::move(why);
  return c;
}

bool ParseAreas(const std::wstring& list, AreaSet& areas) {
  areas = AreaSet();
  size_t start = 0;
  bool any = false;
  // The "<=" makes an empty last item count: "cpu," has size 4, start becomes 4, and an empty name
  // is looked up instead of being ignored. After the last item start is size + 1, which ends the
  // loop.
  while (start <= list.size()) {
    size_t comma = list.find(L',', start);
    if (comma == std::wstring::npos) comma = list.size();
    const AreaRow* area = FindArea(Lower(list.substr(start, comma - start)));
    if (!area) return false;
    areas.Set(area->area, true);
    any = true;
    start = comma + 1;
  }
  return any;
}

// "auto" or "auto:P" with 0 < P <= 100 (a point or a comma for the decimals).
bool ParseAutoRepeat(const std::wstring& value, double& percent) {
  const std::wstring lower = Lower(value);
  // Plain "auto" leaves percent untouched, so the value the caller already holds stays in force.
  if (lower == L"auto") return true;
  if (lower.rfind(L"auto:", 0) != 0) return false;
  std::wstring number = value.substr(5);
  for (wchar_t& c : number) {
    if (c == L',') c = L'.';
  }
  // Allowing digits and points only keeps out signs, exponents and words such as "inf", which
  // wcstod would accept.
  if (number.empty() || number.find_first_not_of(L"0123456789.") != std::wstring::npos) {
    return false;
  }
  wchar_t* end = nullptr;
  const double p = std::wcstod(number.c_str(), &end);
  // Parsing must reach the terminator: "1.2.3" stops at its second point and is refused. "2,5" has
  // become "2.5" by now and passes.
  if (!end || *end != L'\0' || !(p > 0) || p > 100) return false;
  percent = p;
  return true;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::wstring>& args) {
  CommandLine c;
  if (args.empty()) return c;
  bool run = false, history = false, tests = false, repeat = false;
  for (const std::wstring& arg : args) {
    if (arg.size() < 2 || (arg[0] != L'/' && arg[0] != L'-')) {
      return Bad(L"Unknown argument: " + arg);
    }
    // Only the first colon separates name from value, so "/json:C:\a.json" keeps the drive's colon
    // in its value. The name is colon - 1 characters long because it starts after the slash: in
    // "/tests:cpu" the colon is at 6 and the name has 5.
    const size_t colon = arg.find(L':');
    const std::wstring name =
        Lower(arg.substr(1, colon == std::wstring::npos ? arg.npos : colon - 1));
    const bool hasValue = colon != std::wstring::npos;
    const std::wstring value = hasValue ? arg.substr(colon + 1) : std::wstring();
    // Returns at once, so whatever follows is not checked; an error in an earlier argument has
    // already been returned.
    if (name == L"?" && !hasValue) {
      c.mode = CommandLine::Mode::Usage;
      return c;
    } else if (name == L"run" && !hasValue) {
      run = true;
    } else if (name == L"history" && !hasValue) {
      history = true;
    } else if (name == L"tests" && hasValue) {
      if (!ParseAreas(value, c.areas)) return Bad(L"Unknown test list: " + value);
      tests = true;
    } else if (name == L"repeat" && hasValue) {
      if (ParseAutoRepeat(value, c.steadyPercent)) {
        c.repeatAuto = true;
        // With auto this is the upper limit on the runs.
        c.repeat = 9;
      } else if (value.size() != 1 || value[0] < L'1' || value[0] > L'9') {
        return Bad(L"The repeat count must be 1 to 9, or auto[:P] with P a percentage: " + value);
      } else {
        c.repeat = value[0] - L'0';
        // The last /repeat wins, so a plain count has to switch off an earlier auto.
        c.repeatAuto = false;
      }
      repeat = true;
    } else if (name == L"upload") {
      // Parsed only to check the value; the text itself is stored, and it is empty for a plain
      // /upload.
      UploadTarget target;
      if (hasValue && !ParseUploadTarget(value, target)) {
        return Bad(L"/upload takes HOST or HOST:PORT (port 1 to 65535): " + value);
      }
      c.upload = true;
      c.uploadTo = value;
    } else if ((name == L"json" || name == L"csv") && hasValue && !value.empty()) {
      (name == L"json" ? c.json : c.csv) = value;
    } else {
      return Bad(L"Unknown argument: " + arg);
    }
  }
  if (run && history) return Bad(L"/run and /history cannot go together");
  if (history && (tests || repeat || !c.json.empty() || !c.csv.empty() || c.upload)) {
    return Bad(L"/history takes no other argument");
  }
  // Any arguments that got this far without /run or /history are options that need a run.
  if (!run && !history) return Bad(L"/tests, /repeat, /json, /csv and /upload need /run");
  if (!tests) c.areas = AreaSet::All();
  c.mode = run ? CommandLine::Mode::Run : CommandLine::Mode::History;
  return c;
}

std::wstring UsageText() {
  return L"Usage: korvane.exe [/run [/tests:LIST] [/repeat:N|auto[:P]] [/json:FILE] [/csv:FILE]\r\n"
         L"                         [/upload[:HOST[:PORT]]]]\r\n"
         L"       korvane.exe /history\r\n"
         L"\r\n"
         L"  (none)        open the window\r\n"
         L"  /run          run one Go without the splash screen or boxes that wait for a\r\n"
         L"                person, write the results page, then end\r\n"
         L"  /tests:LIST   the areas, comma-separated: system,cpu,video,opengl,direct3d,\r\n"
         L"                memory,disk (default: all)\r\n"
         L"  /repeat:N     repeat the selection N times, 1 to 9 (default 3)\r\n"
         L"  /repeat:auto[:P]  repeat until every figure's spread is at most P % (default\r\n"
         L"                2) and its runs were quiet, at most 9 times\r\n"
         L"  /json:FILE    write the figures, details, facts and notices as JSON\r\n"
         L"  /csv:FILE     write the figures and details as CSV\r\n"
         L"  /upload[:HOST[:PORT]]  post the results to the results server (default: the\r\n"
         L"                ResultsServer setting) as the page's Analyze does; print its address\r\n"
         L"  /history      write \"Korvane History.html\" beside the results page, open it\r\n"
         L"  /?            show this text\r\n"
         L"\r\n" +
         ExitCodesText();
}

}  // namespace korvane
