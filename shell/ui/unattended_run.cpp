// The unattended Go of /run and what it leaves behind.
#include "unattended_run.h"

#include "message_box.h"
#include "platform/error_text.h"
#include "report/history_keeper.h"
#include "korvandd_shell.h"
#include "korvangl_shell.h"
#include "kv98.h"
#include "platform/component_version.h"
#include "platform/http_post.h"
#include "report/run_results.h"
#include "report/upload.h"
#include "platform/whole_file.h"

namespace korvane::ui {

UnattendedRun::UnattendedRun(const CommandLine& command, ConsoleOutput& console,
                             HistoryKeeper* history, const std::wstring& resultsServer)
    : command_(command), resultsServer_(resultsServer), console_(console), next_(history) {
  // The program's own boxes (the engine check, a fatal start) are written
  // down too. A question only comes when a person asked for it (Esc: "Stop
  // after the current test?"), so it is still put to them.
  SetMessageBoxHandler([this](HWND owner, const std::wstring& text, const std::wstring& title,
                              unsigned type) -> int {
    if ((type & MB_TYPEMASK) == MB_YESNO) {
      return MessageBoxW(owner, text.c_str(), title.c_str(), type);
    }
    ownNotices_.push_back(Notice{title, text});
    return IDOK;
  });
}

UnattendedRun::~UnattendedRun() { SetMessageBoxHandler(nullptr); }

void UnattendedRun::Start(Form1& form) {
  form_ = &form;
  // The window shows what runs; the Go itself reads the request, not the boxes.
  for (const AreaRow& row : Areas()) {
    const int box = BoxOf(row.area);
    const bool on = command_.areas.Selected(row.area) && form.CheckEnabled(box);
    runs_.Set(row.area, on);
    form.SetCheck(box, on ? CheckState::Checked : CheckState::Unchecked);
  }
  form.SetSpinnerValue(command_.repeat);
  if (command_.repeatAuto) steady_ = std::make_unique<SteadyRepeats>(runs_, command_.steadyPercent);
  form.Show();
  form.PostGo(RunRequest{&runs_, command_.repeat});
}

void UnattendedRun::Failed(const std::wstring& why) {
  std::wstring text = L"Korvane could not start: " + why + L"\r\n";
  for (const Notice& n : ownNotices_) text += L"  " + n.text + L"\r\n";
  console_.Write(text);
  exitCode_ = kExitCouldNotStart;
}

StepTimes UnattendedRun::ExpectedStepTimes() {
  started_ = LocalTimeStamp();
  return next_ ? next_->ExpectedStepTimes() : DefaultStepTimes();
}

bool UnattendedRun::WriteFileWhole(const std::wstring& path, const std::string& bytes) {
  unsigned long error = 0;
  if (WriteWholeFile(path, bytes, &error)) return true;
  console_.Write(L"Korvane could not write " + path + L": " + Win32ErrorText(error) + L"\r\n");
  return false;
}

void UnattendedRun::Upload(RunResults& results, const GoRecord& record) {
  UploadOutcome& out = results.upload;
  const std::wstring where = command_.uploadTo.empty() ? resultsServer_ : command_.uploadTo;
  UploadTarget target;
  std::optional<std::string> page;
  if (!ParseUploadTarget(where, target)) {
    out.tried = true;
    out.status = L"the results server \"" + where + L"\" is not HOST or HOST:PORT";
  } else if (!record.saved.saved || !(page = ReadWholeFile(record.saved.path))) {
    out.tried = true;
    out.url = L"http://" + where + L"/Offline.asp";
    out.status = L"the results page was not saved, so there is nothing to post";
  } else {
    out = UploadResults(PlatformHttpPoster(), target, *page, results);
  }
  console_.Write(out.stored ? L"Uploaded: " + out.url + L"\r\n"
                            : L"Upload to " + out.url + L" failed: " + out.status + L"\r\n");
}

void UnattendedRun::GoEnded(GoOutcome outcome, const GoRecord& record, const ResultsModel& model,
                            const RunRequest& request) {
  if (next_) next_->GoEnded(outcome, record, model, request);
  if (!record.reported) {
    console_.Write(L"Korvane: tests stopped before a repeat finished; nothing written\r\n");
    exitCode_ = kExitStopped;
  } else {
    RunResults results = CollectRunResults(model, request);
    // An area asked for whose library is missing (its box disabled) did
    // not run: its headline figure failed.
    for (const AreaRow& row : Areas()) {
      if (!command_.areas.Selected(row.area) || request.Selected(row.area)) continue;
      AreaResult missing;
      missing.area = row.area;
      missing.failed.push_back(row.library ? row.figures.front().name : L"(not run)");
      results.areas.push_back(missing);
    }
    results.stopped = outcome == GoOutcome::Stopped;
    results.repeatsAsked = command_.repeat;
    results.started = started_;
    if (command_.repeatAuto) {
      results.untilSteady = true;
      results.steadyPercent = command_.steadyPercent;
      if (results.stopped) {
        results.steadyReason = L"Stopped after " + std::to_wstring(results.repeats) + L" repeats";
      } else {
        const SteadyVerdict v = JudgeSteady(model, runs_, results.repeats, command_.steadyPercent);
        results.steady = v.steady;
        results.steadyReason = v.why;
      }
    }
    results.finished = LocalTimeStamp();
    results.timeZone = LocalTimeZoneOffset();
    results.timeZoneName = LocalTimeZoneName();
    results.components = {{L"KV98", RegisteredComponentVersion(CLSID_SystemInfo)},
                          {L"KorvanDD", RegisteredComponentVersion(CLSID_kvDD)},
                          {L"KorvanGL", RegisteredComponentVersion(CLSID_kvGL)}};
    for (const AreaResult& a : results.areas) {
      // An area whose box could not be checked did not run: its time stays 0.
      if (request.Selected(a.area)) {
        results.areaSeconds[BoxOf(a.area)] = record.measured.area[BoxOf(a.area)];
      }
    }
    if (record.saved.saved) {
      results.resultsPage = record.saved.path;
    } else {
      results.fileNotWritten = true;
      for (size_t i = 0; i < record.saved.tried.size(); ++i) {
        const unsigned long error = i < record.saved.errors.size() ? record.saved.errors[i] : 0;
        results.resultsPageErrors.push_back(record.saved.tried[i] + L": " + Win32ErrorText(error));
      }
    }
    results.notices = ownNotices_;
    for (Notice& n : switch_.Notices()) results.notices.push_back(std::move(n));
    for (std::wstring& busy : results.BusyNotices()) {
      results.notices.push_back(Notice{L"Korvane", std::move(busy)});
    }
    if (next_) {
      for (const std::wstring& problem : next_->problems()) {
        results.notices.push_back(Notice{L"Korvane", problem});
      }
    }
    // The CSV first, so the JSON's exit code counts it too.
    const bool csvWritten =
        !command_.csv.empty() && WriteFileWhole(command_.csv, RunCsv(results, model));
    if (!command_.csv.empty() && !csvWritten) results.fileNotWritten = true;
    results.uploadAsked = command_.upload;
    if (command_.upload) {
      const std::wstring where = command_.uploadTo.empty() ? resultsServer_ : command_.uploadTo;
      results.upload.url = L"http://" + where + L"/Offline.asp";  // where it is going
    }
    const bool jsonWritten =
        !command_.json.empty() && WriteFileWhole(command_.json, RunJson(results, model));
    if (!command_.json.empty() && !jsonWritten) results.fileNotWritten = true;
    exitCode_ = results.ExitCode();
    console_.Write(RunSummary(results, record.reportText));
    // Every file is written before the upload, so a failed upload loses
    // nothing.
    if (command_.upload) {
      Upload(results, record);
      results.uploadFailed = !results.upload.stored;
      // Both again with the upload's outcome and exit code.
      if (csvWritten) WriteFileWhole(command_.csv, RunCsv(results, model));
      if (jsonWritten) WriteFileWhole(command_.json, RunJson(results, model));
      exitCode_ = results.ExitCode();
    }
    // The report's log: what the modules would have shown, below the report.
    if (!results.notices.empty() && form_) {
      std::wstring log = L"\r\nNotices\r\n\r\n";
      for (const Notice& n : results.notices) log += n.caption + L": " + n.text + L"\r\n";
      form_->AppendReport(log);
    }
  }
  if (form_ && form_->hwnd()) PostMessageW(form_->hwnd(), WM_CLOSE, 0, 0);
}

}  // namespace korvane::ui
