// kvDisco2 of the registered KorvanDD module, through COM: the primary device
// scores, the null device (which Wine lacks) shows the framework's message,
// answered here as a user would, and fails; the secondary device is not
// there. After each the display mode is the desktop's and no window of the
// module is left.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "korvandd.h"
#include "score_test_support.h"

namespace {

constexpr char kCaption[] = "Direct3D Workload - Test In Progress / PLEASE WAIT";

// Answers every message box of this process with OK from a thread of its
// own, as a user at the machine would, and keeps their texts.
class BoxAnswerer {
 public:
  BoxAnswerer() : thread_([this] { Run(); }) {}
  ~BoxAnswerer() {
    stop_ = true;
    thread_.join();
  }
  std::vector<std::string> texts() {
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_;
  }

 private:
  static BOOL CALLBACK Collect(HWND hwnd, LPARAM lParam) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    char cls[16] = {};
    GetClassNameA(hwnd, cls, sizeof(cls));
    if (pid == GetCurrentProcessId() && std::string(cls) == "#32770" && IsWindowVisible(hwnd)) {
      reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
    }
    return TRUE;
  }
  void Run() {
    while (!stop_) {
      std::vector<HWND> boxes;
      EnumWindows(Collect, reinterpret_cast<LPARAM>(&boxes));
      for (HWND box : boxes) {
        char caption[128] = {}, text[600] = {};
        GetWindowTextA(box, caption, sizeof(caption));
        GetDlgItemTextA(box, 0xFFFF, text, sizeof(text));
        {
          std::lock_guard<std::mutex> lock(mutex_);
          texts_.push_back(std::string(caption) + "|" + text);
        }
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        for (int i = 0; i < 200 && IsWindow(box); ++i) Sleep(10);
      }
      Sleep(50);
    }
  }
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> texts_;
  std::thread thread_;
};

class DiscoServer : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    before_ = ddscore_test::CurrentDisplayMode();
    HRESULT hr = CoCreateInstance(CLSID_kvDisco2, nullptr, CLSCTX_INPROC_SERVER, IID_IkvDisco2,
                                  reinterpret_cast<void**>(&disco_));
    ASSERT_EQ(hr, S_OK);
  }
  void TearDown() override {
    if (disco_) {
      EXPECT_EQ(disco_->Release(), 0u);
    }
    CoUninitialize();
  }
  void ExpectDesktopBack() {
    EXPECT_EQ(ddscore_test::CurrentDisplayMode(), before_) << "the desktop's mode is back";
    EXPECT_EQ(ddscore_test::RunWindowCount(), 0) << "no window of the module is left";
  }
  IkvDisco2* disco_ = nullptr;
  ddscore_test::DisplayMode before_{};
};

TEST_F(DiscoServer, PrimaryScoresAndKeepsItsDuration) {
  float score = -9.0f, seconds = -9.0f;
  ASSERT_EQ(disco_->DiscoPrimary(&score), S_OK);
  ExpectDesktopBack();
  EXPECT_GT(score, 0.0f);
  ASSERT_EQ(disco_->get_Detail(1, &seconds), S_OK);
  EXPECT_GT(seconds, 0.0f);
  // 50 frames on this machine's processor class: 500 / seconds.
  EXPECT_NEAR(score * seconds, 500.0f, 1.0f);
  std::printf("primary score %.1f in %.3f s\n", score, seconds);
}

TEST_F(DiscoServer, NullDeviceShowsTheEnumerationMessageAndFails) {
  BoxAnswerer answerer;
  float score = -9.0f, seconds = -9.0f;
  EXPECT_EQ(disco_->DiscoNull(&score), E_FAIL);
  EXPECT_EQ(score, -2.0f);
  ExpectDesktopBack();
  const std::vector<std::string> texts = answerer.texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], std::string(kCaption) +
                          "|Could not find any compatible devices.\n\nTry enabling the reference "
                          "rasterizer using\nEnableRefRast.reg.\n\nThis benchmark will now exit.");
  ASSERT_EQ(disco_->get_Detail(0, &seconds), S_OK);
  EXPECT_EQ(seconds, 0.0f) << "a failed run keeps the previous duration";
}

TEST_F(DiscoServer, SecondaryWithOneDisplayDriverIsNotThere) {
  float score = -9.0f, seconds = -9.0f;
  EXPECT_EQ(disco_->DiscoSecondary(&score), S_OK);
  EXPECT_EQ(score, -1.0f);
  ExpectDesktopBack();
  ASSERT_EQ(disco_->get_Detail(2, &seconds), S_OK);
  EXPECT_EQ(seconds, 0.0f);
  long secondary = -1;
  EXPECT_EQ(disco_->get_HasSecondary(&secondary), S_OK);
  EXPECT_EQ(secondary, 0);
}

}  // namespace
