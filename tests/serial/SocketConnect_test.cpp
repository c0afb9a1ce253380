// The connect loop both socket backends share, driven by scripted attempts: the first address
// that answers wins, a failed one gives way to the next, the deadline and a cancel end the
// waiting, and the error is the last attempt's.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "serial/SocketConnect.h"

namespace tavgps::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using S = TConnectStep;

class TNoSocket : public ISocket {
 public:
  explicit TNoSocket(int address) : Address(address) {}
  TSocketRead Receive(std::uint8_t*, std::size_t) override { return {}; }
  bool Send(const std::uint8_t*, std::size_t, std::chrono::milliseconds, std::string&) override {
    return false;
  }
  void Interrupt() override {}
  const int Address;
};

// Each address: how its start goes, then what each wait gives (the last one repeats).
struct TAddressScript {
  S Started;
  std::vector<S> Waits;
};

class TScriptedAttempts : public IConnectAttempts {
 public:
  explicit TScriptedAttempts(std::vector<TAddressScript> script) : Script_(std::move(script)) {}
  bool Start(TConnectStep& step, std::string& error) override {
    if (Started == static_cast<int>(Script_.size())) return false;
    Waited_ = 0;
    step = Script_[Started++].Started;
    if (step == S::Failed) error = "refused " + std::to_string(Started - 1);
    return true;
  }
  TConnectStep Wait(int milliseconds, std::string& error) override {
    LongestWait = std::max(LongestWait, milliseconds);
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    const std::vector<S>& waits = Script_[Started - 1].Waits;
    const S step = waits[std::min(Waited_++, waits.size() - 1)];
    if (step == S::Pending) error = "timed out " + std::to_string(Started - 1);
    if (step == S::Failed) error = "reset " + std::to_string(Started - 1);
    return step;
  }
  std::unique_ptr<ISocket> Take() override { return std::make_unique<TNoSocket>(Started - 1); }

  int Started = 0;
  int LongestWait = 0;

 private:
  std::vector<TAddressScript> Script_;
  std::size_t Waited_ = 0;
};

TEST(ConnectFirst, TheFirstAddressThatAnswersIsTakenAndTheErrorFollowsTheLastAttempt) {
  struct TCase {
    const char* Name;
    std::vector<TAddressScript> Script;
    int Connected;  // the address taken, -1 for none
    int Started;    // the addresses tried
    const char* Error;
  };
  const TCase cases[] = {
      {"at once", {{S::Connected, {}}, {S::Connected, {}}}, 0, 1, ""},
      {"after waits", {{S::Pending, {S::Pending, S::Pending, S::Connected}}}, 0, 1, ""},
      {"the second, the first refused",
       {{S::Failed, {}}, {S::Pending, {S::Connected}}}, 1, 2, ""},
      {"the second, the first reset while waiting",
       {{S::Pending, {S::Pending, S::Failed}}, {S::Connected, {}}}, 1, 2, ""},
      {"none answers", {{S::Failed, {}}, {S::Pending, {S::Failed}}}, -1, 2, "reset 1"},
      {"no address", {}, -1, 0, "the backend's own"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TScriptedAttempts attempts(c.Script);
    std::string error = "the backend's own";
    const auto socket = ConnectFirst(attempts, Clock::now() + 5s, nullptr, error);
    ASSERT_EQ(socket != nullptr, c.Connected >= 0);
    if (socket) EXPECT_EQ(static_cast<TNoSocket&>(*socket).Address, c.Connected);
    EXPECT_EQ(attempts.Started, c.Started);
    EXPECT_EQ(error, c.Error);
  }
}

// Waits come in slices of at most 20 ms; the deadline makes a pending connect a failure with
// its "timed out" (the next address still gets its chance), a cancel ends everything at once.
TEST(ConnectFirst, TheDeadlineFailsAPendingConnectAndACancelEndsTheAttempts) {
  {
    TScriptedAttempts attempts({{S::Pending, {S::Pending}}, {S::Connected, {}}});
    std::string error;
    const auto socket = ConnectFirst(attempts, Clock::now() + 100ms, nullptr, error);
    ASSERT_NE(socket, nullptr);
    EXPECT_EQ(static_cast<TNoSocket&>(*socket).Address, 1);
    EXPECT_LE(attempts.LongestWait, 20);
  }
  {
    TScriptedAttempts attempts({{S::Pending, {S::Pending}}});
    std::string error;
    EXPECT_EQ(ConnectFirst(attempts, Clock::now() + 60ms, nullptr, error), nullptr);
    EXPECT_EQ(error, "timed out 0");
  }
  {
    TScriptedAttempts attempts({{S::Pending, {S::Pending}}, {S::Connected, {}}});
    std::atomic<bool> cancel{false};
    std::thread canceller([&] {
      std::this_thread::sleep_for(50ms);
      cancel = true;
    });
    std::string error;
    const auto socket = ConnectFirst(attempts, Clock::now() + 10s, &cancel, error);
    canceller.join();
    EXPECT_EQ(socket, nullptr);
    EXPECT_EQ(error, CancelledText);
    EXPECT_EQ(attempts.Started, 1);
    EXPECT_LE(attempts.LongestWait, 20);
  }
}

}  // namespace
}  // namespace tavgps::test
