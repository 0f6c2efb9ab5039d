// The device search on fed driver lists, the records the enumeration keeps,
// and the null device's registry value.
#include <gtest/gtest.h>

#include <string>

#include "device_scores/score_state.h"
#include "score_test_support.h"

namespace {

using ddscore_test::Device;
using ddscore_test::Driver;
using ddscore_test::Mode;
using korvandd::Score;

class DeviceSelect : public ::testing::Test {
 protected:
  void SetUp() override { korvandd::ResetScoreState(); }
  void TearDown() override { korvandd::ResetScoreState(); }

  // The chosen driver index and device name, or the failure code.
  std::string Chosen(bool softwareOnly = false) {
    const HRESULT hr = korvandd::SelectDevice(Score().devices, softwareOnly);
    if (FAILED(hr)) return "error " + std::to_string(static_cast<uint32_t>(hr));
    const auto& driver = Score().devices.driverList[Score().devices.selectedDriver];
    return std::to_string(Score().devices.selectedDriver) + ":" +
           driver.devices[driver.selectedDevice].name;
  }
};

TEST_F(DeviceSelect, PrimarySearchPrefersHardwareThenTheFirstSoftwareDevice) {
  Score().devices.anyDeviceEnumerated = true;
  Score().devices.driverList.push_back(
      Driver(false, {Device("ramp", false), Device("rgb", false), Device("hal", true)}));
  EXPECT_EQ(Chosen(), "0:hal");
  EXPECT_EQ(Chosen(true), "0:ramp");

  // One driver with only software devices: the secondary search finds no
  // second driver and settles on the first software device.
  Score().devices.driverList[0].devices.pop_back();
  EXPECT_EQ(Chosen(), "0:ramp");
  Score().devices.secondaryDeviceMode = true;
  EXPECT_EQ(Chosen(), "0:ramp");
  EXPECT_FALSE(Score().devices.secondaryDriverFound);
}

TEST_F(DeviceSelect, SecondarySearchSkipsTheFirstDriverOnce) {
  Score().devices.anyDeviceEnumerated = true;
  Score().devices.secondaryDeviceMode = true;
  Score().devices.driverList.push_back(Driver(false, {Device("rgb", false), Device("hal", true)}));
  Score().devices.driverList.push_back(Driver(true, {Device("second hal", true)}));
  EXPECT_EQ(Chosen(), "1:second hal");
  EXPECT_TRUE(Score().devices.secondaryDriverFound);

  // The second driver without a hardware device: the first is looked at again
  // after its one skip, by the odd pass, which takes its software device.
  Score().devices.secondaryDriverFound = false;
  Score().devices.driverList[1].devices.clear();
  EXPECT_EQ(Chosen(), "0:rgb");
  EXPECT_TRUE(Score().devices.secondaryDriverFound);
  Score().devices.secondaryDriverFound = false;
  EXPECT_EQ(Chosen(true), "0:rgb");
  EXPECT_TRUE(Score().devices.secondaryDriverFound);
}

TEST_F(DeviceSelect, NullSearchTakesOnlyTheNullDeviceAndNamesWhatWasMissing) {
  Score().devices.nullDeviceMode = true;
  Score().devices.secondaryDeviceMode = true;  // no skip in the null search
  Score().devices.driverList.push_back(Driver(false, {Device("hal", true)}));
  Score().devices.driverList.push_back(Driver(true, {Device("Null device", true)}));
  EXPECT_EQ(Chosen(), "1:Null device");
  EXPECT_FALSE(Score().devices.secondaryDriverFound);

  Score().devices.driverList.pop_back();
  struct {
    const char* name;
    bool any, refRast;
    uint32_t code;
  } cases[] = {
      {"nothing enumerated", false, false, 0x81000001},
      {"no reference rasterizer", true, false, 0x81000002},
      {"reference rasterizer seen", true, true, 0x81000003},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Score().devices.anyDeviceEnumerated = c.any;
    Score().devices.refRasterizerEnumerated = c.refRast;
    EXPECT_EQ(static_cast<uint32_t>(korvandd::SelectDevice(Score().devices, false)), c.code);
  }
}

TEST_F(DeviceSelect, ModesByRenderDepthWith800x600x16Preferred) {
  D3DDEVICEDESC hal = {}, hel = {};
  hal.dwFlags = D3DDD_DEVICERENDERBITDEPTH;
  hal.dwDeviceRenderBitDepth = DDBD_16 | DDBD_32;
  korvandd::DeviceInfo d = korvandd::MakeDeviceInfo(GUID{}, "hal", hal, hel);
  const DWORD modes[][3] = {{640, 480, 8},  {640, 480, 24}, {1024, 768, 32},
                            {640, 480, 16}, {800, 600, 15}, {800, 600, 16}};
  for (const auto& m : modes) korvandd::AcceptMode(d, Mode(m[0], m[1], m[2]));
  // 8 bits never, 24 not in the depths, 15 bits is no listed depth: accepted.
  ASSERT_EQ(d.modes.size(), 4u);
  EXPECT_EQ(d.modes[0].desc.ddpfPixelFormat.dwRGBBitCount, 32u);
  EXPECT_EQ(d.modes[2].desc.ddpfPixelFormat.dwRGBBitCount, 15u);
  EXPECT_EQ(d.selectedMode, 3);

  // Without 800 x 600 x 16 the first accepted mode stays.
  korvandd::DeviceInfo other = korvandd::MakeDeviceInfo(GUID{}, "hal", hal, hel);
  korvandd::AcceptMode(other, Mode(640, 480, 16));
  korvandd::AcceptMode(other, Mode(1024, 768, 16));
  EXPECT_EQ(other.selectedMode, 0);
}

TEST_F(DeviceSelect, TheEnumerationKeepsOnlyDevicesWithModesAndDriversWithDevices) {
  D3DDEVICEDESC hal = {}, hel = {};
  hel.dwDeviceRenderBitDepth = DDBD_32;
  // The long name is cut to 39 characters; software because hal's flags are 0.
  korvandd::DeviceInfo sw = korvandd::MakeDeviceInfo(
      GUID{}, "A software device whose name runs past the field", hal, hel);
  EXPECT_FALSE(sw.isHardware);
  EXPECT_EQ(std::string(sw.name), std::string("A software device whose name runs past "));
  korvandd::AcceptMode(sw, Mode(1024, 768, 16));  // not a depth it renders
  EXPECT_TRUE(sw.modes.empty());

  korvandd::DriverInfo primary = Driver(false, {});
  korvandd::KeepDevice(primary, std::move(sw));
  EXPECT_TRUE(primary.devices.empty()) << "no mode left";
  korvandd::KeepDriver(Score().devices, std::move(primary));
  EXPECT_TRUE(Score().devices.driverList.empty()) << "no device left";

  korvandd::DriverInfo second = Driver(true, {});
  korvandd::KeepDevice(second, Device("rgb", false));
  EXPECT_TRUE(second.devices.empty()) << "second drivers list no software devices";
  korvandd::KeepDevice(second, Device("hal", true));
  korvandd::KeepDriver(Score().devices, std::move(second));
  korvandd::KeepDriver(Score().devices, Driver(false, {Device("rgb", false)}));
  ASSERT_EQ(Score().devices.driverList.size(), 2u);
  EXPECT_EQ(Score().devices.selectedDriver, 1) << "the driver without a GUID";
  korvandd::FreeDeviceLists(Score().devices);
  EXPECT_TRUE(Score().devices.driverList.empty());
}

// The value is made, with its key when the key is missing (Wine's registry
// has none), and an existing value is left as it is.
TEST(NullDeviceValue, CreatedWithItsKeyOnceAndNeverOverwritten) {
  const char kDrivers[] = "Software\\Microsoft\\Direct3D\\Drivers";
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kDrivers, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    RegCloseKey(key);
    ASSERT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, kDrivers), ERROR_SUCCESS);
  }
  EXPECT_EQ(korvandd::EnableNullDevice(), S_OK);
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kDrivers, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS)
      << "the key was made";
  auto value = [key]() -> long {
    DWORD v = 0xdeadbeef, size = sizeof(v), type = 0;
    if (RegQueryValueExA(key, "EnumNullDevice", nullptr, &type, reinterpret_cast<BYTE*>(&v),
                         &size) != ERROR_SUCCESS) {
      return -1;
    }
    return type == REG_DWORD ? static_cast<long>(v) : -2;
  };
  EXPECT_EQ(value(), 1);

  ASSERT_EQ(RegDeleteValueA(key, "EnumNullDevice"), ERROR_SUCCESS);
  EXPECT_EQ(korvandd::EnableNullDevice(), S_OK);
  EXPECT_EQ(value(), 1) << "the value alone was missing";

  const DWORD zero = 0;
  ASSERT_EQ(RegSetValueExA(key, "EnumNullDevice", 0, REG_DWORD,
                           reinterpret_cast<const BYTE*>(&zero), sizeof(zero)),
            ERROR_SUCCESS);
  EXPECT_EQ(korvandd::EnableNullDevice(), S_OK);
  EXPECT_EQ(value(), 0);
  RegCloseKey(key);
}

}  // namespace
