#pragma once
// Shared by the NMEA input tests: a fixed environment, a component built on it, sentences
// with correct checksums, and a recorder of every event the decoder raises.
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "nmea/Checksum.h"
#include "receiver/TavGPSReceiverX.h"

namespace tavgps::test {

class FakeEnv : public IEnvironment {
 public:
  // Directories handed out one per call; the last one stays once the others are used up.
  explicit FakeEnv(std::deque<std::string> directories = {"./"})
      : directories_(std::move(directories)) {}
  TTimeZoneInfo TimeZone() const override { return {}; }
  char DecimalSeparator() const override { return '.'; }
  std::string LocalDateText() const override { return "06.05.2024"; }
  std::string LocalTimeText() const override { return "12:34:56"; }
  std::string ExecutableDirectory() const override {
    std::string directory = directories_.front();
    if (directories_.size() > 1) directories_.pop_front();
    return directory;
  }

 private:
  mutable std::deque<std::string> directories_;
};

inline std::unique_ptr<TTavGPSReceiverX> MakeReceiver(
    std::deque<std::string> directories = {"./"}) {
  return std::make_unique<TTavGPSReceiverX>(
      TReceiverServices{std::make_unique<FakeEnv>(std::move(directories)), nullptr, nullptr});
}

// The body from "$" to before "*" with "*" and its two-digit checksum appended.
inline std::string WithChecksum(std::string_view body) {
  char digits[4];
  std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(NMEAChecksum(body)));
  return std::string(body) + "*" + digits;
}

// A whole line as the receiver sends it.
inline std::string Line(std::string_view body) { return WithChecksum(body) + "\r\n"; }

// Records every event of the component as one text, in order.
class TEventRecorder {
 public:
  explicit TEventRecorder(TTavGPSReceiverX& rx);
  std::vector<std::string> Events;
  // Takes the events recorded so far.
  std::vector<std::string> Take() { return std::exchange(Events, {}); }
};

std::string Format(const char* format, ...);

}  // namespace tavgps::test
