// Writes a results page whose texts hold quotes, markup and ampersands, for
// the browser check; also writes the stored texts the form must post.
//   results_page_sample.exe <page path> <expected fields path>
// The expected file holds one "name<TAB>value" line per checked field, in
// page order (a name repeated for each of its fields), UTF-8 with LF.
#include <windows.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "fakes/report_fakes.h"
#include "platform/results_file.h"
#include "report/results_page.h"
#include "platform/settings.h"
#include "report/results_checksum.h"
#include "report/text_forms.h"

namespace {

using korvane::CheckState;
using korvane::ResultsModel;

using korvane::report_fakes::FakeReportView;
using korvane::report_fakes::Utf8;

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: results_page_sample <page> <expected>\n");
    return 2;
  }
  const std::wstring page = argv[1];
  const DATE now = 46374.4375;  // 12/18/2026 10:30:00 AM

  // The filled model of the unit tests, with texts that would end an
  // attribute value or open an element if the page wrote them as they are.
  ResultsModel m = korvane::report_fakes::FilledModel();
  m.BIOS = L"Award \"Medallion\" BIOS & <b>bold</b>";
  m.BUS = L"\"><INPUT NAME=injected VALUE=1>";
  m.OSVER = L"<script>document.title='owned'</script>";
  m.APM = L"&amp; stays &amp;";
  m.BadApps = L"a.exe > b.exe";
  m.OtherApps = L"'single' \"double\"";
  m.IDCPU = L"Cyrix <6x86> & \"MX\"";
  m.CPUID = L"x=\"1\" y='2'";
  m.cpu.texts[0] = L"<i>L1</i> & \"L2\"";
  m.AccOpt = L"Full Acceleration > Normal";  // once an unquoted value
  m.vid.texts[0] = L"fill & blit";
  m.PageFileDriver = L"C:\\pagefile.sys \"x\"";
  auto* disk = static_cast<korvane::report_fakes::FakeDiskTest*>(m.diskTest.Get());
  disk->compatFlags = L"a b>c";  // once unquoted, as was the date below

  korvane::Win32ResultsFile file;
  if (!file.Open(page)) {
    std::fprintf(stderr, "cannot open the page file\n");
    return 1;
  }
  FakeReportView view;  // every box checked
  if (!korvane::WriteResultsPage(file, page, m, view,
                                 korvane::AnalysisPageAddress(korvane::DefaultSettings()),
                                 [now] { return now; })) {
    std::fprintf(stderr, "cannot write the page file\n");
    return 1;
  }

  const std::vector<std::pair<const char*, std::wstring>> expected = {
      {"timestamp", korvane::DateText(now).value_or(L"")},
      {"location", page},
      {"BIOS", m.BIOS},
      {"BUS", m.BUS},
      {"OSVER", m.OSVER},
      {"navapp", m.navapp},
      {"APM", m.APM},
      {"BadApps", m.BadApps},
      {"OtherApps", m.OtherApps},
      {"IDCPU", m.IDCPU},
      {"CPUID", m.CPUID},
      {"PSN", m.PSN},
      {"cpuDescriptions", m.cpu.texts[0]},
      {"cpuDescriptions", m.cpu.texts[1]},
      {"VideoBoard", m.VideoBoard},
      {"AccOpt", m.AccOpt},
      {"vidDescription", m.vid.texts[0]},
      {"vidDescription", m.vid.texts[1]},
      {"PageFileDriver", m.PageFileDriver},
      {"CompatFlags", disk->compatFlags},
      {"LastOptDate", korvane::DateText(disk->lastOptDate).value_or(L"")},
      {"checksum", korvane::HexText(korvane::ResultsChecksum(m))},
      // Table cells, checked by their text.
      {"cell:CPU", L" (1) " + m.IDCPU + L"@500 MHz "},
      {"cell:Video Board", m.VideoBoard},
      {"cell:OS", m.OSVER},
  };
  FILE* out = _wfopen(argv[2], L"wb");
  if (!out) {
    std::fprintf(stderr, "cannot write the expected fields\n");
    return 1;
  }
  for (const auto& [name, value] : expected) {
    std::fprintf(out, "%s\t%s\n", name, Utf8(value).c_str());
  }
  std::fclose(out);
  return 0;
}
