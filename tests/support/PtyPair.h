#pragma once
// A pseudo-terminal pair made by the test itself: the slave side stands for the port, the
// master side for the receiver. Path is empty when none could be made.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <string>

#include "base/PosixHandles.h"

namespace tavgps::test {

struct TPtyPair {
  TUniqueFd Master, Slave;
  std::string Path;
  TPtyPair() {
    int m = -1, s = -1;
    char name[128] = {};
    if (::openpty(&m, &s, name, nullptr, nullptr) != 0) return;
    Master = TUniqueFd(m);
    Slave = TUniqueFd(s);
    Path = name;
  }
  // Writes as the receiver does, all at once.
  void Send(const std::string& bytes) const {
    ASSERT_EQ(::write(Master.Get(), bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }
};

}  // namespace tavgps::test
