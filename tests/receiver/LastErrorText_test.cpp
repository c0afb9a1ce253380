// The component's LastErrorText: the port's own reason for a failed Open or write, beside the
// component's message, and cleared by the next successful Open.
#include <gtest/gtest.h>

#include "support/ErrorText.h"
#include "support/ReceiverRig.h"

namespace tavgps::test {
namespace {

TEST(LastErrorText, TellsWhyEachOpenFailedAndASuccessfulOpenClearsIt) {
  TReceiverRig rig;
  test::TFakeDevice holder(rig.COM2);
  rig.COM1->RefuseConfiguration = true;
  rig.COM1->ErrorText = "The parameter is incorrect.";
  const struct {
    TCommPort Port;
    const char* Text;
  } failures[] = {
      {spCOM(7), "The system cannot find the file specified."},
      {spCOM(2), "Access is denied."},
      {spCOM1, "The parameter is incorrect."},  // the device refused the line settings
  };
  for (const auto& f : failures) {
    const std::string name = TTavGPSReceiverX::CommPortToString(f.Port);
    EXPECT_EQ(ErrorOf([&] { rig.OpenOn(f.Port); }), "Cannot connect to " + name + ".");
    EXPECT_EQ(rig.R().LastErrorText(), f.Text) << name;
  }
  rig.COM1->RefuseConfiguration = false;
  rig.OpenOn(spCOM1);
  ASSERT_EQ(rig.R().IsConnected(), spCOM1);
  EXPECT_EQ(rig.R().LastErrorText(), "");
}

TEST(LastErrorText, TellsWhyAWriteFellShortUntilTheNextOpen) {
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  rig.COM1->WriteLimit = 2;
  rig.COM1->ErrorText = "The semaphore timeout period has expired.";
  EXPECT_EQ(rig.R().SendString("abc"), 2);
  EXPECT_EQ(rig.R().LastErrorText(), "The semaphore timeout period has expired.");
  rig.COM1->ErrorText = "later";
  EXPECT_EQ(rig.R().SendByte(1), 1);  // complete: the reason of the short one stays
  EXPECT_EQ(rig.R().LastErrorText(), "The semaphore timeout period has expired.");
  rig.COM1->WriteLimit = 0;
  EXPECT_EQ(rig.R().SendByte(1), 0);
  EXPECT_EQ(rig.R().LastErrorText(), "later");
  rig.R().Close();
  rig.OpenOn(spCOM1);
  EXPECT_EQ(rig.R().LastErrorText(), "");
}

}  // namespace
}  // namespace tavgps::test
