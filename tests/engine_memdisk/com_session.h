// A COM apartment for the test and the engine's QuickMs setting, restored
// afterwards, so class tests run the real measurements in short form.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

namespace memdisk_test {

class ComSession : public ::testing::Test {
 protected:
  static constexpr DWORD kQuickMs = 100;

  void SetUp() override;
  void TearDown() override;

 private:
  bool hadQuick_ = false;
  DWORD previousQuick_ = 0;
  bool comStarted_ = false;
};

}  // namespace memdisk_test
