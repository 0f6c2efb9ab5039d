// Assembles the on-screen report line by line. A line whose value cannot be
// had (a missing vector element or detail entry, a failing disk call) is left
// out and the rest of the report follows.
#include "report_text.h"

#include "disk_facts.h"
#include "text_forms.h"

namespace korvane {
namespace {

// Turns the averaged model and the selected areas into one text held in memory. BuildReportText
// makes a ReportBuilder, whose Build appends the Summary block and then the Details block to the
// shared text_ through Line. An area adds to either block only when it is selected, and OpenGL and
// Direct3D also need the model's own flag. Run vectors supply the headline figures, with the mean
// in element 0 and the spread at an index that depends on the repeat count, while detail lists
// supply labelled lines in the Details.
constexpr wchar_t kLineBreak[] = L"\r\n";
constexpr wchar_t kPlusMinus = L'\u00B1';

// Serves one report: the model and areas are held by reference and must outlive the builder, and
// text_ is never cleared, so a second Build would append a second report to the first.
class ReportBuilder {
 public:
  ReportBuilder(const ResultsModel& model, const IAreaSelection& areas, int repeats)
      : model_(model), areas_(areas), repeats_(repeats) {}

  Text Build() {
    Line(L"");
    Line(L"Summary");
    Summary();
    Details();
    return text_;
  }

 private:
  void Line(const Text& line) {
    text_ += line;
    text_ += kLineBreak;
  }

  bool Selected(Area area) const { return areas_.Selected(area); }
  bool OpenGLSelected() const { return Selected(Area::OpenGL) && model_.bOpenGL != 0; }
  bool Direct3DSelected() const { return Selected(Area::Direct3D) && model_.bDirect3D != 0; }

  // Mean, then "±spread(relative%)" when R > 1 and the mean is not 0, then U.
  void Headline(const RunVector& v, const wchar_t* unit) {
    if (v.empty()) return;
    const float mean = v[0];
    Text line = R2Text(mean);
    if (repeats_ > 1 && mean != 0) {
      // With R = 3 the spread is v[4], so the vector needs at least five elements. A shorter one
      // drops the whole line, mean included, not just the spread.
      const size_t spreadIndex = static_cast<size_t>(repeats_) + 1;
      if (spreadIndex >= v.size()) return;
      const float spread = v[spreadIndex];
      // The mean is known not to be 0 here, so the division is defined. A spread of 2.5 on a mean
      // of 50 gives 2.5 * 100 / 50 = 5 percent.
      const float relative = spread * 100.0f / mean;
      line += kPlusMinus;
      line += R2Text(spread) + L"(" + R2Text(relative) + L"%)";
    }
    Line(line + unit);
  }

  void Heading(const wchar_t* name) {
    Line(L"");
    Line(name);
    Line(L"");
  }

  void DetailLines(Integer count, const std::vector<float>& values,
                   const std::vector<Text>& texts) {
    // The count comes from the model and is not assumed to match the two lists, so each index is
    // tested against both. With count 3, three values and two texts, indexes 0 and 1 print and 2
    // is skipped; a count of 0 or less prints nothing.
    for (int i = 0; i < count; ++i) {
      const size_t at = static_cast<size_t>(i);
      if (at >= values.size() || at >= texts.size()) continue;
      Line(texts[at] + L": " + R2Text(values[at]));
    }
  }
  void DetailLines(const DetailList& list) { DetailLines(list.count, list.values, list.texts); }

  void MeanLine(const wchar_t* label, const RunVector& v) {
    if (v.empty()) return;
    Line(label + R2Text(v[0]));
  }

  // The getter is a member pointer that picks which date DiskFactText asks the disk object for; an
  // empty result leaves out label and date together.
  void DateLine(const wchar_t* label, DiskDateGetter get) {
    if (auto date = DiskFactText(model_.diskTest.Get(), get)) Line(label + *date);
  }

  // The processor name belongs to System and the count and clock line to Cpu, so selecting Cpu
  // alone gives count and clock with no name above them.
  void Summary() {
    if (Selected(Area::System)) Line(model_.IDCPU);
    if (Selected(Area::Cpu)) {
      Line(L"(" + IntegerText(model_.NumberOfCpus) + L") " + IntegerText(model_.ClockSpeed) +
           L" MHz");
    }
    if (Selected(Area::System)) Line(model_.OSVER);
    if (Selected(Area::Video)) {
      Line(model_.VideoBoard);
      Line(IntegerText(model_.vidw) + L"x" + IntegerText(model_.vidh) + L"@" +
           IntegerText(model_.vidbpp) + L"bits/pixel");
    }
    if (Selected(Area::Cpu)) {
      Headline(model_.dhrys, L" MIPS (Integer operations)");
      Headline(model_.whets, L" MFLOPS (Floating point operations)");
      Headline(model_.icpu, L" (Integer application simulation)");
      Headline(model_.ifpu, L" (Floating point application simulation)");
      Headline(model_.immx, L" (MMX application simulation)");
    }
    if (Selected(Area::Video)) Headline(model_.vidMPS, L" Video MPixels/s");
    if (OpenGLSelected()) Headline(model_.GLMPS, L" OpenGL MPixels/s");
    if (Direct3DSelected()) {
      Headline(model_.DDMPS, L" Direct3D MPixels/s");
      // The driver scores need a DXVersion of at least 600: at 599 all three lines are left out
      // even if their vectors are filled. The secondary score also needs bHasSecondary.
      if (model_.DXVersion >= 600) {
        Headline(model_.ADDNullScore, L" Direct3D Null driver score");
        Headline(model_.ADDPrimaryScore, L" Direct3D Primary driver score");
        if (model_.bHasSecondary != 0) {
          Headline(model_.ADDSecondaryScore, L" Direct3D Secondary driver score");
        }
      }
    }
    if (Selected(Area::Memory)) Headline(model_.MemAccessSpeed, L" RAM MB/s");
    if (Selected(Area::Disk)) {
      Headline(model_.cachedSpeed, L" cached disk MB/s");
      Headline(model_.uncachedSpeed, L" uncached disk MB/s");
    }
  }

