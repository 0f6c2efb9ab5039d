// The shared handle owner: each valid handle is closed exactly once, by the
// owner that holds it last, with the owner value its traits keep; invalid
// values are never closed. A recording close function shows every call.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "unique_handle.h"

namespace {

struct Closed {
  int owner;
  int handle;
  bool operator==(const Closed& o) const { return owner == o.owner && handle == o.handle; }
};
std::vector<Closed> g_closed;

// -1 is the invalid value, as INVALID_HANDLE_VALUE is for files.
struct PlainTraits {
  using Handle = int;
  static Handle Invalid() { return -1; }
  static void Close(Handle h) { g_closed.push_back({0, h}); }
};
struct OwnedTraits {
  using Handle = int;
  using Owner = int;
  static Handle Invalid() { return 0; }
  static void Close(Owner owner, Handle h) { g_closed.push_back({owner, h}); }
};
using Plain = korvane::UniqueHandle<PlainTraits>;
using Owned = korvane::UniqueHandle<OwnedTraits>;

class HandleOwner : public ::testing::Test {
 protected:
  void SetUp() override { g_closed.clear(); }
};

TEST_F(HandleOwner, ClosesEachValidHandleOnceAndNeverTheInvalidValue) {
  {
    Plain empty;
    EXPECT_FALSE(empty);
    Plain zero(0);  // 0 is a valid handle for these traits
    EXPECT_TRUE(zero.valid());
    Plain a(7);
    a.reset(8);
    EXPECT_EQ(g_closed, (std::vector<Closed>{{0, 7}}));
    a.reset();
    a.reset();
    EXPECT_EQ(g_closed, (std::vector<Closed>{{0, 7}, {0, 8}}));
    Plain kept(9);
    EXPECT_EQ(kept.release(), 9);
    EXPECT_EQ(kept.get(), -1);
  }
  EXPECT_EQ(g_closed, (std::vector<Closed>{{0, 7}, {0, 8}, {0, 0}})) << "9 was given up";
}

TEST_F(HandleOwner, MovesHandOverTheHandleAndItsOwner) {
  {
    Owned a(100, 1);
    Owned b(std::move(a));
    EXPECT_FALSE(a);
    EXPECT_EQ(b.get(), 1);
    Owned c(200, 2);
    c = std::move(b);  // c's own handle goes with c's owner
    EXPECT_EQ(g_closed, (std::vector<Closed>{{200, 2}}));
    c = std::move(c);
    EXPECT_EQ(c.get(), 1) << "a move onto itself keeps the handle";
  }
  EXPECT_EQ(g_closed, (std::vector<Closed>{{200, 2}, {100, 1}}));
}

TEST_F(HandleOwner, OwnerlessTraitsAddNothingToTheHandle) {
  EXPECT_EQ(sizeof(korvane::UniqueFile), sizeof(HANDLE));
  EXPECT_EQ(sizeof(korvane::UniqueWindowDc), sizeof(HDC) + sizeof(HWND));
}

// The real traits on the platform: a window DC goes back to its window (a
// second release of it fails), a GDI object is deleted.
TEST(HandleOwnerPlatform, WindowDcAndGdiObjectAreReleased) {
  HDC screen = nullptr;
  {
    const korvane::UniqueWindowDc dc = korvane::GetWindowDc(nullptr);
    ASSERT_TRUE(dc);
    screen = dc.get();
  }
  EXPECT_EQ(ReleaseDC(nullptr, screen), 0) << "already released";

  HBITMAP raw = CreateBitmap(4, 4, 1, 32, nullptr);
  ASSERT_NE(raw, nullptr);
  { const korvane::UniqueBitmap bitmap(raw); }
  BITMAP info;
  EXPECT_EQ(GetObjectW(raw, sizeof(info), &info), 0) << "deleted";
}

// A second close of a key the owner closed fails: it went once.
TEST(HandleOwnerPlatform, RegistryKeyIsClosed) {
  HKEY raw = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software", 0, KEY_READ, &raw), ERROR_SUCCESS);
  { const korvane::UniqueRegistryKey key(raw); }
  EXPECT_NE(RegCloseKey(raw), ERROR_SUCCESS) << "already closed";
}

// A hook the owner removed is gone: removing it again fails.
TEST(HandleOwnerPlatform, HookIsRemoved) {
  HOOKPROC proc = [](int code, WPARAM w, LPARAM l) { return CallNextHookEx(nullptr, code, w, l); };
  HHOOK raw = SetWindowsHookExW(WH_GETMESSAGE, proc, nullptr, GetCurrentThreadId());
  ASSERT_NE(raw, nullptr);
  { const korvane::UniqueHook hook(raw); }
  EXPECT_FALSE(UnhookWindowsHookEx(raw)) << "already removed";
}

}  // namespace
