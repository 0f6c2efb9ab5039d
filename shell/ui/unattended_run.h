// korvane.exe /run: one Go with the boxes of the command line, no splash
// screen and no box that waits for a person; then the JSON and CSV files,
// the console summary, and the end of the program with the run's exit code.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "run/command_line.h"
#include "console_output.h"
#include "form1.h"
#include "report/history_keeper.h"
#include "run/go_observer.h"
#include "run/module_notices.h"
#include "report/run_results.h"
#include "report/steady_repeats.h"

namespace korvane::ui {

class UnattendedRun final : public IGoObserver {
 public:
  // history: the observer the window had otherwise, may be null.
  // resultsServer: the ResultsServer setting, where /upload posts by default.
  UnattendedRun(const CommandLine& command, ConsoleOutput& console, HistoryKeeper* history,
                const std::wstring& resultsServer);
  ~UnattendedRun() override;
  UnattendedRun(const UnattendedRun&) = delete;
  UnattendedRun& operator=(const UnattendedRun&) = delete;

  // Shows the window with the boxes and the repeat count of the command
  // line, and presses Go with the command line's request: the areas asked
  // for whose library is there.
  void Start(Form1& form);
  // A start that failed (Form_Load): says why on the console.
  void Failed(const std::wstring& why);
  int exitCode() const { return exitCode_; }

  StepTimes ExpectedStepTimes() override;
  IUntilSteady* UntilSteady() override { return steady_.get(); }
  void GoEnded(GoOutcome outcome, const GoRecord& record, const ResultsModel& model,
               const RunRequest& request) override;

 private:
  bool WriteFileWhole(const std::wstring& path, const std::string& bytes);
  // Posts the results; the outcome goes into `results`.
  void Upload(RunResults& results, const GoRecord& record);

  CommandLine command_;
  AreaSet runs_;  // the areas asked for that can run: the Go's selection
  std::wstring resultsServer_;
  ConsoleOutput& console_;
  HistoryKeeper* next_;
  Form1* form_ = nullptr;
  UnattendedSwitch switch_;
  std::vector<Notice> ownNotices_;  // the main program's own boxes
  std::wstring started_;
  std::unique_ptr<SteadyRepeats> steady_;  // /repeat:auto
  int exitCode_ = kExitAreaFailed;
};

}  // namespace korvane::ui
