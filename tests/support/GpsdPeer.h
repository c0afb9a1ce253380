#pragma once
// gpsd serving a receiver played on a pseudo-terminal made by the test: its own port and its
// own control socket in a folder of its own, stopped and the folder removed with its owner. A
// missing gpsd is a failure (scripts/install-deps.sh installs it).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "serial/Socket.h"
#include "support/ChildProcess.h"
#include "support/PtyPair.h"
#include "support/SentenceLines.h"

namespace tavgps::test {

// A TCP port free on loopback now, for a peer that must be told its port (gpsd cannot take 0):
// two runs on one machine then do not meet on a fixed port. Another program could take it
// between this call and the peer's bind, which on loopback in a test is rare enough.
inline std::uint16_t FreeLoopbackPort() {
  std::string error;
  const auto listener = ListenTcp("127.0.0.1", 0, error);
  EXPECT_TRUE(listener) << error;
  return listener ? listener->Port() : 0;
}

struct TGpsdPeer {
  TPtyPair Pty;
  std::uint16_t Port;
  std::string Folder;
  TChildProcess Gpsd;
  explicit TGpsdPeer(std::uint16_t port = FreeLoopbackPort()) : Port(port) {
    char folder[] = "/tmp/tavgps-gpsd-XXXXXX";
    Folder = ::mkdtemp(folder) ? folder : "";
    Start();
  }
  ~TGpsdPeer() {
    Gpsd.Stop();
    std::error_code ignored;
    std::filesystem::remove_all(Folder, ignored);
  }
  std::string Source() const { return "gpsd://127.0.0.1:" + std::to_string(Port); }

  void Start() {
    ASSERT_TRUE(Gpsd.Start({"gpsd", "-N", "-n", "-b", "-S", std::to_string(Port), "-F",
                            Folder + "/gpsd.sock", Pty.Path}));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::string error;
    std::unique_ptr<ISocket> watcher;
    while (!(watcher = ConnectTcp("127.0.0.1", Port, std::chrono::milliseconds(500), error))) {
      ASSERT_LT(std::chrono::steady_clock::now(), end) << "gpsd did not come up: " << error;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    WarmUp(*watcher);
  }

  // gpsd drops what comes while it opens and identifies the device: a watcher of its own sees
  // a time sentence through (which changes no altitude) before the test's receiver speaks.
  void WarmUp(ISocket& watcher) {
    const std::string watch = "?WATCH={\"enable\":true,\"nmea\":true}\n";
    std::string error;
    ASSERT_TRUE(watcher.Send(reinterpret_cast<const std::uint8_t*>(watch.data()), watch.size(),
                             std::chrono::seconds(1), error));
    std::atomic<bool> seen{false};
    std::thread writer([&] {
      for (int i = 0; i < 100 && !seen; ++i) {
        Pty.Send(Line("$GPZDA,201530.00,04,07,2002,00,00"));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      watcher.Interrupt();
    });
    std::string got;
    std::uint8_t buffer[4096];
    while (got.find("$GPZDA") == std::string::npos) {
      const TSocketRead read = watcher.Receive(buffer, sizeof buffer);
      if (read.Kind != TSocketRead::Data) break;
      got.append(reinterpret_cast<const char*>(buffer), read.Count);
    }
    seen = true;
    writer.join();
    ASSERT_NE(got.find("$GPZDA"), std::string::npos) << "gpsd passed on nothing: " << got;
  }

  // What hotplug does when a receiver is unplugged.
  void RemoveDevice() {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = Folder + "/gpsd.sock";
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string command = "-" + Pty.Path + "\n";
    ASSERT_EQ(::write(fd, command.data(), command.size()), static_cast<ssize_t>(command.size()));
    char reply[16];
    static_cast<void>(::read(fd, reply, sizeof reply));
    ::close(fd);
  }

  // Numbered sentences at about 500 a second.
  void Play(int from, int to) {
    for (int n = from; n <= to; ++n) {
      Pty.Send(Numbered(n));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
};

}  // namespace tavgps::test