  void Details() {
    if (Selected(Area::System)) SystemDetails();
    if (Selected(Area::Cpu)) CpuDetails();
    if (Selected(Area::Video)) {
      Heading(L"Video Details");
      Line(L"AccOpt: " + model_.AccOpt);
      DetailLines(model_.vid);
    }
    if (OpenGLSelected()) {
      Heading(L"OpenGL Details");
      DetailLines(model_.gl);
    }
    if (Direct3DSelected()) {
      Heading(L"Direct3D Details");
      Line(L"DirectX Version " + IntegerText(model_.DXVersion));
      DetailLines(model_.dd);
      DetailLines(model_.dd1);
    }
    if (Selected(Area::Memory)) MemoryDetails();
    if (Selected(Area::Disk)) DiskDetails();
  }

  void SystemDetails() {
    Heading(L"System Details");
    Line(L"BIOS: " + model_.BIOS);
    Line(L"Bus: " + model_.BUS);
    Line(L"APM: " + model_.APM);
    Line(L"Possible 'hog' apps running: " +
         (model_.BadApps.empty() ? Text(L"(none)") : model_.BadApps));
    Line(L"Other apps running: " + model_.OtherApps);
  }

  void CpuDetails() {
    Heading(L"CPU Details");
    Line(L"CPU load: " + IntegerText(model_.cpuload));
    Line(L"low MIPS: " + IntegerText(model_.lowmips));
    Line(L"CPUID: " + model_.CPUID);
    Line(L"MMX Present: " + LocaleFlagText(model_.bHaveMMX));
    Line(L"3DNow Present: " + LocaleFlagText(model_.bHave3DNow));
    Line(L"Streaming SIMD Extensions Present: " + LocaleFlagText(model_.bHaveKNI));
    Line(L"Processor Serial Number Present & Enabled: " + LocaleFlagText(model_.bHavePSNUM));
    if (model_.bHavePSNUM != 0) Line(L"Processor Serial Number: " + model_.PSN);
    DetailLines(model_.cpu);
    DetailLines(model_.icpuDetail);
  }

  void MemoryDetails() {
    Heading(L"Memory Details");
    MeanLine(L"Memory Read Speed (MB/s): ", model_.MemReadSpeed);
    MeanLine(L"Memory Write Speed (MB/s): ", model_.MemWriteSpeed);
    MeanLine(L"Memory Copy Speed (MB/s): ", model_.MemCopySpeed);
    Line(L"Installed RAM (MB): " + IntegerText(model_.InstalledRAM));
    Line(L"Free RAM (MB): " + IntegerText(model_.FreeRAM));
    Line(L"Memory used (%): " + IntegerText(model_.MemoryUsed));
    Line(L"Page File Driver: " + model_.PageFileDriver);
    Line(L"Total Page File (MB): " + IntegerText(model_.TotalPageFile));
    Line(L"Free Page File (MB): " + IntegerText(model_.FreePageFile));
    DetailLines(model_.mem);
  }

  void DiskDetails() {
    Heading(L"Disk Details");
    DateLine(L"Disk Last Scanned: ", &IDiskTest::get_LastScanDate);
    DateLine(L"Disk Last Optimized: ", &IDiskTest::get_LastOptDate);
    Line(L"");
    Line(L"Cached Disk, " + IntegerText(model_.NBlocksCached) + L" blocks");
    // The cached and uncached figures share one count and one list of descriptions, so the three
    // lists must stay parallel: index i has to mean the same entry in each.
    DetailLines(model_.nDiskDetails, model_.cachedDetails, model_.DiskDescriptions);
    Line(L"");
    Line(L"Uncached Disk, " + IntegerText(model_.NBlocksUncached) + L" blocks");
    DetailLines(model_.nDiskDetails, model_.uncachedDetails, model_.DiskDescriptions);
  }

  const ResultsModel& model_;
  const IAreaSelection& areas_;
  const int repeats_;
  Text text_;
};

}  // namespace

Text BuildReportText(const ResultsModel& model, const IAreaSelection& areas, int repeats) {
  return ReportBuilder(model, areas, repeats).Build();
}

}  // namespace korvane
