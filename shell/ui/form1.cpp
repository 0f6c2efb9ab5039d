// The main window: controls from the table, the IFormView the run driver and
// Form_Load talk to, context help, and a Go that survives the window closing.
#include "form1.h"

#include <commctrl.h>

#include <cmath>

#include "platform/busy_counters.h"
#include "run/go_click.h"
#include "escape_hook.h"
#include "history_command.h"
#include "message_box.h"
#include "resource.h"
#include "report/results_report_steps.h"

namespace korvane::ui {
namespace {

constexpr COLORREF kStatusColour = RGB(255, 0, 0);

struct KindStyle {
  const wchar_t* className;
  DWORD style;
  DWORD exStyle;
};

KindStyle StyleOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::Frame:
      return {L"BUTTON", BS_GROUPBOX, 0};
    case ControlKind::CheckBox:
      return {L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0};
    case ControlKind::PushButton:
      return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0};
    case ControlKind::TextBox:
      return {L"EDIT", ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
    case ControlKind::ReportBox:
      return {L"EDIT", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP,
              WS_EX_CLIENTEDGE};
    case ControlKind::UpDown:
      return {UPDOWN_CLASSW, UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0};
    case ControlKind::Label:
      return {L"STATIC", SS_LEFT, 0};
    case ControlKind::StatusLabel:
      // SS_NOTIFY: the label must see the mouse for its tool tip.
      return {L"STATIC", SS_LEFT | SS_NOTIFY, 0};
  }
  return {L"STATIC", 0, 0};
}

size_t IndexOf(int id) {
  for (size_t i = 0; i < kForm1Controls.size(); ++i) {
    if (kForm1Controls[i].id == id) return i;
  }
  return kForm1Controls.size();
}

// The progress bar under the status text, in Frame2's twips: below Label2
// (which ends at 855), above the frame's lower edge.
constexpr TwipRect kProgressRect{120, 870, 3135, 75};
constexpr int kProgressRange = 1000;

class PerformanceClock final : public IGoClock {
 public:
  double Seconds() override {
    LARGE_INTEGER now, frequency;
    if (!QueryPerformanceCounter(&now) || !QueryPerformanceFrequency(&frequency) ||
        frequency.QuadPart == 0) {
      return GetTickCount64() / 1000.0;
    }
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
  }
};

std::wstring Hex32(unsigned long value) {
  wchar_t buffer[16];
  wsprintfW(buffer, L"%08lX", value);
  return buffer;
}

}  // namespace

Form1::Form1(Form1Deps deps) : deps_(std::move(deps)) {}

Form1::~Form1() {
  if (hwnd_) DestroyWindow(hwnd_);
}

bool Form1::Create(HINSTANCE instance) {
  instance_ = instance;
  const HICON icon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_KORVANE));
  const HICON smallIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_KORVANE),
                                                        IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                        GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  if (!RegisterRoutedClass<Form1>(instance, kForm1Class, icon, smallIcon)) return false;
  // Fixed dialog frame: no resizing, no minimize or maximize box, so the
  // title bar can carry the context-help button.
  const DWORD style = WS_CAPTION | WS_SYSMENU;
  const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTEXTHELP;
  const Dpi dpi = ScreenDpi();
  RECT rc{0, 0, TwipsToPixelsX(kForm1ClientWidth, dpi), TwipsToPixelsY(kForm1ClientHeight, dpi)};
  if (!AdjustWindowRectEx(&rc, style, FALSE, exStyle)) return false;
  hwnd_ = CreateWindowExW(exStyle, kForm1Class, kForm1Caption, style, CW_USEDEFAULT, CW_USEDEFAULT,
                          rc.right - rc.left, rc.bottom - rc.top, nullptr, nullptr, instance, this);
  if (!hwnd_) return false;
  deps_.loop.WindowOpened();
  deps_.loop.AddFilter(this);
  if (!CreateControls()) return false;
  CreateToolTips();
  if (!CreateProgressBar()) return false;
  if (HMENU menu = GetSystemMenu(hwnd_, FALSE)) {
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING | MF_GRAYED, kSysStopCommand, L"Stop\tEsc");
    AppendMenuW(menu, MF_STRING, kSysHistoryCommand, L"History\u2026");
  }
  taskbarProgress_ = std::make_unique<TaskbarProgress>(deps_.taskbar, hwnd_);
  return true;
}

