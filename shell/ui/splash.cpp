// The splash screen: a captionless, fixed frame with the product's lines and
// logo; it closes on its timer, on a character key or on a click.
#include "splash.h"

#include <commctrl.h>

#include <algorithm>

#include "form1_ids.h"
#include "resource.h"
#include "splash_layout.h"
#include "platform/version.h"

namespace korvane::ui {
namespace {

constexpr wchar_t kClickToDismiss[] = L"Click to dismiss";
// The main window's topic, which also describes the start-up screen.
constexpr int kSplashHelpTopic = 1;

}  // namespace

Splash::Splash(MessageLoop& loop, IHelpViewer& help, std::wstring webSite)
    : loop_(loop), help_(help), webSite_(std::move(webSite)) {}

Splash::~Splash() {
  if (hwnd_) DestroyWindow(hwnd_);
}

bool Splash::Create(HINSTANCE instance) { return Create(instance, ScreenDpi()); }

bool Splash::Create(HINSTANCE instance, Dpi screenDpi) {
  instance_ = instance;
  if (!RegisterRoutedClass<Splash>(instance, kSplashClass)) return false;
  logo_.reset(static_cast<HBITMAP>(
      LoadImageW(instance, MAKEINTRESOURCEW(IDB_LOGO), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  dpi_ = SplashLayoutDpi(screenDpi, kSplashControls[kPictureIndex].rect, logoSize());
  // Dialog frame, no caption and no buttons; a tool window stays out of the
  // task bar; topmost keeps it above the main window.
  const DWORD style = WS_POPUP | WS_DLGFRAME;
  const DWORD exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_DLGMODALFRAME;
  RECT rc{0, 0, TwipsToPixelsX(kSplashClientWidth, dpi_),
          TwipsToPixelsY(kSplashClientHeight, dpi_)};
  if (!AdjustWindowRectEx(&rc, style, FALSE, exStyle)) return false;
  const int w = rc.right - rc.left;
  const int h = rc.bottom - rc.top;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
  hwnd_ = CreateWindowExW(exStyle, kSplashClass, L"", style, x, y, w, h, nullptr, nullptr, instance,
                          this);
  if (!hwnd_) return false;
  loop_.WindowOpened();
  loop_.AddFilter(this);
  texts_[5] = L"Version " + VersionText();
  texts_[8] = L"The latest version of Korvane is always at " + webSite_;
  LayOut();
  if (!CreateControls()) return false;
  CreateToolTips();
  return true;
}

SIZE Splash::logoSize() const {
  BITMAP bm{};
  if (logo_ && GetObjectW(logo_.get(), sizeof(bm), &bm)) return SIZE{bm.bmWidth, bm.bmHeight};
  return kLogoSize;
}

void Splash::LayOut() {
  const RECT frame = TwipsToPixels(kSplashFrameRect, dpi_);
  // Labels stay off the frame's line.
  RECT inside = frame;
  InflateRect(&inside, -2, -2);
  for (size_t i = 0; i < kSplashControls.size(); ++i) {
    const SplashControlDef& def = kSplashControls[i];
    if (def.text) texts_[i] = def.text;
    fonts_[i] = CreateFormFont(def.font, dpi_);
    RECT r = TwipsToPixels(def.rect, dpi_);
    if (i != 0) OffsetRect(&r, frame.left, frame.top);
    if (def.id == kPicture1Id) {
      // The logo is drawn unscaled: the box is at least its size.
      const SIZE logo = logoSize();
      r.right = std::max(r.right, r.left + logo.cx);
      r.bottom = std::max(r.bottom, r.top + logo.cy);
    } else if (i != 0) {
      const SIZE text = MeasureText(fonts_[i].get(), texts_[i].c_str());
      if (def.autoSize) {
        // Sized to the text; a right-aligned label keeps its right edge.
        if (def.align == SS_RIGHT) {
          r.left = r.right - text.cx;
        } else {
          r.right = r.left + text.cx;
        }
        r.bottom = r.top + text.cy;
      } else {
        FitLabel(r, text, def.align == SS_RIGHT, inside);
      }
    }
    rects_[i] = r;
  }
}

bool Splash::CreateControls() {
  for (size_t i = 0; i < kSplashControls.size(); ++i) {
    const SplashControlDef& def = kSplashControls[i];
    const RECT& r = rects_[i];
    const wchar_t* cls = L"STATIC";
    // One line each: a text too long for the frame ends in an ellipsis
    // instead of wrapping out of sight.
    DWORD style = def.align | SS_ENDELLIPSIS;
    if (def.id == kSplashFrame1Id) {
      cls = L"BUTTON";
      style = BS_GROUPBOX;
    } else if (def.id == kPicture1Id) {
      style = SS_OWNERDRAW;
    }
    HWND ctl =
        CreateWindowExW(0, cls, texts_[i].c_str(), WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                        r.right - r.left, r.bottom - r.top, hwnd_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(def.id)), instance_, nullptr);
    if (!ctl) return false;
    controls_[i] = ctl;
    SendMessageW(ctl, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_[i].get()), FALSE);
  }
  SetWindowPos(controls_[0], HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return true;
}

void Splash::CreateToolTips() {
  toolTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, instance_, nullptr);
  if (!toolTip_) return;
  // The labels let the mouse through to the splash window, so the tips are
  // areas of it. The tool tip takes the first area holding the mouse: labels
  // without a tip come first (empty text shows nothing), the frame last.
  auto add = [&](size_t i, const wchar_t* text) {
    TOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    ti.uFlags = TTF_SUBCLASS;
    ti.hwnd = hwnd_;
    ti.uId = static_cast<UINT_PTR>(kSplashControls[i].id);
    ti.rect = ControlRect(i);
    ti.lpszText = const_cast<wchar_t*>(text);
    SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  };
  for (size_t i = 1; i < kSplashControls.size(); ++i) {
    if (!kSplashControls[i].clickToDismissTip) add(i, L"");
  }
  for (size_t i = 1; i < kSplashControls.size(); ++i) {
    if (kSplashControls[i].clickToDismissTip) add(i, kClickToDismiss);
  }
  add(0, kClickToDismiss);
}

HWND Splash::control(int id) const {
  for (size_t i = 0; i < kSplashControls.size(); ++i) {
    if (kSplashControls[i].id == id) return controls_[i];
  }
  return nullptr;
}

void Splash::StartTimer() {
  if (hwnd_) SetTimer(hwnd_, kTimerId, kIntervalMs, nullptr);
}

void Splash::Show() {
  if (!hwnd_) return;
  ShowWindow(hwnd_, SW_SHOW);
  UpdateWindow(hwnd_);
}

void Splash::Unload() {
  if (hwnd_) DestroyWindow(hwnd_);
}

bool Splash::PreTranslate(MSG& msg) {
  // Key preview: a key that makes a character (Enter, Escape and Backspace
  // too) closes the splash, whichever of its windows has the focus.
  if (!hwnd_ || msg.message != WM_CHAR) return false;
  if (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd)) return false;
  Unload();
  return true;
}

void Splash::DrawLogo(const DRAWITEMSTRUCT& item) {
  FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
  if (!logo_) return;
  const UniqueMemoryDc mem(CreateCompatibleDC(item.hDC));
  if (!mem) return;
  SelectedObject select(mem.get(), logo_.get());
  BITMAP bm{};
  GetObjectW(logo_.get(), sizeof(bm), &bm);
  // Unscaled from the top left corner; the box clips what does not fit.
  BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, bm.bmWidth, bm.bmHeight, mem.get(), 0, 0,
         SRCCOPY);
}

