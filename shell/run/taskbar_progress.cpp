// Taskbar progress of a Go, and the shell's ITaskbarList3 behind the seam.
#include "taskbar_progress.h"

#include <wrl/client.h>

#include <algorithm>
#include <cmath>

namespace korvane {

// Sends a Go's progress to the taskbar button, leaving out what it already shows. tip_ and last_
// change only when the button accepted the call, so a refused tip is sent again with the next
// snapshot. The fraction is scaled to whole steps of kScale, so 0.4567 becomes 457 and smaller
// changes cost no call.
void TaskbarProgress::Show(const GoProgress& progress) {
  if (!button_ || !window_) return;
  if (!progress.running) {
    if (shown_) button_->SetProgressState(window_, TBPF_NOPROGRESS);
    if (!tip_.empty()) button_->SetThumbnailTooltip(window_, nullptr);
    shown_ = false;
    tip_.clear();
    return;
  }
  const std::wstring tip = ProgressText(progress);
  if (tip != tip_ && SUCCEEDED(button_->SetThumbnailTooltip(window_, tip.c_str()))) tip_ = tip;
  // A negative fraction would turn into a huge unsigned value in the cast below.
  const double fraction = std::clamp(progress.fraction, 0.0, 1.0);
  const auto done = static_cast<ULONGLONG>(std::lround(fraction * kScale));
  // The first value of a Go skips the comparison, as last_ may still hold the previous Go's value.
  if (!shown_) {
    // Before the button exists (a window not yet shown) the call fails;
    // the next value tries again.
    if (FAILED(button_->SetProgressState(window_, TBPF_NORMAL))) return;
    shown_ = true;
  } else if (done == last_) {
    return;
  }
  if (SUCCEEDED(button_->SetProgressValue(window_, done, kScale))) last_ = done;
}

namespace {

class ShellTaskbarButton final : public ITaskbarButton {
 public:
  explicit ShellTaskbarButton(Microsoft::WRL::ComPtr<ITaskbarList3> list)
      : list_(std::move(list)) {}
  HRESULT SetProgressState(HWND window, TBPFLAG state) override {
    return list_->SetProgressState(window, state);
  }
  HRESULT SetProgressValue(HWND window, ULONGLONG done, ULONGLONG total) override {
    return list_->SetProgressValue(window, done, total);
  }
  HRESULT SetThumbnailTooltip(HWND window, const wchar_t* text) override {
    return list_->SetThumbnailTooltip(window, text);
  }

 private:
  Microsoft::WRL::ComPtr<ITaskbarList3> list_;
};

}  // namespace

// COM must be initialised on the calling thread, or the creation fails and the answer is null.
std::unique_ptr<ITaskbarButton> MakeShellTaskbarButton() {
  Microsoft::WRL::ComPtr<ITaskbarList3> list;
  if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&list)))) {
    return nullptr;
  }
  // The taskbar list needs HrInit before its other methods may be called.
  if (FAILED(list->HrInit())) return nullptr;
  return std::make_unique<ShellTaskbarButton>(std::move(list));
}

}  // namespace korvane