bool Form1::CreateProgressBar() {
  const Dpi dpi = ScreenDpi();
  RECT r = TwipsToPixels(kProgressRect, dpi);
  const RECT frame = TwipsToPixels(kForm1Controls[IndexOf(kFrame2Id)].rect, dpi);
  OffsetRect(&r, frame.left, frame.top);
  // Hidden until a Go runs, so the idle window looks as it always did.
  progress_ = CreateWindowExW(0, PROGRESS_CLASSW, nullptr, WS_CHILD | WS_CLIPSIBLINGS | PBS_SMOOTH,
                              r.left, r.top, r.right - r.left, std::max<LONG>(r.bottom - r.top, 2),
                              hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kProgressId)),
                              instance_, nullptr);
  if (!progress_) return false;
  SendMessageW(progress_, PBM_SETRANGE32, 0, kProgressRange);
  // Above the frame it lies in; it is no tab stop, so the tab order stays.
  SetWindowPos(progress_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (toolTip_) {
    TOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = hwnd_;
    ti.uId = reinterpret_cast<UINT_PTR>(progress_);
    ti.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  }
  return true;
}

void Form1::EnableStopCommand(bool enabled) {
  if (!hwnd_) return;
  if (HMENU menu = GetSystemMenu(hwnd_, FALSE)) {
    EnableMenuItem(menu, kSysStopCommand, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
  }
}

void Form1::SetProgress(const GoProgress& progress) {
  if (progress_) {
    const int pos =
        progress.running ? static_cast<int>(std::lround(progress.fraction * kProgressRange)) : 0;
    SendMessageW(progress_, PBM_SETPOS, static_cast<WPARAM>(pos), 0);
    ShowWindow(progress_, progress.running ? SW_SHOWNA : SW_HIDE);
    if (toolTip_) {
      progressTip_ = ProgressText(progress);
      TOOLINFOW ti{};
      ti.cbSize = sizeof(ti);
      ti.hwnd = hwnd_;
      ti.uId = reinterpret_cast<UINT_PTR>(progress_);
      ti.lpszText = const_cast<wchar_t*>(progressTip_.c_str());
      SendMessageW(toolTip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    }
  }
  if (taskbarProgress_) taskbarProgress_->Show(progress);
}

void Form1::SetSpinnerValue(long value) {
  if (HWND spin = control(kUpDown1Id)) SendMessageW(spin, UDM_SETPOS32, 0, value);
}

void Form1::AppendReport(const std::wstring& text) {
  HWND box = control(kText2Id);
  if (!box) return;
  const int length = GetWindowTextLengthW(box);
  SendMessageW(box, EM_SETSEL, static_cast<WPARAM>(length), length);
  SendMessageW(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

void Form1::PostGo(const RunRequest& request) {
  postedRequest_ = request;
  if (hwnd_) {
    PostMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(kGoId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(control(kGoId)));
  }
}

void Form1::ShowHistoryPage() {
  const HistoryShown shown = WriteAndOpenHistoryPage();
  if (!shown.written) {
    ShowMessage(L"The history page could not be written: " + shown.page + L": " + shown.error,
                kForm1Caption, MB_OK | MB_ICONEXCLAMATION);
  } else if (!shown.opened) {
    ShowMessage(L"No program opened the history page " + shown.page + L".", kForm1Caption,
                MB_OK | MB_ICONINFORMATION);
  }
}

void Form1::AskStop() {
  if (!running_ || stopRequested_ || askingStop_ || destroyed_) return;
  askingStop_ = true;
  const int answer =
      ShowMessage(L"Stop after the current test?", kForm1Caption, MB_YESNO | MB_ICONQUESTION);
  askingStop_ = false;
  if (answer == IDYES && running_) stopRequested_ = true;
}

bool Form1::CreateControls() {
  const Dpi dpi = ScreenDpi();
  for (size_t i = 0; i < kForm1Controls.size(); ++i) {
    const ControlDef& def = kForm1Controls[i];
    const KindStyle ks = StyleOf(def.kind);
    RECT r = TwipsToPixels(def.rect, dpi);
    if (def.containerId != 0) {
      const RECT frame = TwipsToPixels(kForm1Controls[IndexOf(def.containerId)].rect, dpi);
      OffsetRect(&r, frame.left, frame.top);
    }
    fonts_[i] = CreateFormFont(def.font, dpi);
    if (def.kind == ControlKind::Label) {
      // Sized to its text.
      const SIZE size = MeasureText(fonts_[i].get(), def.caption);
      r.right = r.left + size.cx;
      r.bottom = r.top + size.cy;
    }
    DWORD style = ks.style;
    // "All tests" lies out of sight: no key may reach it, so it is no tab
    // stop and sits in a group of its own, where the arrow keys cannot lead.
    // It keeps its role for the program (Check1_Click, its check state).
    if (def.id == kCheck1Id) style = (style & ~WS_TABSTOP) | WS_GROUP;
    if (def.id == kCheck1Id + 1) style |= WS_GROUP;
    HWND ctl = CreateWindowExW(
        ks.exStyle, ks.className, def.caption, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style,
        r.left, r.top, r.right - r.left, r.bottom - r.top, hwnd_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(def.id)), instance_, nullptr);
    if (!ctl) return false;
    controls_[i] = ctl;
    SendMessageW(ctl, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_[i].get()), FALSE);
    switch (def.kind) {
      case ControlKind::CheckBox:
        SendMessageW(ctl, BM_SETCHECK, BST_CHECKED, 0);
        break;
      case ControlKind::ReportBox:
        SendMessageW(ctl, EM_SETLIMITTEXT, 0, 0);
        break;
      case ControlKind::UpDown:
        SendMessageW(ctl, UDM_SETBUDDY, reinterpret_cast<WPARAM>(control(kText1Id)), 0);
        SendMessageW(ctl, UDM_SETRANGE32, kRepeatMin, kRepeatMax);
        SendMessageW(ctl, UDM_SETPOS32, 0, kRepeatDefault);
        break;
      default:
        break;
    }
  }
  // The frames lie behind the boxes and labels drawn over them; only
  // non-tab-stops move, so the tab order stays that of the table.
  for (int frameId : {kFrame1Id, kFrame2Id}) {
    SetWindowPos(control(frameId), HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  return true;
}

void Form1::CreateToolTips() {
  toolTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, instance_, nullptr);
  if (!toolTip_) return;
  for (size_t i = 0; i < kForm1Controls.size(); ++i) {
    const ControlDef& def = kForm1Controls[i];
    if (!def.toolTip || !controls_[i]) continue;
    TOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = hwnd_;
    ti.uId = reinterpret_cast<UINT_PTR>(controls_[i]);
    ti.lpszText = const_cast<wchar_t*>(def.toolTip);
    SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  }
}

FormLoadResult Form1::Load() {
  return Form_Load(*this, model_, deps_.factory, deps_.settings.webSite);
}

void Form1::Show() {
  if (!hwnd_) return;
  ShowWindow(hwnd_, SW_SHOW);
  UpdateWindow(hwnd_);
  SetFocus(FirstFocus());
}

HWND Form1::FirstFocus() const {
  if (!hwnd_) return nullptr;
  return GetNextDlgTabItem(hwnd_, nullptr, FALSE);
}

void Form1::MoveFocus(bool backwards) {
  HWND focus = GetFocus();
  if (focus && !IsChild(hwnd_, focus)) focus = nullptr;
  HWND next = GetNextDlgTabItem(hwnd_, focus, backwards ? TRUE : FALSE);
  if (next) SetFocus(next);
}

void Form1::FocusGoAfterRun() {
  HWND go = control(kGoId);
  if (!hwnd_ || !go || !IsWindowEnabled(go)) return;
  // Go lost the focus when it was disabled for the run.
  HWND focus = GetFocus();
  if (focus && IsChild(hwnd_, focus)) return;
  if (GetActiveWindow() == hwnd_) {
    SetFocus(go);
  } else {
    lastFocus_ = go;  // given back when the window is active again
  }
}

void Form1::ShowFatalError(const FormLoadResult& failure) {
  const std::wstring text = L"Run-time error " + std::to_wstring(static_cast<long>(failure.error)) +
                            L" (0x" + Hex32(static_cast<unsigned long>(failure.error)) + L"):\r\n" +
                            failure.description + L"\r\n\r\n" + failure.source;
  ShowMessage(text, kForm1Caption, MB_OK | MB_ICONSTOP);
}

HWND Form1::control(int id) const {
  const size_t i = IndexOf(id);
  return i < controls_.size() ? controls_[i] : nullptr;
}

HWND Form1::CheckBox(int index) const {
  if (index < 0 || index >= kCheck1Count) return nullptr;
  return control(kCheck1Id + index);
}

CheckState Form1::Check(int index) const {
  HWND box = CheckBox(index);
  if (!box) {
    // Once the window has gone, the boxes read as they stood when it closed,
    // for what a Go that had reported still keeps (its history record).
    const bool known = destroyed_ && index >= 0 && index < kCheck1Count;
    return known ? closedChecks_[static_cast<size_t>(index)] : CheckState::Unchecked;
  }
  switch (SendMessageW(box, BM_GETCHECK, 0, 0)) {
    case BST_CHECKED:
      return CheckState::Checked;
    case BST_INDETERMINATE:
      return CheckState::Grayed;
    default:
      return CheckState::Unchecked;
  }
}

void Form1::SetCheck(int index, CheckState state) {
  HWND box = CheckBox(index);
  if (!box || Check(index) == state) return;
  SendMessageW(box, BM_SETCHECK, static_cast<WPARAM>(state), 0);
  // A change of state by the program raises the click handler as a click does.
  Check1_Click(*this, index);
}

bool Form1::CheckEnabled(int index) const {
  HWND box = CheckBox(index);
  return box && IsWindowEnabled(box);
}

void Form1::EnableCheck(int index, bool enabled) {
  if (HWND box = CheckBox(index)) EnableWindow(box, enabled ? TRUE : FALSE);
}

long Form1::SpinnerValue() const {
  HWND spin = control(kUpDown1Id);
  if (!spin) return kRepeatDefault;
  BOOL error = FALSE;
  const LRESULT pos = SendMessageW(spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error));
  return static_cast<long>(pos);
}

void Form1::SetStatus(const std::wstring& text) {
  if (HWND label = control(kLabel2Id)) SetWindowTextW(label, text.c_str());
}

void Form1::SetReport(const std::wstring& text) {
  if (HWND box = control(kText2Id)) SetWindowTextW(box, text.c_str());
}

void Form1::SetBusy(bool busy) {
  busy_ = busy;
  RefreshCursor();
}

void Form1::SetGoEnabled(bool enabled) {
  if (HWND go = control(kGoId)) EnableWindow(go, enabled ? TRUE : FALSE);
}

int Form1::ShowMessage(const std::wstring& text, const std::wstring& title, unsigned type) {
  return ShowMessageBox(hwnd_, text, title, type);
}

bool Form1::Yield() {
  const bool running = deps_.loop.PumpPending();
  return running && !destroyed_;
}

void Form1::RefreshCursor() {
  if (!hwnd_) return;
  POINT p;
  if (!GetCursorPos(&p)) return;
  HWND under = WindowFromPoint(p);
  if (under != hwnd_ && !IsChild(hwnd_, under)) return;
  const LRESULT hit = SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
  SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
               MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE));
}

