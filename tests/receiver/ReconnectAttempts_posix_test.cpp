// Reconnect attempts against a source that never answers: a loopback listener whose accept
// queue is full, so that the kernel drops every further SYN and a connect waits for its whole
// time-out. The host's thread must go on dispatching meanwhile, and Close or destroying the
// component must end the attempt at once.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/PosixHandles.h"
#include "receiver/TavGPSReceiverX.h"

namespace tavgps::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

long long Ms(Clock::duration d) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

// A listener with a backlog of one that accepts only when told to.
struct TBlackHole {
  TUniqueFd Listener;
  std::uint16_t Port = 0;
  std::vector<TUniqueFd> Fillers;
  TBlackHole() {
    Listener = TUniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(Listener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(Listener.Get(), 0), 0);
    socklen_t length = sizeof address;
    ::getsockname(Listener.Get(), reinterpret_cast<sockaddr*>(&address), &length);
    Port = ntohs(address.sin_port);
  }
  std::string Source() const { return "tcp://127.0.0.1:" + std::to_string(Port); }
  // Takes the client waiting in the queue and drops it at once.
  bool AcceptAndDrop() {
    pollfd p{Listener.Get(), POLLIN, 0};
    if (::poll(&p, 1, 5000) != 1) return false;
    TUniqueFd client(::accept4(Listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    return static_cast<bool>(client);
  }
  // Connects clients nobody accepts until one stays unanswered: the queue is full then.
  bool Fill() {
    for (int i = 0; i < 8; ++i) {
      TUniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(Port);
      ::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
      pollfd p{fd.Get(), POLLOUT, 0};
      const bool answered = ::poll(&p, 1, 300) == 1;
      Fillers.push_back(std::move(fd));
      if (!answered) return true;
    }
    return false;
  }
};

struct TRig {
  std::vector<std::string> Events;
  TSystemTimers* Timers = nullptr;
  std::unique_ptr<TTavGPSReceiverX> Receiver;
  TRig() {
    auto timers = std::make_unique<TSystemTimers>();
    Timers = timers.get();
    TReceiverServices services;
    services.Timers = std::move(timers);
    Receiver = std::make_unique<TTavGPSReceiverX>(std::move(services));
    Receiver->SetDelay(20);
    Receiver->SetPort(spCOM1);
    Receiver->OnConnect = [this](TTavGPSReceiverX&, TCommPort) { Events.push_back("OnConnect"); };
    Receiver->OnDisconnect = [this](TTavGPSReceiverX&, TCommPort) {
      Events.push_back("OnDisconnect");
    };
  }
  TTavGPSReceiverX& R() { return *Receiver; }
  // Dispatches in 10 ms slices for the time given; the longest slice it took.
  Clock::duration Dispatch(Clock::duration total) {
    Clock::duration longest{};
    const auto end = Clock::now() + total;
    while (Clock::now() < end) {
      const auto start = Clock::now();
      Timers->RunFor(10ms);
      longest = std::max(longest, Clock::now() - start);
    }
    return longest;
  }
};

// Connected, lost, and the queue full before the first attempt (1 s after the loss).
void LoseToABlackHole(TRig& rig, TBlackHole& hole) {
  rig.R().SetAutoReconnect(true);
  rig.R().SetSource(hole.Source());
  rig.R().Open();
  ASSERT_EQ(rig.R().IsConnected(), spCOM1);
  ASSERT_TRUE(hole.AcceptAndDrop());
  const auto end = Clock::now() + 3s;
  while (!rig.R().Reconnecting() && Clock::now() < end) rig.Timers->RunFor(10ms);
  ASSERT_TRUE(rig.R().Reconnecting());
  ASSERT_TRUE(hole.Fill());
}

TEST(ReconnectAttempts, AnUnansweredAttemptLeavesTheHostsThreadFreeAndCloseEndsItAtOnce) {
  TBlackHole hole;
  TRig rig;
  LoseToABlackHole(rig, hole);
  // The attempt starts about 1 s after the loss and would wait 5 s for an answer.
  const Clock::duration longest = rig.Dispatch(2500ms);
  EXPECT_LT(Ms(longest), 250);
  EXPECT_TRUE(rig.R().Reconnecting());
  EXPECT_EQ(rig.R().ReconnectDelayMs(), 1000u);  // the first attempt is still under way
  const auto start = Clock::now();
  rig.R().Close();
  const auto closing = Clock::now() - start;
  EXPECT_LT(Ms(closing), 100);
  EXPECT_FALSE(rig.R().Reconnecting());
  rig.Dispatch(300ms);
  EXPECT_EQ(rig.Events, (std::vector<std::string>{"OnConnect", "OnDisconnect"}));
  EXPECT_EQ(rig.R().IsConnected(), spNone);
  std::printf("during an unanswered attempt: longest dispatch %lld ms; Close took %lld ms\n",
              Ms(longest), Ms(closing));
}

// Turning AutoReconnect off and destroying the component cancel an attempt just as soon.
TEST(ReconnectAttempts, TurningItOffOrDestroyingTheComponentEndsAnAttemptAtOnce) {
  for (const bool destroy : {false, true}) {
    TBlackHole hole;
    TRig rig;
    LoseToABlackHole(rig, hole);
    rig.Dispatch(1500ms);
    const auto start = Clock::now();
    if (destroy) {
      rig.Receiver.reset();
    } else {
      rig.R().SetAutoReconnect(false);
    }
    const auto ending = Clock::now() - start;
    EXPECT_LT(Ms(ending), 100) << (destroy ? "destroying" : "turning off");
    if (!destroy) {  // the timers went with a destroyed component
      rig.Dispatch(200ms);
      EXPECT_FALSE(rig.R().Reconnecting());
    }
    EXPECT_EQ(rig.Events, (std::vector<std::string>{"OnConnect", "OnDisconnect"}));
  }
}

}  // namespace
}  // namespace tavgps::test
