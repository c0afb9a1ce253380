#pragma once
// A fresh control as a client of each interface holds it; at the end both let go and every
// object of the module is gone.
#include <gtest/gtest.h>

#include "activex/support/AutomationHarness.h"
#include "activex/support/HResultAssertions.h"

class TControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    first_ = module_.CreateControl();
    ASSERT_TRUE(first_);
    ASSERT_HR(S_OK, first_->QueryInterface(IID_ITavGPSReceiverAX2, second_.ReceiveVoid()));
    ASSERT_TRUE(second_);
  }
  void TearDown() override {
    second_.Reset();
    first_.Reset();
    EXPECT_EQ(module_.LiveObjects(), 0) << "every object of the module was released";
  }

  TComApartment apartment_;
  TAxModule module_;
  TComPtr<ITavGPSReceiverAX> first_;
  TComPtr<ITavGPSReceiverAX2> second_;
};
