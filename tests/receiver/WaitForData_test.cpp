// WaitForData: polling on the caller's thread with the component's own clock, which the rig
// advances instead of sleeping.
#include <gtest/gtest.h>

#include "support/ErrorText.h"
#include "support/ReceiverRig.h"
#include "support/SentenceLines.h"

namespace tavgps::test {
namespace {

using namespace std::chrono_literals;

// Line appends the checksum and the line end, so these 62 characters become the 67 bytes that the
// journal entries and the 20 + 47 split below count.
const std::string GGA = Line("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");

// The rig already journals port calls, OnReceive and OnDisconnect; this adds the latitude change,
// the sign that a sentence was decoded. Opening the port leaves journal entries of its own, so the
// constructor takes them out and each test starts with an empty journal.
struct TWaitRig : TReceiverRig {
  TWaitRig() {
    OpenOn(spCOM1);
    R().OnLatitudeChange = [this](TTavGPSReceiverX&, std::int32_t d, std::int32_t, double,
                                  TCardinalPoint) {
      Journal.push_back("OnLatitudeChange " + std::to_string(d));
    };
    TakeJournal();
  }
  // Measured on the rig's clock, not the machine's, which is why the tests can compare for
  // equality.
  std::chrono::milliseconds Elapsed(TLoopTime since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock.Now() - since);
  }
};

// The first poll comes before any pause, so with input waiting neither the clock nor ClockWaits
// moves.
TEST(WaitForData, DecodesWhatIsWaitingAndReturnsAtOnce) {
  TWaitRig rig;
  rig.COM1->Input = GGA;
  const TLoopTime start = rig.Clock.Now();
  EXPECT_TRUE(rig.R().WaitForData(1000));
  EXPECT_EQ(rig.TakeJournal(),
            (TJournal{"COM1 Read 67", "OnLatitudeChange 48", "OnReceive"}));
  EXPECT_EQ(rig.Elapsed(start), 0ms);
  EXPECT_EQ(rig.ClockWaits, 0);
  EXPECT_EQ(rig.R().GetRawData(), GGA);
}

TEST(WaitForData, KeepsPollingUntilASentenceArrives) {
  TWaitRig rig;
  const TLoopTime start = rig.Clock.Now();
  // Half a sentence first, which is read and announced but decodes nothing, then the rest.
  rig.COM1->OnStatusQuery = [&](TFakeLine& line) {
    // The hook runs inside the status query, before the component sees the count, so input placed
    // here is read by that same poll. A received chunk alone does not end the wait: the 20 bytes
    // at 100 ms raise OnReceive, yet polling goes on until the sentence is complete at 250 ms.
    const auto at = rig.Elapsed(start);
    if (at == 100ms) line.Input = GGA.substr(0, 20);
    if (at == 250ms) line.Input = GGA.substr(20);
  };
  EXPECT_TRUE(rig.R().WaitForData(1000));
  EXPECT_EQ(rig.Elapsed(start), 250ms);
  EXPECT_EQ(rig.COM1->StatusQueries, 26);  // every 10 ms from 0 to 250
  EXPECT_EQ(rig.TakeJournal(), (TJournal{"COM1 Read 20", "OnReceive", "COM1 Read 47",
                                         "OnLatitudeChange 48", "OnReceive"}));
}

struct TTimeoutCase {
  std::int32_t Timeout;
  std::string Input;  // arrives before the first poll; decodes to nothing
  // Polls come at 0, 10, 20 ms and so on, with a last one at the time-out itself: 100 ms gives 11.
  // For 95 ms there are ten from 0 to 90, then one at 95. Zero or a negative time-out still polls
  // once.
  int Polls;
  std::chrono::milliseconds Elapsed;
};

TEST(WaitForData, TimesOutWhenNothingIsDecoded) {
  const TTimeoutCase cases[] = {
      {100, "", 11, 100ms},
      {95, "", 11, 95ms},  // the last pause is cut to the time-out
      {0, "", 1, 0ms},
      {-5, "", 1, 0ms},
      {30, "$GPGGA,123519,4807", 4, 30ms},                          // unfinished
      {30, Line("$GNGGA,123519,4807.038,N,01131.000,E"), 4, 30ms},  // another talker
      {30, "$GPGGA,1*00\r\n", 4, 30ms},                             // bad checksum
  };
  for (const TTimeoutCase& c : cases) {
    // A new rig for each row, since the query count, the clock and any half-received sentence
    // would carry over.
    TWaitRig rig;
    rig.COM1->Input = c.Input;
    const TLoopTime start = rig.Clock.Now();
    EXPECT_FALSE(rig.R().WaitForData(c.Timeout)) << c.Timeout << " " << c.Input;
    EXPECT_EQ(rig.Elapsed(start), c.Elapsed) << c.Timeout << " " << c.Input;
    EXPECT_EQ(rig.COM1->StatusQueries, c.Polls) << c.Timeout << " " << c.Input;
  }
}

TEST(WaitForData, ThePollTimerWaitsMeanwhileAndResumesAFullDelayLater) {
  TWaitRig rig;
  rig.Run(600ms);
  // The timer's poll would fall due 400 ms into this wait. The count of 201, one every 10 ms from
  // 0 to 2000, leaves no room for it. The 999 ms and 1 ms runs then show that the delay of 1000 ms
  // is counted from the end of the wait.
  EXPECT_FALSE(rig.R().WaitForData(2000));
  const int polls = rig.COM1->StatusQueries;
  EXPECT_EQ(polls, 201);
  rig.Run(999ms);
  EXPECT_EQ(rig.COM1->StatusQueries, polls);
  rig.COM1->Input = GGA;
  rig.Run(1ms);
  EXPECT_EQ(rig.COM1->StatusQueries, polls + 1);
  EXPECT_EQ(rig.R().GetLatitudeDegree(), 48);
}

TEST(WaitForData, NeedsAnOpenPort) {
  TReceiverRig rig;
  EXPECT_EQ(ErrorOf([&] { rig.R().WaitForData(100); }), "WaitForData needs an open port.");
  rig.OpenOn(spCOM1);
  rig.R().Close();
  EXPECT_EQ(ErrorOf([&] { rig.R().WaitForData(100); }), "WaitForData needs an open port.");
  // The refusal comes before any pause, both for a port never opened and for one closed again.
  EXPECT_EQ(rig.ClockWaits, 0);
}

TEST(WaitForData, IsRefusedInsideEveryKindOfHandler) {
  TJournal refusals;  // outlives the component, whose destruction raises OnDisconnect
  TWaitRig rig;
  const auto tryWait = [&](TTavGPSReceiverX& r, const char* from) {
    // ErrorOf turns the refusal into text inside the handler, so the exception does not reach the
    // component and the remaining handlers still run.
    refusals.push_back(std::string(from) + ": " + ErrorOf([&] { r.WaitForData(100); }));
  };
  rig.R().OnReceive = [&](TTavGPSReceiverX& r) { tryWait(r, "OnReceive"); };
  rig.R().OnLatitudeChange = [&](TTavGPSReceiverX& r, std::int32_t, std::int32_t, double,
                                 TCardinalPoint) { tryWait(r, "OnLatitudeChange"); };
  rig.R().OnSatellitesReceive = [&](TTavGPSReceiverX& r) { tryWait(r, "OnSatellitesReceive"); };
  rig.R().OnDisconnect = [&](TTavGPSReceiverX& r, TCommPort) { tryWait(r, "OnDisconnect"); };
  rig.R().OnConnect = [&](TTavGPSReceiverX& r, TCommPort) { tryWait(r, "OnConnect"); };
  rig.COM1->Input = GGA + Line("$GPGSV,1,1,01,07,79,048,42");
  rig.Run(1000ms);  // the timer's poll
  // Called outside any handler, the wait is accepted again; it returns false only because nothing
  // is waiting.
  EXPECT_FALSE(rig.R().WaitForData(0));
  rig.COM1->Input = GGA;  // the same fix: no latitude change
  EXPECT_TRUE(rig.R().WaitForData(0));
  rig.R().Close();
  rig.OpenOn(spCOM1);
  const std::string refused = "WaitForData cannot be called from an event handler.";
  EXPECT_EQ(refusals, (TJournal{"OnLatitudeChange: " + refused, "OnSatellitesReceive: " + refused,
                                "OnReceive: " + refused, "OnReceive: " + refused,
                                "OnDisconnect: " + refused, "OnConnect: " + refused}));
  EXPECT_EQ(rig.ClockWaits, 0);
}

TEST(WaitForData, AHandlerMayCloseThePortDuringTheWait) {
  TWaitRig rig;
  rig.R().OnReceive = [&](TTavGPSReceiverX& r) {
    // Assigning OnReceive replaces the rig's own handler, so the journal entry has to be made
    // here.
    rig.Journal.push_back("OnReceive");
    r.Close();
  };
  rig.COM1->Input = GGA;
  // True although the port is closed on return: the sentence was decoded before OnReceive ran.
  EXPECT_TRUE(rig.R().WaitForData(1000));
  EXPECT_EQ(rig.TakeJournal(), (TJournal{"COM1 Read 67", "OnLatitudeChange 48", "OnReceive",
                                         "OnDisconnect COM1", "COM1 Purge", "COM1 Close"}));
  EXPECT_EQ(rig.R().IsConnected(), spNone);
  // Closed before anything was decoded: the wait ends at once, with nothing.
  rig.OpenOn(spCOM1);
  rig.R().OnReceive = [](TTavGPSReceiverX& r) { r.Close(); };
  rig.COM1->Input = "$GPGGA,12";
  EXPECT_FALSE(rig.R().WaitForData(1000));
  // One query for each of the two waits. The five seconds run afterwards add none, so the poll
  // timer stays off once the port is closed.
  EXPECT_EQ(rig.COM1->StatusQueries, 2);
  EXPECT_EQ(ErrorOf([&] { rig.R().WaitForData(0); }), "WaitForData needs an open port.");
  rig.Run(5000ms);
  EXPECT_EQ(rig.COM1->StatusQueries, 2);
}

TEST(WaitForData, AHandlerMayMoveToAnotherPortDuringTheWait) {
  TWaitRig rig;
  rig.R().OnReceive = [&](TTavGPSReceiverX& r) {
    r.SetPort(spCOM(2));
    r.Open();
  };
  rig.COM1->Input = "x";
  // A wait belongs to the port it began on and ends when that port is left, even though another is
  // now open. COM2's single query at the end comes from the second wait, which shows that this one
  // did not go on there.
  EXPECT_FALSE(rig.R().WaitForData(1000));
  EXPECT_EQ(rig.R().IsConnected(), spCOM(2));
  EXPECT_FALSE(rig.COM1->Held);
  // Without this the handler would set the port and open it again during the second wait.
  rig.R().OnReceive = nullptr;
  rig.COM2->Input = GGA;
  EXPECT_TRUE(rig.R().WaitForData(1000));
  EXPECT_EQ(rig.COM1->StatusQueries, 1);
  EXPECT_EQ(rig.COM2->StatusQueries, 1);
}

}  // namespace
}  // namespace tavgps::test
