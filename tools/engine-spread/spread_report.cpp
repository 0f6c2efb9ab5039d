// Prints, per figure, the engine's spread, its native twin's spread in the same
// minutes, their ratio, what fails the quiet-machine bar, and each run's
// deviation from the median, from the "values by run" lines of
// engine-spread.exe and of native-twin (built and run by tools/engine-spread.sh).
//   spread-report RUNS ENGINE_VALUES TWIN_VALUES
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "spread_report.h"

namespace s = korvane::spread;

namespace {

// Loads both value files, indexes the twin's figures by name and walks the engine's in file order,
// so the engine's file decides which rows appear and a figure found in the twin's alone is
// dropped. Each row joins the relative spread with the verdict from Check, and the deviation rows
// are printed below it. A figure without a twin still gets a row, with dashes for the twin and the
// ratio.
struct Figure {
  std::string name;
  std::vector<double> values;
};

// Lines that do not end in `runs` numbers after a name, such as headings, are skipped silently. A
// file that cannot be opened gives an empty list, just like one without matching lines.
std::vector<Figure> Read(const char* path, size_t runs) {
  std::ifstream in(path);
  std::vector<Figure> out;
  std::string line;
  while (std::getline(in, line)) {
    Figure f;
    if (s::ParseRunsLine(line, runs, &f.name, &f.values)) out.push_back(f);
  }
  return out;
}

// Keeps run order, so engine and twin columns line up: runs of 90, 100 and 120 print as -10.0,
// +0.0 and +20.0.
void Deviations(const char* who, const std::vector<double>& values) {
  std::printf("    %-8s", who);
  for (double d : s::DeviationsPercent(values)) std::printf(" %+6.1f", d);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for text that is no number, so that is refused here too.
  if (argc != 4 || std::atoi(argv[1]) < 2) {
    std::fprintf(stderr, "usage: spread-report RUNS ENGINE_VALUES TWIN_VALUES\n");
    return 2;
  }
  const size_t runs = static_cast<size_t>(std::atoi(argv[1]));
  const std::vector<Figure> engine = Read(argv[2], runs);
  std::map<std::string, std::vector<double>> twin;
  // A name that occurs twice keeps its last values.
  for (const Figure& f : Read(argv[3], runs)) twin[f.name] = f.values;
  if (engine.empty()) {
    std::fprintf(stderr, "spread-report: no engine figures of %zu runs in %s\n", runs, argv[2]);
    return 1;
  }
  std::printf("per figure, %zu runs taken in turn with the native twin's:\n", runs);
  std::printf("%-22s %9s %9s %7s  %s\n", "figure", "engine %", "twin %", "ratio",
              "against the quiet-machine bar");
  for (const Figure& f : engine) {
    const double spread = s::SpreadOf(f.values).relativePercent;
    const auto t = twin.find(f.name);
    const std::vector<double> none;
    const std::vector<double>& tv = t == twin.end() ? none : t->second;
    const std::string check = s::Check(f.values, tv);
    if (tv.empty()) {
      std::printf("%-22s %9.2f %9s %7s  %s\n", f.name.c_str(), spread, "-", "-",
                  check.empty() ? "ok" : check.c_str());
    } else {
      const double twinSpread = s::SpreadOf(tv).relativePercent;
      // A twin spread of 0 allows no division, so the ratio column then shows 0.00.
      std::printf("%-22s %9.2f %9.2f %7.2f  %s\n", f.name.c_str(), spread, twinSpread,
                  twinSpread > 0 ? spread / twinSpread : 0.0, check.empty() ? "ok" : check.c_str());
    }
    Deviations("engine", f.values);
    if (!tv.empty()) Deviations("twin", tv);
  }
  std::printf(
      "(deviation of each run from the figure's median, %%; a run that swings in both\n"
      " rows at once is the machine, one that swings in the engine's alone is not)\n");
  return 0;
}