bool Form1::PreTranslate(MSG& msg) {
  if (!hwnd_ || (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd))) return false;
  const bool key = msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST;
  // Should the focus ever reach the hidden "All tests" box, its keys change
  // nothing and the focus moves to where the user can see it.
  if (key && msg.hwnd == CheckBox(0)) {
    if (HWND first = FirstFocus()) SetFocus(first);
    return true;
  }
  // Tab moves on from every control. The dialog manager would hand it to the
  // multi-line report box, which wants it and, its parent being no dialog,
  // keeps the focus for good.
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0 &&
      GetKeyState(VK_MENU) >= 0) {
    MoveFocus(GetKeyState(VK_SHIFT) < 0);
    return true;
  }
  // Arrows and space between the controls, as in a dialog.
  return IsDialogMessageW(hwnd_, &msg) != FALSE;
}

void Form1::OnCommand(int id, int code) {
  // Enter: the dialog manager sends IDOK, this window having no default
  // button. On the focused Go it is a press of Go; elsewhere it does nothing.
  if (id == IDOK && code == 0) {
    HWND go = control(kGoId);
    if (go && GetFocus() == go && IsWindowEnabled(go)) OnGo();
    return;
  }
  if (code != BN_CLICKED) return;
  if (id >= kCheck1Id && id < kCheck1Id + kCheck1Count) {
    Check1_Click(*this, id - kCheck1Id);
  } else if (id == kGoId) {
    OnGo();
  }
}

