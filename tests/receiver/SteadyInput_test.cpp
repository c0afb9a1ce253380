// Endless input in constant memory: once the component has seen a stream, decoding more of it
// allocates nothing, at any chunk size, so memory stays flat however long a receiver runs. In a
// binary of its own: counting every allocation means replacing the global operator new.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "receiver/TavGPSReceiverX.h"
#include "support/DataFiles.h"

namespace {

std::atomic<long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace tavgps::test {
namespace {

void Feed(TTavGPSReceiverX& rx, std::string_view stream, std::size_t chunk) {
  for (std::size_t pos = 0; pos < stream.size(); pos += chunk) {
    rx.ProcessReceived(stream.substr(pos, std::min(chunk, stream.size() - pos)));
  }
}

// Handlers on every event the recordings raise, as a host has them; their captures fit the
// handler's own storage, as a host's usually do.
void AssignHandlers(TTavGPSReceiverX& rx, double& sum) {
  rx.OnReceive = [&sum](TTavGPSReceiverX&) { sum += 1; };
  rx.OnPosition3DChange = [&sum](TTavGPSReceiverX&, double a, double b, double c) {
    sum += a + b + c;
  };
  rx.OnLatitudeChange = [&sum](TTavGPSReceiverX&, std::int32_t, std::int32_t, double s,
                               TCardinalPoint) { sum += s; };
  rx.OnSatelliteReceive = [&sum](TTavGPSReceiverX&, const TSatellite& s) {
    sum += s.SignalToNoiseRatio;
  };
  rx.OnSatellitesReceive = [&sum](TTavGPSReceiverX&) { sum += 1; };
}

struct TSteadyCase {
  const char* Recording;  // recordings joined by "+" are played one after the other
  const char* Talkers;
};

std::string ReadRecordings(std::string_view names) {
  std::string stream;
  while (!names.empty()) {
    const std::size_t plus = std::min(names.find('+'), names.size());
    const std::string one = ReadDataFile(std::string(names.substr(0, plus)));
    if (one.empty()) return {};
    stream += one;
    names.remove_prefix(std::min(plus + 1, names.size()));
  }
  return stream;
}

class SteadyInputTest : public ::testing::TestWithParam<TSteadyCase> {};

TEST_P(SteadyInputTest, DecodingMoreOfAStreamAllocatesNothing) {
  const std::string once = ReadRecordings(GetParam().Recording);
  ASSERT_FALSE(once.empty());
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{64}, std::size_t{4096},
                                  std::size_t{1} << 20}) {
    TTavGPSReceiverX rx;
    rx.SetTalkers(GetParam().Talkers);
    double sum = 0;
    AssignHandlers(rx, sum);
    // The first pass grows the buffers to what the stream needs.
    Feed(rx, once, chunk);
    const long before = allocations.load();
    for (int pass = 0; pass < 10; ++pass) Feed(rx, once, chunk);
    EXPECT_EQ(allocations.load() - before, 0) << GetParam().Recording << " chunk " << chunk;
    EXPECT_GT(sum, 0) << "the handlers ran";
    EXPECT_GT(rx.GetSatellitesInViewCount(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Recordings, SteadyInputTest,
                         ::testing::Values(TSteadyCase{"sample_route.nmea", "GP"},
                                           TSteadyCase{"modern_route.nmea", "*"},
                                           // GST, HDT, THS, multi-part TXT, GBS and GNS; the
                                           // sky of the last one keeps the check below.
                                           TSteadyCase{"receiver_status.nmea+gns_receiver.nmea+"
                                                       "modern_route.nmea",
                                                       "*"}));

}  // namespace
}  // namespace tavgps::test
