#pragma once
#include <gtest/gtest.h>

#include "support/EventRecorder.h"
#include "support/SentenceLines.h"
#include "support/TestReceiver.h"

namespace tavgps::test {

// A component with every event recorded; sentences are fed as whole lines with checksums.
class DecoderTest : public ::testing::Test {
 protected:
  DecoderTest() : rx_(MakeReceiver()), recorder_(*rx_) {}
  // Decodes one sentence given without its checksum and returns the events it raised.
  std::vector<std::string> Feed(std::string_view body) {
    recorder_.Take();
    rx_->ProcessReceived(Line(body));
    return recorder_.Take();
  }
  const TGPSPosition& P() const { return rx_->Position(); }

  std::unique_ptr<TTavGPSReceiverX> rx_;
  TEventRecorder recorder_;
};

using TEvents = std::vector<std::string>;

}  // namespace tavgps::test
