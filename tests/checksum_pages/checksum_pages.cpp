// Results pages for the server's checksum to judge, written by the program's
// own page writer and checksum: random models (texts of every code page
// byte, characters the code page lacks, sums that overflow, figures from 0 to
// past the 32-bit range, any choice of areas, facts left over from an
// earlier Go), and edited copies of them with what the server must say.
//   checksum_pages.exe [--count N] [--seed S]
// Writes N records to standard output, each a line "KIND NAME LENGTH" and
// the page's LENGTH bytes:
//   G  a page as the program writes it: the server must accept it;
//   A  an edited page whose checksum some value behind the printed texts
//      still gives: the server must accept it;
//   R  an edited page no such value gives: the server must refuse it.
// An edited page is the page of the edited model carrying the checksum of
// the model before the edit, as a sender who changes a figure on the page
// posts it. Which values lie behind a printed text is found by walking the
// Singles next to it until the program prints them differently, so the
// answer comes from the program's own text forms.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <random>
#include <string>
#include <vector>

#include "fakes/report_fakes.h"
#include "report/results_checksum.h"
#include "report/results_page.h"
#include "report/text_forms.h"

namespace {

using korvane::CheckState;
using korvane::Long;
using korvane::ResultsModel;
using korvane::RunVector;
using korvane::Text;
using korvane::report_fakes::FakeReportView;
using korvane::report_fakes::MemoryResultsFile;

// The eleven means the checksum reads, with the box of their area.
struct Mean {
  RunVector ResultsModel::*field;
  int box;
};
constexpr Mean kMeans[] = {
    {&ResultsModel::dhrys, 2},       {&ResultsModel::whets, 2},
    {&ResultsModel::vidMPS, 3},      {&ResultsModel::DDMPS, 5},
    {&ResultsModel::GLMPS, 4},       {&ResultsModel::MemAccessSpeed, 6},
    {&ResultsModel::cachedSpeed, 7}, {&ResultsModel::uncachedSpeed, 7},
    {&ResultsModel::icpu, 2},        {&ResultsModel::ifpu, 2},
    {&ResultsModel::immx, 2},
};
// The five texts it reads.
Text ResultsModel::*const kTexts[] = {&ResultsModel::IDCPU, &ResultsModel::BIOS,
                                      &ResultsModel::VideoBoard, &ResultsModel::navapp,
                                      &ResultsModel::CPUID};

using Random = std::mt19937_64;

double Uniform(Random& r, double low, double high) {
  return std::uniform_real_distribution<double>(low, high)(r);
}
int Between(Random& r, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(r);
}

// A mean of any size the program may hold: mostly measured figures, some 0,
// some just below or above a whole number, a few past what 32 bits sum.
float RandomMean(Random& r) {
  switch (Between(r, 0, 11)) {
    case 0:
    case 1:
      return 0;
    case 2:
      return static_cast<float>(Uniform(r, 0, 1));
    case 3:
      return static_cast<float>(std::pow(10.0, Uniform(r, -12, 0)));
    case 4:
      return static_cast<float>(Between(r, 1, 100000)) - static_cast<float>(Uniform(r, 0, 1e-4));
    case 5:
      return static_cast<float>(Between(r, 1, 100000));
    case 6:
      return static_cast<float>(std::pow(10.0, Uniform(r, 6, 8)));
    case 7:
      return static_cast<float>(std::pow(10.0, Uniform(r, 8, 9.7)));  // the sums overflow
    case 8:
      return -static_cast<float>(Uniform(r, 0, 3));
    default:
      return static_cast<float>(std::pow(10.0, Uniform(r, 0, 4)));
  }
}

// Characters of every kind: ASCII with the page's markup characters, letters
// of the upper half of the code page, and ones it lacks (written as "?").
wchar_t RandomCharacter(Random& r) {
  static const wchar_t kOthers[] = L"\u20AC\u0152\u2122\u00FF\u00E9\u00DF\u4E2D\u0416\u03A9";
  switch (Between(r, 0, 5)) {
    case 0:
      return static_cast<wchar_t>(Between(r, 0xA0, 0xFF));
    case 1:
      return kOthers[Between(r, 0, static_cast<int>(std::wcslen(kOthers)) - 1)];
    case 2:
      return L"\"<>&'= "[Between(r, 0, 6)];
    default:
      return static_cast<wchar_t>(Between(r, 0x20, 0x7E));
  }
}

Text RandomText(Random& r) {
  const int kind = Between(r, 0, 9);
  if (kind == 0) return Text();
  // Long enough, now and then, that the 16-bit sum overflows (300 x 'x'
  // passes 32767, and so do 130 bytes of 0xFF).
  const int length = kind == 1 ? Between(r, 100, 400) : Between(r, 1, 40);
  Text t;
  for (int i = 0; i < length; ++i) t += RandomCharacter(r);
  return t;
}

RunVector MeanVector(float mean) { return {mean, mean, mean, mean, 0}; }

struct Page {
  ResultsModel model;
  bool boxes[8] = {};
};

FakeReportView ViewOf(const Page& p) {
  FakeReportView view(false);
  for (int b = 0; b < 8; ++b) {
    view.SetCheck(b, p.boxes[b] ? CheckState::Checked : CheckState::Unchecked);
  }
  return view;
}

// A Go's results: facts from this Go or an earlier one for every area (a
// first Go leaves the facts of areas it did not run empty), means only for
// the areas this Go ran (the run vectors are made anew each Go).
Page RandomPage(Random& r) {
  Page p;
  p.model = korvane::report_fakes::FilledModel();
  const bool firstGo = Between(r, 0, 2) == 0;
  // Half the pages are ordinary ones (the facts' areas run, figures a
  // machine measures), which the edits are made on.
  const bool ordinary = Between(r, 0, 1) == 0;
  for (int b = 1; b <= 7; ++b) p.boxes[b] = (ordinary && b <= 3) || Between(r, 0, 3) != 0;
  p.boxes[0] = true;
  ResultsModel& m = p.model;
  for (auto text : kTexts) m.*text = RandomText(r);
  if (ordinary) {
    for (const Mean& mean : kMeans) {
      float x = RandomMean(r);
      while (std::fabs(x) >= 1e7f) x = RandomMean(r);
      m.*mean.field = MeanVector(x);
    }
  } else {
    for (const Mean& mean : kMeans) m.*mean.field = MeanVector(RandomMean(r));
  }
  m.ClockSpeed = static_cast<korvane::Integer>(Between(r, 0, 9) == 0 ? Between(r, -32768, 32767)
                                                                     : Between(r, 0, 4000));
  m.NumberOfCpus = static_cast<korvane::Integer>(Between(r, 0, 9) == 0 ? Between(r, -32768, 32767)
                                                                       : Between(r, 0, 64));
  for (int b = 1; b <= 7; ++b) {
    if (p.boxes[b]) continue;
    for (const Mean& mean : kMeans) {
      if (mean.box == b) m.*mean.field = MeanVector(0);
    }
    if (firstGo) {
      if (b == 1) m.BIOS.clear(), m.navapp.clear();
      if (b == 2) m.IDCPU.clear(), m.CPUID.clear(), m.ClockSpeed = 0, m.NumberOfCpus = 0;
      if (b == 3) m.VideoBoard.clear();
    }
  }
  return p;
}

std::string Write(const Page& p) {
  MemoryResultsFile file;
  file.Open(L"C:\\Users\\someone\\Desktop\\Korvane Results.html");
  const FakeReportView view = ViewOf(p);
  korvane::WriteResultsPage(file, L"C:\\Users\\someone\\Desktop\\Korvane Results.html", p.model,
                            view, L"http://results.example/Offline.asp",
                            [] { return korvane::report_fakes::kGoldenNow; });
  return file.bytes;
}

// The page with another checksum in its checksum field.
std::string WithChecksum(std::string page, Long checksum) {
  const std::string head = "<INPUT NAME=checksum TYPE=HIDDEN VALUE=\"";
  const std::size_t at = page.find(head);
  if (at == std::string::npos) return page;
  const std::size_t end = page.find('"', at + head.size());
  char hex[16];
  std::snprintf(hex, sizeof hex, "%X", static_cast<uint32_t>(checksum));
  return page.replace(at + head.size(), end - at - head.size(), hex);
}

// The Single next to x that the program still prints as x, in a direction.
float FarthestAlike(float x, float toward) {
  const Text text = korvane::SingleText(x);
  for (int steps = 0; steps < 1000000; ++steps) {
    const float next = std::nextafter(x, toward);
    if (next == x || korvane::SingleText(next) != text) return x;
    x = next;
  }
  return x;
}

// The lowest and highest checksum (before the mask) of the values behind the
// page's printed means; only for pages no step of which can overflow.
std::pair<Long, Long> ChecksumRange(const Page& p) {
  ResultsModel low = p.model, high = p.model;
  for (const Mean& mean : kMeans) {
    const float x = (p.model.*mean.field)[0];
    (low.*mean.field)[0] = FarthestAlike(x, -INFINITY);
    (high.*mean.field)[0] = FarthestAlike(x, INFINITY);
  }
  return {korvane::ResultsChecksum(low) ^ korvane::checksumMask,
          korvane::ResultsChecksum(high) ^ korvane::checksumMask};
}

// A page every step of whose checksum stays in range whatever lies behind
// its texts, and whose checked facts are all on it: the range above is then
// the exact set of checksums it can carry.
bool Editable(const Page& p) {
  if (!p.boxes[1] || !p.boxes[2] || !p.boxes[3]) return false;
  for (const Mean& mean : kMeans) {
    if (std::fabs((p.model.*mean.field)[0]) >= 1e7f) return false;
  }
  int sum = 0;
  try {
    for (int t = 0; t < 4; ++t) sum += korvane::CheckSumString(p.model.*kTexts[t]);
    korvane::CheckSumString(p.model.CPUID);
  } catch (const korvane::OverflowError&) {
    return false;
  }
  return sum <= 32767;
}

// One edit a sender might make; its name, for the record.
const char* Edit(Page& p, Random& r, Long& checksum) {
  ResultsModel& m = p.model;
  switch (Between(r, 0, 5)) {
    case 0:
    case 1: {
      std::vector<const Mean*> shown;
      for (const Mean& mean : kMeans) {
        if (p.boxes[mean.box]) shown.push_back(&mean);
      }
      float& x =
          (m.*shown[static_cast<std::size_t>(Between(r, 0, static_cast<int>(shown.size()) - 1))]
                  ->field)[0];
      switch (Between(r, 0, 3)) {
        case 0:
          x += Between(r, 0, 1) ? 1.0f : -1.0f;
          break;
        case 1:
          x *= static_cast<float>(1 + Uniform(r, -1e-6, 1e-6));
          break;
        case 2:
          x += static_cast<float>(Uniform(r, -0.6, 0.6));
          break;
        default:
          x = static_cast<float>(x * Uniform(r, 0.5, 2) + Between(r, 0, 1000));
          break;
      }
      if (std::fabs(x) >= 1e7f) x = 1e6f;
      return "figure";
    }
    case 2: {
      Text& t = m.*kTexts[Between(r, 0, 4)];
      if (t.empty() || Between(r, 0, 2) == 0) {
        t.insert(t.begin() + Between(r, 0, static_cast<int>(t.size())), RandomCharacter(r));
      } else if (t.size() >= 2 && Between(r, 0, 1) == 0) {
        // A swap keeps the sum: the page must still be accepted.
        const auto i = static_cast<std::size_t>(Between(r, 0, static_cast<int>(t.size()) - 2));
        std::swap(t[i], t[i + 1]);
      } else {
        t[static_cast<std::size_t>(Between(r, 0, static_cast<int>(t.size()) - 1))] =
            RandomCharacter(r);
      }
      return "text";
    }
    case 3: {
      auto& fact = Between(r, 0, 1) ? m.ClockSpeed : m.NumberOfCpus;
      fact = static_cast<korvane::Integer>(fact + Between(r, -3, 3));
      return "fact";
    }
    case 4:
      checksum += Between(r, 0, 1) ? Between(r, -3, 3) : Between(r, -200000, 200000);
      return "checksum";
    default:
      // Outside the checksum: the page stays acceptable.
      m.OSVER = RandomText(r);
      m.ADDPrimaryScore = MeanVector(RandomMean(r));
      return "unchecked";
  }
}

// What lies behind a record's page, for looking into a disagreement.
void Show(long record, const Page& p) {
  std::fprintf(stderr, "record %ld: boxes", record);
  for (int b = 1; b <= 7; ++b) std::fprintf(stderr, " %d", p.boxes[b] ? b : 0);
  std::fprintf(stderr, "\n texts:");
  for (auto text : kTexts) {
    try {
      std::fprintf(stderr, " %d", korvane::CheckSumString(p.model.*text));
    } catch (const korvane::OverflowError&) {
      std::fprintf(stderr, " overflow");
    }
  }
  std::fprintf(stderr, "\n ClockSpeed %d NumberOfCpus %d\n means:", p.model.ClockSpeed,
               p.model.NumberOfCpus);
  for (const Mean& mean : kMeans) std::fprintf(stderr, " %.9g", (p.model.*mean.field)[0]);
  std::fprintf(stderr, "\n checksum %X (%d unmasked)\n",
               static_cast<uint32_t>(korvane::ResultsChecksum(p.model)),
               korvane::ResultsChecksum(p.model) ^ korvane::checksumMask);
}

void Emit(char kind, const char* name, const std::string& page) {
  std::printf("%c %s %zu\n", kind, name, page.size());
  std::fwrite(page.data(), 1, page.size(), stdout);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  long count = 1000;
  long show = -1;  // --show N: what lies behind record N (counted from 1)
  unsigned long long seed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::wcscmp(argv[i], L"--count") == 0) count = std::wcstol(argv[i + 1], nullptr, 10);
    if (std::wcscmp(argv[i], L"--seed") == 0) seed = std::wcstoull(argv[i + 1], nullptr, 10);
    if (std::wcscmp(argv[i], L"--show") == 0) show = std::wcstol(argv[i + 1], nullptr, 10);
  }
  _setmode(_fileno(stdout), _O_BINARY);
  Random r(seed);
  for (long n = 0; n < count;) {
    Page page = RandomPage(r);
    const std::string written = Write(page);
    Emit('G', "genuine", written);
    if (++n == show) Show(n, page);
    if (n >= count || !Editable(page)) continue;
    Long checksum = korvane::ResultsChecksum(page.model);
    Page edited = page;
    const char* what = Edit(edited, r, checksum);
    if (!Editable(edited)) continue;
    const auto [low, high] = ChecksumRange(edited);
    const Long posted = checksum ^ korvane::checksumMask;
    Emit(posted >= low && posted <= high ? 'A' : 'R', what, WithChecksum(Write(edited), checksum));
    if (++n == show) {
      Show(n, edited);
      std::fprintf(stderr, " posted %X, the edit's range %d .. %d\n",
                   static_cast<uint32_t>(checksum), low, high);
    }
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
