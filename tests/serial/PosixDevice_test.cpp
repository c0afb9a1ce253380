// The termios backend against a pseudo-terminal made by each test: the component holds the
// slave side as its port, the test plays the receiver on the master side.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <functional>

#include "base/PosixHandles.h"
#include "receiver/TavGPSReceiverX.h"
#include "support/ErrorText.h"
#include "support/Line8N1.h"
#include "support/LineProbe.h"
#include "support/ManualClock.h"
#include "support/PtyPair.h"
#include "support/PtyServices.h"

namespace tavgps::test {
namespace {

using namespace std::chrono_literals;

struct TPty : TPtyPair {
  // The line discipline hands bytes to the slave side asynchronously: wait (bounded) until
  // `count` bytes are readable there.
  bool WaitReadable(int count) const {
    // At most 500 rounds of up to 10 ms, so a lost byte fails the test after about five seconds
    // instead of hanging it.
    for (int i = 0; i < 500; ++i) {
      // Set to zero in each round, so that a failing ioctl counts as nothing waiting.
      int waiting = 0;
      ::ioctl(Slave.Get(), FIONREAD, &waiting);
      if (waiting >= count) return true;
      pollfd p{Slave.Get(), POLLIN, 0};
      ::poll(&p, 1, 10);
    }
    return false;
  }
  // Reads what the component wrote, until `count` bytes came or a second passed.
  std::string Receive(std::size_t count) const {
    std::string got;
    while (got.size() < count) {
      pollfd p{Master.Get(), POLLIN, 0};
      // The second starts anew with each read: it limits the silence between pieces, not the whole
      // transfer.
      if (::poll(&p, 1, 1000) <= 0) break;
      char buffer[512];
      const ssize_t n = ::read(Master.Get(), buffer, sizeof buffer);
      // On an error or a closed line the bytes so far are returned, and the caller's comparison
      // shows what is missing.
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }
};

// A component whose COM1 is the pty, driven by a clock that moves only when a test runs the loop.
// The order of the members matters: Loop refers to Clock, and the component's timers refer to
// Loop. Members are destroyed in reverse, so Receiver goes first, while the loop and the pty it
// uses still exist.
struct TPtyRig {
  TPty Pty;
  test::TManualClock Clock;
  TEventLoop Loop{Clock};
  std::unique_ptr<TTavGPSReceiverX> Receiver;
  TPtyRig() {
    Receiver = std::make_unique<TTavGPSReceiverX>(
        ServicesOnPty(Pty.Path, std::make_unique<test::TLoopTimers>(Loop)));
    // The port is chosen but not opened, so a test can still change settings or handlers before
    // Open.
    Receiver->SetPort(spCOM1);
  }
  TTavGPSReceiverX& R() { return *Receiver; }
  // The port's reader takes the bytes off the line on a thread of its own: poll (on the manual
  // clock) until they have reached the component, for at most five seconds of real time.
  bool PollUntil(const std::function<bool()>& done) {
    // Two clocks are at work. RunFor moves the manual one by a single Delay, enough for one poll
    // to fall due, and the pause below gives the reader thread 10 ms of real time. 500 such rounds
    // are the five seconds.
    for (int i = 0; i < 500 && !done(); ++i) {
      Loop.RunFor(std::chrono::milliseconds(Receiver->Delay()));
      if (!done()) {
        // With a count of zero poll looks at no descriptor and merely sleeps.
        pollfd none{-1, 0, 0};
        ::poll(&none, 0, 10);
      }
    }
    return done();
  }
};

using test::ErrorOf;

TEST(PosixPorts, DefaultPathsAreWinesAndAMapReplacesThem) {
  TSystemSerialPorts ports;
  // The number in the path is one less than the port's: COM1 is ttyS0, COM10 is ttyS9.
  EXPECT_EQ(ports.DevicePath(spCOM1), "/dev/ttyS0");
  EXPECT_EQ(ports.DevicePath(spCOM(10)), "/dev/ttyS9");
  EXPECT_EQ(ports.DevicePath(spCOM254), "/dev/ttyS253");
  EXPECT_EQ(ports.DevicePath(spNone), "");
  ports.MapPort(spCOM(10), "/dev/ttyUSB0");
  EXPECT_EQ(ports.DevicePath(spCOM(10)), "/dev/ttyUSB0");
  // Open reports failure by a null pointer, not by throwing. "com10" is refused although COM10 was
  // mapped just above: it takes a path, not a port name.
  EXPECT_EQ(ports.Open(""), nullptr);
  EXPECT_EQ(ports.Open("com10"), nullptr);
}

TEST(PosixPorts, ADeviceThatIsNoTerminalCannotBeConnected) {
  TPtyRig rig;
  // An unchecked cast: it holds only as long as ServicesOnPty puts a TSystemSerialPorts behind
  // Serial.
  auto ports = static_cast<TSystemSerialPorts*>(rig.R().Services().Serial.get());
  // The two paths fail at different points: /dev/null can be opened but is no terminal, the other
  // does not exist. Both must give the same message and leave the component unconnected.
  ports->MapPort(spCOM(2), "/dev/null");
  ports->MapPort(spCOM(3), "/nonexistent/tty");
  rig.R().SetPort(spCOM(2));
  EXPECT_EQ(ErrorOf([&] { rig.R().Open(); }), "Cannot connect to COM2.");
  rig.R().SetPort(spCOM(3));
  EXPECT_EQ(ErrorOf([&] { rig.R().Open(); }), "Cannot connect to COM3.");
  EXPECT_EQ(rig.R().IsConnected(), spNone);
}

TEST(PosixPorts, LastErrorTextTellsWhyAnOpenFailedUntilOneSucceeds) {
  TPtyRig rig;
  auto ports = static_cast<TSystemSerialPorts*>(rig.R().Services().Serial.get());
  ports->MapPort(spCOM(3), "/nonexistent/tty");
  EXPECT_EQ(rig.R().LastErrorText(), "");
  // The rig keeps COM1 open through the whole table, which is what makes the COM4 row busy.
  rig.R().Open();
  ASSERT_EQ(rig.R().IsConnected(), spCOM1);
  const struct {
    TCommPort Port;
    const char* Text;
  } failures[] = {
      {spCOM(3), "No such file or directory"},
      {spCOM(2), "Inappropriate ioctl for device"},  // no terminal
      {spCOM(4), "Device or resource busy"},         // the pty COM1 holds
  };
  // Each row gets a component of its own, so its text cannot be left over from the row before.
  for (const auto& f : failures) {
    TReceiverServices services;
    auto own = std::make_unique<TSystemSerialPorts>();
    own->MapPort(spCOM(2), "/dev/null");
    own->MapPort(spCOM(3), "/nonexistent/tty");
    own->MapPort(spCOM(4), rig.Pty.Path);
    services.Serial = std::move(own);
    TTavGPSReceiverX other(std::move(services));
    other.SetPort(f.Port);
    const std::string name = TTavGPSReceiverX::CommPortToString(f.Port);
    EXPECT_EQ(ErrorOf([&] { other.Open(); }), "Cannot connect to " + name + ".");
    EXPECT_EQ(other.LastErrorText(), f.Text) << name;
  }
  // The same component: a failure is told, and the next successful Open clears it.
  rig.R().Close();
  // COM3 was mapped at the top of the test, before the first Open.
  rig.R().SetPort(spCOM(3));
  EXPECT_EQ(ErrorOf([&] { rig.R().Open(); }), "Cannot connect to COM3.");
  EXPECT_EQ(rig.R().LastErrorText(), "No such file or directory");
  rig.R().SetPort(spCOM1);
  rig.R().Open();
  ASSERT_EQ(rig.R().IsConnected(), spCOM1);
  EXPECT_EQ(rig.R().LastErrorText(), "");
}

TEST(PosixDevice, OpenConfiguresTheLineRawAtTheDefaults) {
  TPtyRig rig;
  ASSERT_FALSE(rig.Pty.Path.empty());
  rig.R().Open();
  ASSERT_EQ(rig.R().IsConnected(), spCOM1);  // a pty has no modem lines: no failure
  // Line settings belong to the terminal, not to one descriptor, so the slave descriptor held by
  // the test shows what the component applied through its own.
  const test::TLineProbe p = test::ProbeLine(rig.Pty.Slave.Get());
  ASSERT_TRUE(p.Ok);
  EXPECT_EQ(p.Speed, 4800u);
  EXPECT_EQ(p.DataBits, 8);
  EXPECT_FALSE(p.Parity);
  EXPECT_FALSE(p.StopBitsFlag);
  EXPECT_FALSE(p.Canonical);
  EXPECT_FALSE(p.Echo);
  EXPECT_FALSE(p.OutputProcessing);
  EXPECT_FALSE(p.CheckParity);
  EXPECT_FALSE(p.HardwareFlow);
  EXPECT_FALSE(p.SoftwareFlow);
}

TEST(PosixDevice, EverySpeedOfTheTableReachesTheTerminal) {
  // The index is the ordinal of TBaudRate, so this order has to follow the enumeration. Some of
  // these speeds, such as 14400, 56000 and 128000, have no constant in termios and need the
  // kernel's way of setting an arbitrary speed.
  const unsigned speeds[17] = {110,   300,   600,    1200,   2400,   4800,   9600,   14400, 19200,
                               38400, 56000, 57600, 115200, 128000, 256000, 460800, 921600};
  TPtyRig rig;
  rig.R().Open();
  for (unsigned i = 0; i < 17; ++i) {
    // The port is open, so each change has to reach the device at once and not at the next Open.
    rig.R().SetBaudRate(static_cast<TBaudRate>(i));
    EXPECT_EQ(test::ProbeLine(rig.Pty.Slave.Get()).Speed, speeds[i]) << "ordinal " << i;
  }
}

// The first three fields are what the component is told, the others what the terminal should then
// hold. Stick fixes the parity bit: with Odd it is mark, without it space. StopFlag is a single
// bit, so 1.5 and 2 stop bits look the same and only the data width tells them apart.
struct TFramingCase {
  TDataWidth Width;
  TParityBits Parity;
  TStopBits Stop;
  int DataBits;
  bool ParityOn, Odd, Stick, StopFlag;
};

// A framing the terminal keeps reaches it exactly; one it would alter is refused, as a
// SetCommState the device cannot honour.
TEST(PosixDevice, FramingReachesTheTerminalOrIsRefused) {
  const TFramingCase rows[] = {
      {dw8Bits, pbNone, sb1Bit, 8, false, false, false, false},
      {dw8Bits, pbNone, sb2Bits, 8, false, false, false, true},
      {dw7Bits, pbOdd, sb1Bit, 7, true, true, false, false},
      {dw7Bits, pbEven, sb2Bits, 7, true, false, false, true},
      {dw6Bits, pbMark, sb1Bit, 6, true, true, true, false},
      {dw8Bits, pbSpace, sb2Bits, 8, true, false, true, true},
      {dw5Bits, pbNone, sb1_5Bits, 5, false, false, false, true},
  };
  for (const TFramingCase& c : rows) {
    TPtyRig rig;
    // The width goes before the stop bits because 1.5 stop bits are accepted only on 5 data bits:
    // the last row would be refused in the other order.
    rig.R().SetDataWidth(c.Width);
    rig.R().SetStopBits(c.Stop);
    rig.R().SetParity(c.Parity);
    const std::string row = "width " + std::to_string(c.Width) + " parity " +
                            std::to_string(c.Parity) + " stop " + std::to_string(c.Stop);
    // Whether a pty keeps a framing depends on the kernel, so the terminal is asked first, and the
    // answer decides which of the two outcomes this row must have.
    const bool kept = test::TerminalKeepsFraming(rig.Pty.Slave.Get(), c.DataBits, c.ParityOn,
                                                 c.Odd, c.Stick, c.StopFlag);
    if (!kept) {
      EXPECT_EQ(ErrorOf([&] { rig.R().Open(); }), "Cannot connect to COM1.") << row;
      // The reason names what the driver kept instead (a pty: 8 data bits, no parity).
      EXPECT_EQ(rig.R().LastErrorText().rfind("the device did not take ", 0), 0u)
          << row << ": " << rig.R().LastErrorText();
      EXPECT_NE(rig.R().LastErrorText().find("(it kept "), std::string::npos)
          << row << ": " << rig.R().LastErrorText();
      EXPECT_EQ(rig.R().IsConnected(), spNone) << row;
      // A refused framing is found only after the device was opened; opening it again shows that
      // the failed Open let go of it.
      EXPECT_NE(TSystemSerialPorts::OpenDevice(rig.Pty.Path), nullptr) << row << ": released";
      continue;
    }
    rig.R().Open();
    const test::TLineProbe p = test::ProbeLine(rig.Pty.Slave.Get());
    EXPECT_EQ(rig.R().IsConnected(), spCOM1) << row;
    EXPECT_EQ(p.DataBits, c.DataBits) << row;
    EXPECT_EQ(p.Parity, c.ParityOn) << row;
    EXPECT_EQ(p.Odd, c.Odd) << row;
    EXPECT_EQ(p.Stick, c.Stick) << row;
    EXPECT_EQ(p.StopBitsFlag, c.StopFlag) << row;
    EXPECT_FALSE(p.CheckParity) << row;
  }
}

TEST(PosixDevice, ReadsBackWhatWasApplied) {
  TPty pty;
  auto device = TSystemSerialPorts::OpenDevice(pty.Path);
  ASSERT_NE(device, nullptr);
  // The device is used directly here, without the component, so the codes are the raw ones:
  // StopBits 2 means two stop bits, as the table in the next test also shows.
  TDCB dcb;
  dcb.BaudRate = 56000;
  dcb.ByteSize = 8;
  dcb.Parity = 0;
  dcb.StopBits = 2;
  dcb.Flags = 0x1011;
  ASSERT_TRUE(device->SetCommState(dcb));
  TDCB got;
  ASSERT_TRUE(device->GetCommState(got));
  EXPECT_EQ(got.BaudRate, 56000u);
  EXPECT_EQ(got.ByteSize, 8);
  EXPECT_EQ(got.Parity, 0);
  EXPECT_EQ(got.StopBits, 2);
  // Only the two lowest flag bits are compared; of the 0x1011 applied they leave 0x0001.
  EXPECT_EQ(got.Flags & 0x0003u, 0x0001u);
}

TEST(PosixDevice, RefusesWhatTermiosCannotTake) {
  TPty pty;
  auto device = TSystemSerialPorts::OpenDevice(pty.Path);
  ASSERT_NE(device, nullptr);
  struct TRow {
    const char* What;
    std::uint32_t Speed;
    std::uint8_t Bits, Parity, Stop;
    std::uint32_t Flags;
    const char* Reason;  // the device's LastErrorText
  };
  // Each row spoils one thing in an otherwise valid setting. In the stop column 1 stands for 1.5
  // bits and 2 for two, so both width rules appear from their wrong side. The last three rows
  // differ from the usual 0x1011 only in the flag bits of the handshake they name.
  const TRow rows[] = {
      {"9 data bits", 4800, 9, 0, 0, 0x1011, "9 data bits: Invalid argument"},
      {"4 data bits", 4800, 4, 0, 0, 0x1011, "4 data bits: Invalid argument"},
      {"parity 5", 4800, 8, 5, 0, 0x1011, "parity 5: Invalid argument"},
      {"1.5 stop bits with 8 data bits", 4800, 8, 0, 1, 0x1011,
       "8 data bits with 1.5 stop bits: Invalid argument"},
      {"2 stop bits with 5 data bits", 4800, 5, 0, 2, 0x1011,
       "5 data bits with 2 stop bits: Invalid argument"},
      {"stop code 3", 4800, 8, 0, 3, 0x1011, "stop bits 3: Invalid argument"},
      {"speed 0", 0, 8, 0, 0, 0x1011, "0 baud: Invalid argument"},
      {"DTR handshake", 4800, 8, 0, 0, 0x1021, "DTR handshaking: Invalid argument"},
      {"RTS toggle", 4800, 8, 0, 0, 0x3011, "RTS toggling: Invalid argument"},
      {"DSR flow", 4800, 8, 0, 0, 0x1019, "DSR flow control: Invalid argument"},
  };
  // All rows use the same open device, so the text has to be replaced by each refusal.
  for (const TRow& r : rows) {
    TDCB dcb;
    dcb.BaudRate = r.Speed;
    dcb.ByteSize = r.Bits;
    dcb.Parity = r.Parity;
    dcb.StopBits = r.Stop;
    dcb.Flags = r.Flags;
    EXPECT_FALSE(device->SetCommState(dcb)) << r.What;
    EXPECT_EQ(device->LastErrorText(), r.Reason) << r.What;
  }
}

TEST(PosixDevice, HoldsThePortExclusivelyUntilClosed) {
  TPtyRig rig;
  rig.R().Open();
  ASSERT_EQ(rig.R().IsConnected(), spCOM1);
  // Refused even within the same process. The slave descriptor the rig itself holds does not
  // count: it did not stop the first Open.
  EXPECT_EQ(TSystemSerialPorts::OpenDevice(rig.Pty.Path), nullptr);

  // The same pty under another port number, so it is the device that is held and not the name
  // COM1.
  TTavGPSReceiverX second(ServicesOnPty(rig.Pty.Path, nullptr, spCOM(4)));
  second.SetPort(spCOM(4));
  EXPECT_EQ(ErrorOf([&] { second.Open(); }), "Cannot connect to COM4.");

  rig.R().Close();
  auto again = TSystemSerialPorts::OpenDevice(rig.Pty.Path);
  EXPECT_NE(again, nullptr);
  // Has to be released before the rig opens the port again, or that Open would find it busy.
  again.reset();
  // Close below is called without a catch, so an exception getting out of it would fail the test
  // as well.
  rig.R().OnDisconnect = [](TTavGPSReceiverX&, TCommPort) { throw std::runtime_error("x"); };
  rig.R().Open();
  rig.R().Close();  // the handler's error does not keep the lock
  EXPECT_NE(TSystemSerialPorts::OpenDevice(rig.Pty.Path), nullptr);
}

TEST(PosixDevice, StatusReadAndPurge) {
  TPty pty;
  auto device = TSystemSerialPorts::OpenDevice(pty.Path);
  ASSERT_NE(device, nullptr);
  // The digits sent below end in no newline; a line in canonical mode would hold them back until
  // one came.
  ASSERT_TRUE(SetLine8N1(*device));
  std::uint8_t buffer[64];
  EXPECT_EQ(device->BytesWaiting(), 0u);
  EXPECT_EQ(device->Read(buffer, sizeof buffer), 0u);  // never waits
  pty.Send("0123456789");
  ASSERT_TRUE(pty.WaitReadable(10));
  EXPECT_EQ(device->BytesWaiting(), 10u);
  EXPECT_EQ(device->Read(buffer, 4), 4u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "0123");
  // Ten bytes less the four read: a read takes from the front and leaves the rest.
  EXPECT_EQ(device->BytesWaiting(), 6u);
  device->Purge();
  EXPECT_EQ(device->BytesWaiting(), 0u);
  device->Close();
  // No value means the device is closed, which differs from the 0 of an open line with nothing
  // waiting.
  EXPECT_EQ(device->BytesWaiting(), std::nullopt);
  EXPECT_EQ(device->Write(buffer, 1), 0u);
}

// With a reader the line is drained into the buffer at once: status and reads serve the buffer,
// the oldest bytes go when it is full, a purge empties it, and a hang-up makes the device lost.
TEST(PosixDevice, AReaderDrainsTheLineIntoItsBoundedBuffer) {
  TPty pty;
  auto device = TSystemSerialPorts::OpenDevice(pty.Path);
  ASSERT_NE(device, nullptr);
  ASSERT_TRUE(SetLine8N1(*device));
  // The argument is the buffer's capacity in bytes, half of the sixteen sent below.
  ASSERT_TRUE(device->StartReader(8));
  // A zero wait only asks: nothing has been sent yet.
  EXPECT_FALSE(device->WaitForInput(std::chrono::milliseconds(0)));
  pty.Send("0123456789ABCDEF");
  // Dropped and buffered bytes together reach 16 once the reader has taken the whole text off the
  // line. Checking earlier could see only part of it; 2000 pauses of 5 ms limit the wait to about
  // ten seconds.
  for (int i = 0; i < 2000 && device->DroppedBytes() + device->BytesWaiting().value_or(0) < 16;
       ++i) {
    pollfd none{-1, 0, 0};
    ::poll(&none, 0, 5);
  }
  EXPECT_EQ(device->BytesWaiting(), 8u);
  EXPECT_EQ(device->DroppedBytes(), 8u);
  std::uint8_t buffer[32];
  EXPECT_EQ(device->Read(buffer, 3), 3u);
  // Of the sixteen, 0 to 7 were dropped and "89ABCDEF" was kept, so the first three read are
  // "89A".
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), "89A");
  device->Purge();
  EXPECT_EQ(device->BytesWaiting(), 0u);
  EXPECT_FALSE(device->Lost());
  // Closing the master side is the hang-up. The buffer was emptied before it, so the wait below
  // cannot succeed on old bytes: it returns true because a loss wakes the waiter too.
  pty.Master.Reset();
  EXPECT_TRUE(device->WaitForInput(std::chrono::seconds(20)));
  EXPECT_TRUE(device->Lost());
  EXPECT_EQ(device->LastErrorText(), "Input/output error");
  EXPECT_EQ(device->Write(buffer, 1), 0u);
  device->Close();
  EXPECT_EQ(device->BytesWaiting(), std::nullopt);
}

TEST(PosixDevice, AWriteNobodyReadsEndsAtTheTimeOut) {
  TPty pty;
  auto device = TSystemSerialPorts::OpenDevice(pty.Path);
  ASSERT_NE(device, nullptr);
  ASSERT_TRUE(SetLine8N1(*device));
  // Only the last value is set, and it is the limit that ends the write below.
  device->SetCommTimeouts({0, 0, 0, 0, 20});
  // A megabyte is far more than a pty buffers, so the write starts, stalls and must return the
  // part it got rid of.
  const std::string big(1 << 20, 'x');
  const std::uint32_t written =
      device->Write(reinterpret_cast<const std::uint8_t*>(big.data()), 1u << 20);
  EXPECT_GT(written, 0u);
  EXPECT_LT(written, 1u << 20);
  EXPECT_EQ(device->LastErrorText(), "Connection timed out");
}

TEST(PosixEndToEnd, PollsDecodesAndUploads) {
  TPtyRig rig;
  std::vector<std::string> events;
  rig.R().OnConnect = [&](TTavGPSReceiverX&, TCommPort) { events.push_back("connect"); };
  rig.R().OnReceive = [&](TTavGPSReceiverX&) { events.push_back("receive"); };
  rig.R().OnDisconnect = [&](TTavGPSReceiverX&, TCommPort) { events.push_back("disconnect"); };
  rig.R().Open();
  ASSERT_EQ(rig.R().IsConnected(), spCOM1);
  const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
  rig.Pty.Send(gga);
  // GetRawData is empty until the first poll that finds bytes, so this waits for exactly that one.
  ASSERT_TRUE(rig.PollUntil([&] { return !rig.R().GetRawData().empty(); }));
  EXPECT_EQ(rig.R().GetRawData(), gga);
  // 4807.038 is 48 degrees and 07.038 minutes; GetLatitudeMinute gives the whole minutes, 7. In
  // the same way 01131.000 has 31.
  EXPECT_EQ(rig.R().GetLatitudeDegree(), 48);
  EXPECT_EQ(rig.R().GetLatitudeMinute(), 7);
  EXPECT_EQ(rig.R().GetLongitudeMinute(), 31);
  EXPECT_EQ(rig.R().GetAltitude(), 545.4);

  // Decimal degrees become degrees and minutes: 0.1173 * 60 = 7.038 gives 4807.0380, and 0.5166667
  // * 60 = 31.000002 is rounded to 31.0000.
  rig.R().UploadWaypoint("HOME", 48.1173, 11.5166667);
  rig.R().UploadRoute("WPT1,WPT2");
  const std::string expected =
      "$GPWPL,4807.0380,N,01131.0000,E,HOME*46\r\n$GPRTE,1,1,c,0,WPT1,WPT2*04\r\n";
  EXPECT_EQ(rig.Pty.Receive(expected.size()), expected);
  EXPECT_EQ(rig.R().SendByte(0x0A), 1);
  // Reading "\n" first shows two things: nothing was left over behind the uploads, and the
  // terminal did not turn the byte into CR LF.
  EXPECT_EQ(rig.Pty.Receive(1), "\n");

  rig.Pty.Send("$GPGGA,unfinished");
  rig.R().Close();  // purged, from the driver or the reader: the next connection sees nothing
  rig.R().Open();
  rig.Pty.Send("after");
  // The raw data of the last receive outlives Close and Open, so a change from gga marks the first
  // receive on the new connection.
  ASSERT_TRUE(rig.PollUntil([&] { return rig.R().GetRawData() != gga; }));
  EXPECT_EQ(rig.R().GetRawData(), "after");
  rig.R().Close();
  // Only one receive per connection: the unfinished sentence never reached the component.
  EXPECT_EQ(events, (std::vector<std::string>{"connect", "receive", "disconnect", "connect",
                                              "receive", "disconnect"}));
  // Starts at -1 so that a failing ioctl cannot pass for an empty line.
  int waiting = -1;
  ::ioctl(rig.Pty.Slave.Get(), FIONREAD, &waiting);
  EXPECT_EQ(waiting, 0);
}

// The real timers: a poll every 10 ms reaches the pty; bounded, so a fault cannot hang.
TEST(PosixEndToEnd, SystemTimersPollThePort) {
  TPty pty;
  auto timers = std::make_unique<TSystemTimers>();
  // Kept because the timers are moved into the component below; the pointer is valid as long as r
  // lives.
  TSystemTimers* loop = timers.get();
  TTavGPSReceiverX r(ServicesOnPty(pty.Path, std::move(timers)));
  r.SetPort(spCOM1);
  r.SetDelay(10);
  std::string received;
  r.OnReceive = [&](TTavGPSReceiverX& sender) {
    // The five bytes may come in more than one poll, so they are collected and the loop is stopped
    // only when all are there.
    received += sender.GetRawData();
    if (received.size() >= 5) loop->Stop();
  };
  r.Open();
  pty.Send("hello");
  // Stop from the handler ends the run early; the twenty seconds are only the limit for a run in
  // which the bytes never come.
  EXPECT_TRUE(loop->RunFor(std::chrono::seconds(20)));
  EXPECT_EQ(received, "hello");
}

}  // namespace
}  // namespace tavgps::test
