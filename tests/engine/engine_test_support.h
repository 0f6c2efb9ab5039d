// Shared setup of the engine's COM tests: an apartment per test, short
// measurements (QuickMs) for the whole run, and small helpers.
#pragma once

#include <windows.h>
#include <oleauto.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/bstr.h"
#include "kv98_engine.h"

using Microsoft::WRL::ComPtr;

// Every test of the engine's classes derives from this: COM initialised as a
// single-threaded apartment, as the main program uses the engine.
class EngineTest : public testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  template <class I>
  ComPtr<I> Create(REFCLSID clsid) {
    ComPtr<I> object;
    const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(I), &object);
    EXPECT_EQ(hr, S_OK);
    return object;
  }

 private:
  bool comInitialised_ = false;
};

// Milliseconds the engine is told to spend on one measurement during tests.
constexpr DWORD kTestQuickMs = 200;

// Seconds since some fixed point, from the performance counter.
double NowSeconds();
