#pragma once
// The fixtures of the tests that read the control with a receiver on the line: the pty harness
// (tests/serial/run_wine_pty.sh) names the control's port and the receiver's in
// TAVGPS_TEST_PORTS ("COM5,COM6"), and the test plays the receiver on the second.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "activex/support/AutomationHarness.h"
#include "activex/support/HResultAssertions.h"
#include "activex/support/SerialLineEnd.h"

// "$" + body + "*" + checksum + CRLF.
inline std::string Sentence(const std::string& body) {
  unsigned sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return "$" + body + tail;
}

// Skips without the harness, else opens the receiver's end. A fixture built on it calls its
// SetUp first and returns when that skipped or failed (IsSkipped() || HasFatalFailure()).
class TPtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* ports = std::getenv("TAVGPS_TEST_PORTS");
    if (!ports) GTEST_SKIP() << "needs the pty harness (tests/serial/run_wine_pty.sh)";
    const std::string pair = ports;
    component_ = pair.substr(0, pair.find(','));
    port_ = std::stoi(component_.substr(3));
    line_ = std::make_unique<TLineEnd>(pair.substr(pair.find(',') + 1));
    ASSERT_TRUE(line_->Ok()) << pair;
  }

  TComApartment apartment_;
  TAxModule module_;
  std::string component_;  // the control's port ("COM5")
  int port_ = 0;           // its number
  std::unique_ptr<TLineEnd> line_;
};

// A control asked for its second interface on the harness's port; at the end it is closed and
// every object of the module is gone.
class TPtyControlTest : public TPtyTest {
 protected:
  void SetUp() override {
    TPtyTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    TComPtr<ITavGPSReceiverAX> first = module_.CreateControl();
    ASSERT_TRUE(first);
    ASSERT_HR(S_OK, first->QueryInterface(IID_ITavGPSReceiverAX2, control_.ReceiveVoid()));
  }
  void TearDown() override {
    if (control_) EXPECT_HR(S_OK, control_->Close());
    control_.Reset();
    line_.reset();
    EXPECT_EQ(module_.LiveObjects(), 0);
  }
  // Delay 20 ms, the harness's port, then Open.
  void OpenOnPort() {
    ASSERT_HR(S_OK, control_->put_Delay(20));
    ASSERT_HR(S_OK, control_->put_Port(static_cast<TxCommPort>(port_)));
    ASSERT_HR(S_OK, control_->Open());
  }
  // Sends the sentences and waits with WaitForData until `done` holds, for at most five seconds.
  template <class Done>
  bool SendAndWait(const std::vector<std::string>& bodies, Done done) {
    std::string bytes;
    for (const std::string& b : bodies) bytes += Sentence(b);
    if (!line_->Write(bytes)) return false;
    for (int attempt = 0; attempt < 50; ++attempt) {
      VARIANT_BOOL got = 0;
      if (FAILED(control_->WaitForData(100, &got))) return false;
      if (done()) return true;
    }
    return false;
  }

  TComPtr<ITavGPSReceiverAX2> control_;
};
