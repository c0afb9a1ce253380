// ReceiveBufferBytes on a pseudo-terminal: bounded, and a large buffer costs memory only for
// the bytes that reach it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include "base/ReceiverError.h"
#include "receiver/TavGPSReceiverX.h"
#include "support/ErrorText.h"
#include "support/PtyPair.h"
#include "support/PtyServices.h"
#include "support/SentenceLines.h"

namespace tavgps::test {
namespace {

using namespace std::chrono_literals;

// The second figure in statm is the resident size in pages, hence the page size as factor. If the
// file cannot be read, both figures stay 0 and so does the result.
std::size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t total = 0, resident = 0;
  statm >> total >> resident;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

TEST(ReceiveBufferBytes, MoreThanTheBoundIsRefusedAndTheSettingStays) {
  TTavGPSReceiverX r;
  r.SetReceiveBufferBytes(TTavGPSReceiverX::MaxReceiveBufferBytes);
  EXPECT_EQ(r.ReceiveBufferBytes(), 64u * 1024 * 1024);
  // One above the bound, then the largest signed and unsigned 32-bit values; each must leave the
  // earlier setting in place.
  for (const std::uint32_t refused : {TTavGPSReceiverX::MaxReceiveBufferBytes + 1, 0x7FFFFFFFu,
                                      0xFFFFFFFFu}) {
    EXPECT_EQ(ErrorOf([&] { r.SetReceiveBufferBytes(refused); }),
              "ReceiveBufferBytes cannot exceed 67108864 bytes (64 MiB).");
    EXPECT_EQ(r.ReceiveBufferBytes(), TTavGPSReceiverX::MaxReceiveBufferBytes);
  }
}

// The whole buffer used to be cleared at Open: 64 MiB resident before a byte arrived.
TEST(ReceiveBufferBytes, TheLargestBufferTakesNoMemoryUntilBytesReachIt) {
  TPtyPair pty;
  ASSERT_FALSE(pty.Path.empty());
  auto timers = std::make_unique<TSystemTimers>();
  // Ownership moves on below but the object stays where it is, so this reference can run the loop
  // while the new owner lives.
  TSystemTimers& loop = *timers;
  TTavGPSReceiverX r(ServicesOnPty(pty.Path, std::move(timers)));
  r.SetPort(spCOM1);
  r.SetDelay(20);
  r.SetReceiveBufferBytes(TTavGPSReceiverX::MaxReceiveBufferBytes);
  int altitudes = 0;
  r.OnAltitudeChange = [&](TTavGPSReceiverX&, double) { ++altitudes; };
  // Taken just before Open, so that the growth covers opening and receiving but not the set-up.
  const std::size_t before = ResidentBytes();
  r.Open();
  ASSERT_EQ(r.IsConnected(), spCOM1);
  pty.Send(Numbered(1) + Numbered(2));
  // Stops at the second altitude, or gives up after 100 slices of 20 ms, about 2 s.
  for (int i = 0; i < 100 && altitudes < 2; ++i) loop.RunFor(20ms);
  EXPECT_EQ(altitudes, 2) << "the buffer works";
  const std::size_t grown = ResidentBytes() - std::min(before, ResidentBytes());
  std::printf("resident growth at Open with a 64 MiB buffer: %zu KiB\n", grown / 1024);
  // A buffer cleared at Open would add about 64 MiB, so 8 MiB leaves room for other allocations
  // and still tells the two apart.
  EXPECT_LT(grown, 8u * 1024 * 1024);
  r.Close();
}

}  // namespace
}  // namespace tavgps::test
