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
                                                       "*"},
                                           TSteadyCase{"sky_dual_band.nmea", "*"},
                                           TSteadyCase{"sky_numbering.nmea", "*"},
                                           TSteadyCase{"sky_slow_gsv.nmea", "*"}));

// What no receiver should send: signal ids out of range, every signal id on more satellites
// than a talker's list holds, numbers of no system. Nothing crashes, nothing is allocated.
TEST(SteadyInput, BadSatelliteSentencesAllocateNothing) {
  std::string stream;
  const auto line = [&stream](std::string body) {
    unsigned sum = 0;
    for (const char c : body.substr(1)) sum ^= static_cast<unsigned char>(c);
    static const char hex[] = "0123456789ABCDEF";
    stream += body + "*" + hex[sum >> 4] + hex[sum & 15] + "\r\n";
  };
  for (int second = 0; second < 20; ++second) {
    line("$GNGGA,1200" + std::string(second < 10 ? "0" : "") + std::to_string(second) +
         ".00,4807.038,N,01131.000,E,1,12,0.8,519.4,M,47.0,M,,");
    for (const char* signal : {"G", "16", "-1", "1F", "99999999999", ""}) {
      line(std::string("$GPGSV,1,1,04,01,10,100,30,02,20,200,40,03,30,300,50,04,40,40,45,") +
           signal);
    }
    for (int id = 0; id < 16; ++id) {
      for (int part = 1; part <= 12; ++part) {
        std::string gsv = "$GNGSV,12,"  + std::to_string(part) + ",48";
        for (int n = 0; n < 4; ++n) {
          gsv += "," + std::to_string(400 + part * 4 + n) + ",45,180," + std::to_string(id + 20);
        }
        static const char hex[] = "0123456789ABCDEF";
        line(gsv + "," + hex[id]);
      }
    }
    line("$GNGSA,A,3,999,464,0,-5,2147483647,,,,,,,,1.0,1.0,1.0,4");
    line("$GNGSA,A,3,401,463,337,,,,,,,,,,1.0,1.0,1.0");
  }
  TTavGPSReceiverX rx;
  rx.SetTalkers("*");
  double sum = 0;
  AssignHandlers(rx, sum);
  Feed(rx, stream, 64);
  const long before = allocations.load();
  for (int pass = 0; pass < 5; ++pass) Feed(rx, stream, 64);
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_LE(rx.Satellites().size(), 2 * TSatelliteSky::MaxPerTalker);
}

}  // namespace
}  // namespace tavgps::test