LRESULT Splash::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = hwnd_;
  switch (msg) {
    case WM_TIMER:
      if (wParam == kTimerId) {
        KillTimer(hwnd, kTimerId);
        Unload();
        return 0;
      }
      break;
    case WM_LBUTTONDOWN: {
      // Frame1_Click; the labels and the logo let the click through to here.
      const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      const RECT frame = ControlRect(0);
      if (PtInRect(&frame, p)) Unload();
      return 0;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID == static_cast<UINT>(kPicture1Id)) {
        DrawLogo(*item);
        return TRUE;
      }
      break;
    }
    case WM_HELP: {
      const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
      POINT p = info->MousePos;
      ScreenToClient(hwnd, &p);
      // The innermost control under the mouse (the frame holds all others).
      for (size_t i = kSplashControls.size(); i-- > 0;) {
        const RECT r = ControlRect(i);
        if (PtInRect(&r, p)) {
          help_.ShowPopup(hwnd, kSplashControls[i].popupTopic, kSplashHelpTopic, info->MousePos);
          break;
        }
      }
      return TRUE;
    }
    case WM_DESTROY:
      KillTimer(hwnd, kTimerId);
      loop_.RemoveFilter(this);
      return 0;
    case WM_NCDESTROY: {
      const LRESULT result = DefWindowProcW(hwnd, msg, wParam, lParam);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      toolTip_ = nullptr;
      controls_.fill(nullptr);
      loop_.WindowClosed();
      return result;
    }
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace korvane::ui
