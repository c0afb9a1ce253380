// The failures of devices that cannot be used: each names the device and the system's reason.
#include <gtest/gtest.h>

#include <string>

#include "tools/ToolRun.h"

namespace tavgps::tool {
namespace {

TEST(DeviceErrors, NameTheDeviceAndTheReason) {
  ExpectRows({
      {{"monitor", "COM254", "--seconds", "5"}, 1, "", "tavgps monitor: Cannot open \\\\.\\COM254 (COM254): "},
      {{"monitor", "\\\\.\\COM12", "--seconds", "5"}, 1, "", "Cannot open \\\\.\\COM12 (COM12): "},
      {{"record", "\\\\.\\COM99", "--out", ::testing::TempDir() + "never.nmea"}, 1, "",
       "tavgps record: Cannot open \\\\.\\COM99 (COM99): "},
  });
}

}  // namespace
}  // namespace tavgps::tool