void Form1::OnGo() {
  // Go is disabled while a run goes on; a click already queued before that
  // must not start a second run inside the first. A click on the enabled Go
  // can still arrive inside the run's last yield, after Go came back: that
  // one is a real request, remembered and posted once the run has returned
  // (posting it at once would have the yield's own pump take it up again
  // and again without end).
  if (running_) {
    HWND go = control(kGoId);
    if (go && IsWindowEnabled(go)) goRequested_ = true;
    return;
  }
  running_ = true;
  stopRequested_ = false;
  deps_.loop.HandlerBegan();
  EnableStopCommand(true);
  std::optional<EscapeHook> escape(std::in_place, hwnd_, kAskStopMessage);
  // A posted request runs once; a press of Go runs what the controls show.
  const RunRequest request = postedRequest_ ? *postedRequest_ : RequestFromControls(*this);
  postedRequest_.reset();
  ResultsReportSteps report(model_, *request.areas, deps_.settings);
  GoRecord record;
  if (deps_.observer) {
    record.expected = deps_.observer->ExpectedStepTimes();
    record.untilSteady = deps_.observer->UntilSteady();
  }
  PerformanceClock clock;
  record.clock = &clock;
  // Every figure says how busy other programs kept the machine meanwhile.
  model_.busyCounters = &PlatformBusyCounters();
  const GoOutcome outcome = Go_Click(*this, model_, report, deps_.modules, request, &record);
  escape.reset();
  running_ = false;
  if (!destroyed_) {
    EnableStopCommand(false);
    FocusGoAfterRun();
  }
  // A Go that reported is kept (history, result files) even when the window
  // was closed in the Go's last yield, after its report and page were made.
  GoOutcome ended = outcome;
  if (outcome == GoOutcome::WindowClosed && record.reported) {
    ended = record.finishedRuns < request.repeats && !record.endedSteady ? GoOutcome::Stopped
                                                                         : GoOutcome::Finished;
  }
  if (deps_.observer && ended != GoOutcome::WindowClosed) {
    deps_.observer->GoEnded(ended, record, model_, request);
  }
  if (destroyed_) {
    model_ = ResultsModel();
  } else if (goRequested_) {
    PostMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(kGoId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(control(kGoId)));
  }
  goRequested_ = false;
  deps_.loop.HandlerEnded();
}

