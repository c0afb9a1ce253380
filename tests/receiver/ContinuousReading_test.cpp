// The component over a device with a reader (played by the test): the tick delivers what was
// buffered, an overflow is counted, prompt delivery polls at once, and a lost device is
// released while a failing status query is not.
#include <gtest/gtest.h>

#include "support/ErrorText.h"
#include "support/ReceiverRig.h"

namespace tavgps::test {
namespace {

using namespace std::chrono_literals;

const char* const GGA = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";

struct TStreamRig : TReceiverRig {
  TStreamRig() {
    COM1->Streams = true;
    COM2->Streams = true;
  }
};

TEST(ContinuousReading, TheTickHandsOverEverythingBufferedAsOneChunk) {
  TStreamRig rig;
  rig.OpenOn(spCOM1);
  EXPECT_EQ(rig.COM1->ReaderCapacity, 184320u);  // two Delays at 921,600 baud
  rig.TakeJournal();
  const std::string gga = GGA;
  rig.COM1->Arrive(gga.substr(0, 20));
  rig.COM1->Arrive(gga.substr(20));
  rig.COM1->Arrive(gga);
  rig.Run(999ms);
  EXPECT_TRUE(rig.Journal.empty());
  rig.Run(1ms);
  EXPECT_EQ(rig.TakeJournal(), (TJournal{"COM1 Read 134", "OnReceive"}));
  EXPECT_EQ(rig.R().GetRawData(), gga + gga);
  EXPECT_EQ(rig.R().GetAltitude(), 545.4);
  EXPECT_EQ(rig.R().DroppedBytes(), 0u);
  rig.Run(1000ms);
  EXPECT_TRUE(rig.Journal.empty());  // nothing buffered: no read, no OnReceive
}

TEST(ContinuousReading, ASmallerBufferAndALongerDelayAreTakenAtOpen) {
  TStreamRig rig;
  rig.R().SetDelay(5000);
  rig.OpenOn(spCOM1);
  EXPECT_EQ(rig.COM1->ReaderCapacity, 921600u);
  rig.R().Close();
  rig.R().SetDelay(10);
  rig.R().Open();
  EXPECT_EQ(rig.COM1->ReaderCapacity, 65536u);
  rig.R().Close();
  rig.R().SetReceiveBufferBytes(16);
  rig.R().Open();
  EXPECT_EQ(rig.COM1->ReaderCapacity, 16u);
}

// The host did not let the timer run: the oldest bytes went, and the poll that delivers the
// rest says how many, already to its OnReceive handler.
TEST(ContinuousReading, AnOverflowDropsTheOldestBytesAndTheNextPollCountsThem) {
  TStreamRig rig;
  rig.R().SetReceiveBufferBytes(16);
  rig.OpenOn(spCOM1);
  std::vector<std::uint64_t> seen;
  rig.R().OnReceive = [&](TTavGPSReceiverX& r) { seen.push_back(r.DroppedBytes()); };
  rig.COM1->Arrive("0123456789");
  rig.COM1->Arrive("ABCDEFGHIJKLMNOP");
  EXPECT_EQ(rig.R().DroppedBytes(), 0u);  // not before a poll has seen it
  rig.Run(1000ms);
  EXPECT_EQ(rig.R().GetRawData(), "ABCDEFGHIJKLMNOP");
  rig.COM1->Arrive("qrstuvwxyz");
  rig.Run(1000ms);
  EXPECT_EQ(rig.R().GetRawData(), "qrstuvwxyz");
  rig.COM1->Arrive("0123456789abcdefghij");
  rig.Run(1000ms);
  EXPECT_EQ(rig.R().GetRawData(), "456789abcdefghij");
  EXPECT_EQ(seen, (std::vector<std::uint64_t>{10, 10, 14}));
  // Cumulative over connections.
  rig.R().Close();
  rig.R().Open();
  rig.COM1->Arrive(std::string(17, 'x'));
  rig.Run(1000ms);
  EXPECT_EQ(rig.R().DroppedBytes(), 15u);
}

// A sentence begun before an overflow is not finished by the bytes after it: the gap's far
// side would complete it into one that was never sent (with checksums off it is accepted).
// Framing resumes at the next "$".
TEST(ContinuousReading, AfterAnOverflowFramingResumesAtTheNextDollar) {
  for (const bool lenient : {false, true}) {
    TStreamRig rig;
    rig.R().SetReceiveBufferBytes(80);
    rig.R().SetForceCheckSum(false);
    rig.R().SetLenientFraming(lenient);
    rig.OpenOn(spCOM1);
    const std::string gga = GGA;  // 67 bytes
    rig.COM1->Arrive(gga.substr(0, 38));  // "$GPGGA,...,E,1," held for the next poll
    rig.Run(1000ms);
    EXPECT_EQ(rig.R().PendingData(), gga.substr(0, 38));
    // The rest of the first GGA and a second one whole: 96 bytes, of which the oldest 16 go,
    // leaving the first one's last 13 bytes before the second.
    rig.COM1->Arrive(gga.substr(38) + gga);
    rig.Run(1000ms);
    EXPECT_EQ(rig.R().DroppedBytes(), 16u);
    EXPECT_EQ(rig.R().InputStatistics().Accepted, 1u) << "lenient " << lenient;
    EXPECT_EQ(rig.R().GetRawData(), gga.substr(54) + gga);
    EXPECT_EQ(rig.R().GetAltitude(), 545.4);
    EXPECT_EQ(rig.R().PendingData(), "");
  }
}

TEST(ContinuousReading, PromptDeliveryPollsAsSoonAsBytesArrive) {
  TStreamRig rig;
  rig.OpenOn(spCOM1);
  rig.TakeJournal();
  rig.COM1->Arrive(GGA);
  rig.Run(0ms);
  EXPECT_TRUE(rig.Journal.empty()) << "off by default: the tick delivers";
  rig.R().SetPromptDelivery(true);
  EXPECT_TRUE(rig.R().PromptDelivery());
  rig.COM1->Arrive(GGA);  // the buffer was not empty: no new notice
  rig.Run(0ms);
  EXPECT_TRUE(rig.Journal.empty());
  rig.Run(1000ms);
  rig.TakeJournal();
  rig.COM1->Arrive(GGA);
  rig.Run(0ms);
  EXPECT_EQ(rig.TakeJournal(), (TJournal{"COM1 Read 67", "OnReceive"}));
  // The poll started the interval afresh: the tick comes a full Delay after it.
  rig.COM1->Arrive("x");
  rig.Run(0ms);
  rig.TakeJournal();
  rig.R().SetPromptDelivery(false);
  rig.COM1->Arrive("y");
  rig.Run(999ms);
  EXPECT_TRUE(rig.Journal.empty());
  rig.Run(1ms);
  EXPECT_EQ(rig.TakeJournal(), (TJournal{"COM1 Read 1", "OnReceive"}));
}

TEST(ContinuousReading, PromptDeliveryChosenBeforeOpenAppliesToTheConnection) {
  TStreamRig rig;
  rig.R().SetPromptDelivery(true);
  rig.OpenOn(spCOM1);
  rig.TakeJournal();
  rig.COM1->Arrive(GGA);
  rig.Run(0ms);
  EXPECT_EQ(rig.TakeJournal(), (TJournal{"COM1 Read 67", "OnReceive"}));
}

// What the device delivered before it went is still decoded; then the port is released as
// Close does, the reason is kept, and writes raise until the host opens or closes.
TEST(LostDevice, IsReleasedAtTheNextPollAfterItsLastBytes) {
  TStreamRig rig;
  rig.OpenOn(spCOM1);
  rig.TakeJournal();
  rig.COM1->Arrive(GGA);
  rig.COM1->Lose("Input/output error");
  rig.Run(1000ms);
  EXPECT_EQ(rig.TakeJournal(), (TJournal{"COM1 Read 67", "OnReceive", "OnDisconnect COM1",
                                         "COM1 Purge", "COM1 Close"}));
  EXPECT_EQ(rig.R().GetAltitude(), 545.4);
  EXPECT_EQ(rig.R().IsConnected(), spNone);
  EXPECT_EQ(rig.R().LastErrorText(), "Input/output error");
  EXPECT_EQ(ErrorOf([&] { rig.R().SendString("$PX*00\r\n"); }), "COM1 is not open.");
  EXPECT_EQ(ErrorOf([&] { rig.R().SendByte(1); }), "COM1 is not open.");
  EXPECT_EQ(ErrorOf([&] { rig.R().UploadRoute("A,B"); }), "COM1 is not open.");
  rig.R().Close();  // the host has seen it: a closed port again
  EXPECT_EQ(rig.R().SendString("x"), 0);
  rig.Run(5000ms);
  EXPECT_TRUE(rig.Journal.empty());
}

TEST(LostDevice, APortWithoutAReaderIsReleasedToo) {
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  rig.TakeJournal();
  rig.COM1->Input = GGA;
  rig.COM1->Lose("The device does not recognize the command.");
  rig.Run(1000ms);
  EXPECT_EQ(rig.TakeJournal(), (TJournal{"COM1 Read 67", "OnReceive", "OnDisconnect COM1",
                                         "COM1 Purge", "COM1 Close"}));
  EXPECT_EQ(rig.R().LastErrorText(), "The device does not recognize the command.");
}

TEST(LostDevice, AWriteThatFindsItGoneRaisesAndThePollReleasesIt) {
  TStreamRig rig;
  rig.OpenOn(spCOM1);
  rig.TakeJournal();
  rig.COM1->LoseOnWrite = "Input/output error";
  EXPECT_EQ(ErrorOf([&] { rig.R().SendString("$PX*00\r\n"); }), "COM1 is not open.");
  EXPECT_EQ(rig.R().LastErrorText(), "Input/output error");
  EXPECT_EQ(rig.R().IsConnected(), spCOM1);  // released on the host's next tick, not inside
  EXPECT_EQ(ErrorOf([&] { rig.R().SendByte(1); }), "COM1 is not open.");
  rig.Run(1000ms);
  EXPECT_EQ(rig.TakeJournal(),
            (TJournal{"COM1 Write 8", "OnDisconnect COM1", "COM1 Purge", "COM1 Close"}));
  EXPECT_EQ(rig.R().IsConnected(), spNone);
}

TEST(LostDevice, PromptDeliveryReleasesItWithoutWaitingForTheTick) {
  TStreamRig rig;
  rig.R().SetPromptDelivery(true);
  rig.OpenOn(spCOM1);
  rig.TakeJournal();
  rig.COM1->Lose("Input/output error");
  rig.Run(0ms);
  EXPECT_EQ(rig.TakeJournal(), (TJournal{"OnDisconnect COM1", "COM1 Purge", "COM1 Close"}));
}

// An OnDisconnect handler that opens another port keeps that connection, and writes go there.
TEST(LostDevice, AHandlerMayConnectElsewhereFromOnDisconnect) {
  TStreamRig rig;
  rig.OpenOn(spCOM1);
  rig.R().OnDisconnect = [&](TTavGPSReceiverX& r, TCommPort) {
    r.SetPort(spCOM(2));
    r.Open();
  };
  rig.COM1->Lose("Input/output error");
  rig.Run(1000ms);
  EXPECT_EQ(rig.R().IsConnected(), spCOM(2));
  EXPECT_EQ(rig.R().SendString("ab"), 2);
  EXPECT_EQ(rig.COM2->Output, "ab");
}

// A status query that fails now and then is no loss: the connection stays and the bytes come.
TEST(TransientFailure, AFailingStatusQueryDoesNotDisconnect) {
  for (const bool streams : {false, true}) {
    TReceiverRig rig;
    rig.COM1->Streams = streams;
    rig.OpenOn(spCOM1);
    rig.TakeJournal();
    rig.COM1->FailStatus = true;
    if (streams) rig.COM1->Arrive(GGA);
    else rig.COM1->Input = GGA;
    rig.Run(3000ms);
    EXPECT_TRUE(rig.Journal.empty()) << streams;
    EXPECT_EQ(rig.R().IsConnected(), spCOM1) << streams;
    rig.COM1->FailStatus = false;
    rig.Run(1000ms);
    EXPECT_EQ(rig.TakeJournal(), (TJournal{"COM1 Read 67", "OnReceive"})) << streams;
    EXPECT_EQ(rig.R().SendByte(7), 1) << streams;
  }
}

}  // namespace
}  // namespace tavgps::test
