// The failures of devices that cannot be used: each names the device and the system's reason.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "serial/SerialDevice.h"
#include "support/PtyPair.h"
#include "tools/ToolRun.h"

namespace tavgps::tool {
namespace {

const std::string kSample = std::string(TAVGPS_SOURCE_DIR) + "/data/sample_route.nmea";

TEST(DeviceErrors, NameTheDeviceAndTheReason) {
  ExpectRows({
      {{"simulate", "/dev/null", kSample}, 1, "",
       "tavgps simulate: Cannot open /dev/null: Inappropriate ioctl for device"},
      {{"simulate", "/nonexistent/tty", kSample}, 1, "",
       "Cannot open /nonexistent/tty: No such file or directory"},
      // COMn is the component's own device for it; a missing one is a failure, not silence.
      {{"monitor", "COM254", "--seconds", "5"}, 1, "",
       "tavgps monitor: Cannot open /dev/ttyS253 (COM254): No such file or directory"},
      {{"monitor", "/dev/ttyUSB99", "--seconds", "5"}, 1, "",
       "Cannot open /dev/ttyUSB99 (COM1): No such file or directory"},
      {{"monitor", "COM7", "--device", "/nonexistent/tty"}, 1, "",
       "Cannot open /nonexistent/tty (COM7): No such file or directory"},
      {{"monitor", "/dev/console", "--seconds", "5"}, 1, "",
       "Cannot open /dev/console (COM1): it is the system console, not a receiver's port"},
      {{"monitor", "/dev/null", "--seconds", "5"}, 1, "",
       "Cannot open /dev/null (COM1): Inappropriate ioctl for device"},
      {{"record", "/dev/ttyUSB99", "--out", ::testing::TempDir() + "never.nmea"}, 1, "",
       "tavgps record: Cannot open /dev/ttyUSB99 (COM1): No such file or directory"},
  });
}

// A port that monitor holds cannot be recorded at the same time: the error says how a receiver
// is shared.
TEST(DeviceErrors, APortInUseSaysHowAReceiverIsShared) {
  const test::TPtyPair pty;
  ASSERT_TRUE(pty.Master) << "no pseudo-terminal";
  const std::unique_ptr<ISerialDevice> held = TSystemSerialPorts::OpenDevice(pty.Path);
  ASSERT_NE(held, nullptr);
  ExpectRows({
      {{"record", pty.Path, "--out", ::testing::TempDir() + "never.nmea"}, 1, "",
       "tavgps record: Cannot open " + pty.Path +
           " (COM1): in use by another program: a serial port serves one program at a time; to "
           "share a receiver, run gpsd on it and give each program gpsd://HOST (see "
           "docs/tools.md)\n"},
  });
}

// A pseudo-terminal's driver keeps 8 data bits and no parity whatever it is asked, and the
// system reports no error: the tool says which settings did not take.
TEST(DeviceErrors, NameTheLineSettingsTheDeviceDidNotTake) {
  const test::TPtyPair pty;
  ASSERT_TRUE(pty.Master) << "no pseudo-terminal";
  ExpectRows({
      {{"monitor", pty.Path, "--data-bits", "7", "--parity", "even", "--seconds", "5"}, 1, "",
       "tavgps monitor: Cannot open " + pty.Path +
           " (COM1): Cannot connect to COM1. The device did not take 7 data bits (it kept 8 "
           "data bits), even parity (it kept no parity), though the system reported no error."},
      {{"record", pty.Path, "--parity", "odd", "--out", ::testing::TempDir() + "never.nmea"}, 1,
       "", "did not take odd parity (it kept no parity)"},
  });
}

}  // namespace
}  // namespace tavgps::tool