void Form1::OnHelp(const HELPINFO& info) {
  if (info.iContextType != HELPINFO_WINDOW) return;
  const ControlDef* def = FindForm1Control(info.iCtrlId);
  if (reinterpret_cast<HWND>(info.hItemHandle) == hwnd_) def = nullptr;
  const int pageTopic = def && def->f1Topic ? def->f1Topic : kForm1HelpTopic;
  if (contextHelpMode_) {
    if (def && def->popupTopic)
      deps_.help.ShowPopup(hwnd_, def->popupTopic, pageTopic, info.MousePos);
  } else {
    deps_.help.ShowTopic(hwnd_, pageTopic);
  }
}

void Form1::OnDestroy() {
  // The boxes still exist here; they go after their parent.
  for (int i = 0; i < kCheck1Count; ++i) closedChecks_[static_cast<size_t>(i)] = Check(i);
  destroyed_ = true;
  deps_.loop.RemoveFilter(this);
  // A Go still on the stack holds the engine objects; they go when it returns.
  if (!running_) model_ = ResultsModel();
}

LRESULT Form1::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = hwnd_;
  switch (msg) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      HWND ctl = reinterpret_cast<HWND>(lParam);
      if (ctl == control(kLabel2Id)) {
        SetTextColor(dc, kStatusColour);
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      if (ctl == control(kText1Id) || ctl == control(kText2Id)) {
        // Read-only, but still text boxes: keep the window colours.
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      }
      break;
    }
    case WM_SETCURSOR:
      if (busy_) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      break;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd, focus)) lastFocus_ = focus;
      } else {
        SetFocus(lastFocus_ && IsWindow(lastFocus_) && lastFocus_ != CheckBox(0) ? lastFocus_
                                                                                 : FirstFocus());
      }
      return 0;
    case kAskStopMessage:
      AskStop();
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == kSysStopCommand) {
        AskStop();
        return 0;
      }
      if ((wParam & 0xFFF0) == kSysHistoryCommand) {
        ShowHistoryPage();
        return 0;
      }
      if ((wParam & 0xFFF0) == SC_CONTEXTHELP) {
        // The system's "?" mode sends WM_HELP for the control clicked next.
        // Observed on Wine 8: no "?" is drawn in the title bar and this
        // command returns at once without the mode; F1 works there.
        contextHelpMode_ = true;
        const LRESULT result = DefWindowProcW(hwnd, msg, wParam, lParam);
        contextHelpMode_ = false;
        return result;
      }
      break;
    case WM_HELP:
      OnHelp(*reinterpret_cast<const HELPINFO*>(lParam));
      return TRUE;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_NCDESTROY: {
      const LRESULT result = DefWindowProcW(hwnd, msg, wParam, lParam);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      toolTip_ = nullptr;
      progress_ = nullptr;
      taskbarProgress_.reset();
      controls_.fill(nullptr);
      deps_.loop.WindowClosed();
      return result;
    }
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace korvane::ui
