/*
 * Drives the receiver component against fake serial lines and a clock the tests move by hand.
 * Device calls and component events go into one journal, so a comparison checks their order
 * relative to each other as well as their presence. A test usually opens a port, takes the journal
 * to clear the opening steps, acts, and compares what was added. The later groups call Open and
 * Close from inside the component's own events, or throw from them, and then check which port is
 * connected, which lines are held and whether polling goes on.
 */
#include <gtest/gtest.h>

#include "support/ErrorText.h"
#include "support/ReceiverRig.h"

namespace tavgps::test {
namespace {

using namespace std::chrono_literals;
using test::TJournal;
using test::TReceiverRig;

using test::ErrorOf;

// The full journal of a successful open. OnConnect is last, after the device is configured; a test
// below relies on that position to cut it off.
const TJournal OpenedCOM1 = {"COM1 Open",      "COM1 GetCommState",    "COM1 SetCommState",
                             "COM1 SetupComm 4096 4096", "COM1 SetCommTimeouts",
                             "OnConnect COM1"};
// The full journal of a release: the event first, while the device is still usable, then purge and
// close.
const TJournal ReleasedCOM1 = {"OnDisconnect COM1", "COM1 Purge", "COM1 Close"};

// 67 bytes with the line end, a length the read counts below depend on. It decodes to latitude 48
// degrees 7 minutes and longitude minute 31.
const char* const GGA = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";

TEST(Open, RunsTheStepsInOrderAndSetsTheTimeOuts) {
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  EXPECT_EQ(rig.TakeJournal(), OpenedCOM1);
  EXPECT_EQ(rig.R().IsConnected(), spCOM1);
  // at() throws if no time-outs were applied, where an index would read past the end.
  const TCommTimeouts& t = rig.COM1->Timeouts.at(0);
  EXPECT_EQ(t.ReadIntervalTimeout, 5000u);
  EXPECT_EQ(t.ReadTotalTimeoutMultiplier, 5000u);
  EXPECT_EQ(t.ReadTotalTimeoutConstant, 5000u);
  EXPECT_EQ(t.WriteTotalTimeoutMultiplier, 5000u);
  EXPECT_EQ(t.WriteTotalTimeoutConstant, 5000u);
}

// With nothing to release and nothing to open, this is not an error. The same call while connected
// is one, as a later test shows.
TEST(Open, WithoutAPortWhileClosedDoesNothing) {
  TReceiverRig rig;
  rig.R().Open();
  EXPECT_TRUE(rig.Journal.empty());
  EXPECT_EQ(rig.R().IsConnected(), spNone);
}

// Open compares ports, not settings: the same port is left alone, without a release and without a
// second OnConnect.
TEST(Open, ThePortInUseAgainDoesNothing) {
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  rig.TakeJournal();
  rig.R().SetDelay(50);  // a changed Delay alone does not reopen
  rig.R().Open();
  EXPECT_TRUE(rig.Journal.empty());
}

// The journal stays empty because no device was opened, so there is nothing to purge or close and
// no connection to announce.
TEST(Open, AMissingPortFailsWithItsNameAndNoEvent) {
  TReceiverRig rig;
  rig.R().SetPort(spCOM(9));
  EXPECT_EQ(ErrorOf([&] { rig.R().Open(); }), "Cannot connect to COM9.");
  EXPECT_EQ(rig.R().IsConnected(), spNone);
  EXPECT_TRUE(rig.Journal.empty());
}

TEST(Open, APortHeldElsewhereFails) {
  TReceiverRig rig;
  // Occupies the line until the end of the test, so the receiver's own attempt finds it taken.
  test::TFakeDevice holder(rig.COM1);
  rig.R().SetPort(spCOM1);
  EXPECT_EQ(ErrorOf([&] { rig.R().Open(); }), "Cannot connect to COM1.");
  EXPECT_EQ(rig.R().IsConnected(), spNone);
}

// The device was opened before it refused its settings, so it has to be purged and closed again.
// The steps after SetCommState are skipped, and neither event is raised because no connection came
// about.
TEST(Open, RefusedConfigurationReleasesTheDeviceWithoutEvents) {
  TReceiverRig rig;
  rig.COM1->RefuseConfiguration = true;
  rig.R().SetPort(spCOM1);
  EXPECT_EQ(ErrorOf([&] { rig.R().Open(); }), "Cannot connect to COM1.");
  EXPECT_EQ(rig.TakeJournal(), (TJournal{"COM1 Open", "COM1 GetCommState", "COM1 SetCommState",
                                         "COM1 Purge", "COM1 Close"}));
  EXPECT_EQ(rig.R().IsConnected(), spNone);
  EXPECT_FALSE(rig.COM1->Held);
}

// Timers that the platform refuses to arm.
class TUnarmableTimers : public ITimerFactory {
  // Refuses to be switched on but agrees to be switched off, so the release that follows a failed
  // arming can still stop the timer.
  struct TTimer : ITimer {
    void SetInterval(std::uint32_t) override {}
    void SetHandler(std::function<void()>) override {}
    bool SetEnabled(bool enabled) override { return !enabled; }
  };

 public:
  std::unique_ptr<ITimer> CreateTimer() override { return std::make_unique<TTimer>(); }
};

TEST(Open, ATimerThatCannotBeArmedReleasesTheConnectedPortWithOnDisconnect) {
  TReceiverRig rig;
  TReceiverServices services;
  // The new receiver shares the rig's COM1 line, so its device calls still land in the rig's
  // journal.
  services.Serial = std::make_unique<test::TFakePorts>(
      std::map<std::string, std::shared_ptr<test::TFakeLine>>{{"COM1", rig.COM1}});
  services.Timers = std::make_unique<TUnarmableTimers>();
  rig.Receiver = std::make_unique<TTavGPSReceiverX>(std::move(services));
  // The handlers belonged to the receiver just replaced; without this the journal would lack the
  // events.
  rig.RecordConnections();
  rig.R().SetPort(spCOM1);
  EXPECT_EQ(ErrorOf([&] { rig.R().Open(); }), "Not enough timers available.");
  // The timer is armed after the port is configured and before OnConnect. A failure there
  // therefore skips OnConnect, but the connection already counts and its release raises
  // OnDisconnect.
  TJournal expected(OpenedCOM1.begin(), OpenedCOM1.end() - 1);  // no OnConnect
  expected.insert(expected.end(), ReleasedCOM1.begin(), ReleasedCOM1.end());
  EXPECT_EQ(rig.TakeJournal(), expected);
  EXPECT_EQ(rig.R().IsConnected(), spNone);
  EXPECT_FALSE(rig.COM1->Held);
}

// The two journals follow each other without overlap: COM1 is closed before COM2 is touched, so
// the component does not hold two ports at once.
TEST(Open, AnotherPortReleasesTheFirstThenConnects) {
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  rig.TakeJournal();
  rig.OpenOn(spCOM(2));
  TJournal expected = ReleasedCOM1;
  for (const char* s : {"COM2 Open", "COM2 GetCommState", "COM2 SetCommState",
                        "COM2 SetupComm 4096 4096", "COM2 SetCommTimeouts", "OnConnect COM2"})
    expected.push_back(s);
  EXPECT_EQ(rig.TakeJournal(), expected);
  EXPECT_EQ(rig.R().IsConnected(), spCOM(2));
}

// The old port is given up before the new one is tried, and it is not reopened when that fails.
TEST(Open, AnotherPortThatFailsLeavesNothingConnected) {
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  rig.TakeJournal();
  rig.R().SetPort(spCOM(5));
  EXPECT_EQ(ErrorOf([&] { rig.R().Open(); }), "Cannot connect to COM5.");
  EXPECT_EQ(rig.TakeJournal(), ReleasedCOM1);
  EXPECT_EQ(rig.R().IsConnected(), spNone);
}

// The change of port releases COM1 first; only then does opening "no port" fail. The text of
// spNone is empty, which leaves the gap before the full stop.
TEST(Open, NoPortWhileConnectedReleasesThenFailsWithAnEmptyName) {
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  rig.TakeJournal();
  rig.R().SetPort(spNone);
  EXPECT_EQ(ErrorOf([&] { rig.R().Open(); }), "Cannot connect to .");
  EXPECT_EQ(rig.TakeJournal(), ReleasedCOM1);
}

// Port is the choice for the next Open, IsConnected the port in use now. The two may differ until
// Open is called.
TEST(Open, ChangingPortWhileConnectedKeepsTheConnection) {
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  rig.R().SetPort(spCOM(3));
  EXPECT_EQ(rig.R().Port(), spCOM(3));
  EXPECT_EQ(rig.R().IsConnected(), spCOM1);
}

TEST(Close, WhileClosedDoesNothingAndTwiceDisconnectsOnce) {
  TReceiverRig rig;
  rig.R().Close();
  EXPECT_TRUE(rig.Journal.empty());
  rig.OpenOn(spCOM1);
  rig.TakeJournal();
  rig.R().Close();
  rig.R().Close();
  EXPECT_EQ(rig.TakeJournal(), ReleasedCOM1);
  EXPECT_EQ(rig.R().IsConnected(), spNone);
}

// The handler can still ask which port is going away; the state changes to spNone after it
// returns.
TEST(Close, DuringOnDisconnectThePortStillReportsConnected) {
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  TCommPort during = spNone;
  rig.R().OnDisconnect = [&](TTavGPSReceiverX& r, TCommPort) { during = r.IsConnected(); };
  rig.R().Close();
  EXPECT_EQ(during, spCOM1);
  EXPECT_EQ(rig.R().IsConnected(), spNone);
}

// OnDisconnect comes before the purge and the close: the port still takes what the handler
// sends and the settings it changes. During OnConnect the connection is not yet recorded.
TEST(Close, DuringOnDisconnectTheDeviceStillTakesOutputAndSettings) {
  // SendString returns the number of bytes sent, or 0 if there is no recorded connection. That
  // gives 0 in OnConnect, 4 for "BYE\n" in OnDisconnect and 0 after the close.
  TReceiverRig rig;
  std::int32_t sentInConnect = -1;
  rig.R().OnConnect = [&](TTavGPSReceiverX& r, TCommPort) { sentInConnect = r.SendString("X"); };
  rig.OpenOn(spCOM1);
  EXPECT_EQ(sentInConnect, 0);
  std::int32_t sent = -1;
  rig.R().OnDisconnect = [&](TTavGPSReceiverX& r, TCommPort p) {
    rig.Journal.push_back("OnDisconnect " + TTavGPSReceiverX::CommPortToString(p));
    sent = r.SendString("BYE\n");
    // On a recorded connection a changed setting is applied at once, which adds the GetCommState
    // and SetCommState pair to the journal before the purge.
    r.SetEnableDTROnOpen(false);
  };
  rig.TakeJournal();
  rig.R().Close();
  EXPECT_EQ(sent, 4);
  EXPECT_EQ(rig.COM1->Output, "BYE\n");
  EXPECT_EQ(rig.TakeJournal(),
            (TJournal{"OnDisconnect COM1", "COM1 Write 4", "COM1 GetCommState",
                      "COM1 SetCommState", "COM1 Purge", "COM1 Close"}));
  EXPECT_EQ(rig.COM1->Applied.back().Flags, 0x1001u);
  EXPECT_EQ(rig.R().SendString("late"), 0);
}

// The destructor takes the same path as Close, including the event, so handlers must still be
// valid when the component goes.
TEST(Close, DestroyingTheComponentDisconnectsOnceAndReleases) {
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  rig.TakeJournal();
  rig.Receiver.reset();
  EXPECT_EQ(rig.TakeJournal(), ReleasedCOM1);
  EXPECT_FALSE(rig.COM1->Held);
}

// IsConnected already names the port here, yet the new baud rate is stored without being sent to
// the device: one set of settings was applied, the one from the opening.
TEST(OnConnect, SeesThePortButASettingReachesOnlyTheNextOpen) {
  TReceiverRig rig;
  TCommPort during = spNone;
  rig.R().OnConnect = [&](TTavGPSReceiverX& r, TCommPort) {
    during = r.IsConnected();
    r.SetBaudRate(br009600);
  };
  rig.OpenOn(spCOM1);
  EXPECT_EQ(during, spCOM1);
  EXPECT_EQ(rig.COM1->Applied.size(), 1u);
  EXPECT_EQ(rig.R().BaudRate(), br009600);
}

// Opening does not poll at once. With the delay of 1000 ms the queries fall at 1000, 2000, 3000
// and 4000, which makes four.
TEST(Poll, ComesOneDelayAfterOpenAndEveryDelayAfter) {
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  rig.Run(999ms);
  EXPECT_EQ(rig.COM1->StatusQueries, 0);
  rig.Run(1ms);
  EXPECT_EQ(rig.COM1->StatusQueries, 1);
  rig.Run(3000ms);
  EXPECT_EQ(rig.COM1->StatusQueries, 4);
}

// The status query comes first and a count of zero ends the poll, so there is no Read in the
// journal.
TEST(Poll, NoWaitingBytesReadsNothingAndRaisesNothing) {
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  rig.TakeJournal();
  rig.Run(1000ms);
  EXPECT_EQ(rig.COM1->StatusQueries, 1);
  EXPECT_TRUE(rig.Journal.empty());
  EXPECT_EQ(rig.R().GetRawData(), "");
}

TEST(Poll, ReadsExactlyTheWaitingBytesIntoRawData) {
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  rig.TakeJournal();
  // The explicit length keeps the bytes after "\0"; built from the literal alone the string would
  // stop at "$GP".
  const std::string bytes("$GP\0\xff,", 6);
  rig.COM1->Input = bytes;
  rig.Run(1000ms);
  EXPECT_EQ(rig.TakeJournal(), (TJournal{"COM1 Read 6", "OnReceive"}));
  EXPECT_EQ(rig.R().GetRawData(), bytes);
  rig.Run(1000ms);  // nothing new: RawData stays
  EXPECT_EQ(rig.R().GetRawData(), bytes);
  EXPECT_TRUE(rig.Journal.empty());
}

// Three bytes are reported waiting but the read delivers none. The poll then counts as empty:
// RawData is not overwritten and OnReceive is not raised.
TEST(Poll, AReadThatReturnsNothingLeavesRawDataAndRaisesNothing) {
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  rig.COM1->Input = "abc";
  rig.COM1->ReadLimit = 0;
  rig.TakeJournal();
  rig.Run(1000ms);
  EXPECT_EQ(rig.TakeJournal(), (TJournal{"COM1 Read 3"}));
  EXPECT_EQ(rig.R().GetRawData(), "");
}

// The sentence is cut after 20 bytes, so the first poll decodes nothing and the framer keeps the
// piece. The other 47 bytes complete it, and the decoder's event comes before the OnReceive of
// that chunk.
TEST(Poll, DecodesTheChunkBeforeOnReceive) {
  TReceiverRig rig;
  rig.R().OnLatitudeChange = [&](TTavGPSReceiverX&, std::int32_t d, std::int32_t m, double,
                                 TCardinalPoint) {
    rig.Journal.push_back("OnLatitudeChange " + std::to_string(d) + " " + std::to_string(m));
  };
  rig.OpenOn(spCOM1);
  rig.TakeJournal();
  const std::string gga = GGA;
  rig.COM1->Input = gga.substr(0, 20);
  rig.Run(1000ms);  // an unfinished sentence still raises OnReceive
  rig.COM1->Input = gga.substr(20);
  rig.Run(1000ms);
  EXPECT_EQ(rig.TakeJournal(), (TJournal{"COM1 Read 20", "OnReceive", "COM1 Read 47",
                                         "OnLatitudeChange 48 7", "OnReceive"}));
  EXPECT_EQ(rig.R().GetLongitudeMinute(), 31);
}

// A delay of zero or less turns polling off without making Open fail. A simulated day passes with
// input waiting and not one status query.
TEST(Poll, DelayZeroOrNegativeNeverPolls) {
  for (std::int32_t delay : {0, -1, -1000}) {
    TReceiverRig rig;
    rig.R().SetDelay(delay);
    rig.COM1->Input = "waiting";
    rig.OpenOn(spCOM1);
    EXPECT_EQ(rig.R().IsConnected(), spCOM1) << "Delay " << delay;
    EXPECT_EQ(rig.Journal.back(), "OnConnect COM1");
    rig.Run(std::chrono::hours(24));
    EXPECT_EQ(rig.COM1->StatusQueries, 0) << "Delay " << delay;
  }
}

// Without a valid count nothing is read, and the input stays on the line. Once the query works
// again, all 37 bytes arrive in one read.
TEST(Poll, AFailedStatusQueryReadsNothingAndPollingGoesOn) {
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  rig.TakeJournal();
  rig.COM1->Input = "bytes the count cannot be trusted for";
  rig.COM1->FailStatus = true;
  rig.Run(2000ms);
  EXPECT_EQ(rig.COM1->StatusQueries, 2);
  EXPECT_TRUE(rig.Journal.empty());
  rig.COM1->FailStatus = false;
  rig.Run(1000ms);
  EXPECT_EQ(rig.TakeJournal(), (TJournal{"COM1 Read 37", "OnReceive"}));
}

// The error is contained within the poll: the timer is armed again, the next chunk is read and the
// port stays open.
TEST(Poll, AnErrorFromOnReceiveDoesNotStopPolling) {
  TReceiverRig rig;
  int receives = 0;
  rig.R().OnReceive = [&](TTavGPSReceiverX&) {
    ++receives;
    throw std::runtime_error("host handler failed");
  };
  rig.OpenOn(spCOM1);
  rig.COM1->Input = "a";
  rig.Run(1000ms);
  rig.COM1->Input = "b";
  EXPECT_NO_THROW(rig.Run(1000ms));
  EXPECT_EQ(receives, 2);
  EXPECT_EQ(rig.R().GetRawData(), "b");
  EXPECT_EQ(rig.R().IsConnected(), spCOM1);
}

TEST(Poll, TheNextPollComesOneDelayAfterTheHandlingEnds) {
  TReceiverRig rig;
  // Moves the clock inside the handler to stand for slow work. The next poll is due at 1300 + 1000
  // = 2300, where a fixed rate would have polled at 2000.
  rig.R().OnReceive = [&](TTavGPSReceiverX&) { rig.Clock.Advance(300ms); };
  rig.OpenOn(spCOM1);
  rig.COM1->Input = "a";
  rig.Run(1000ms);  // poll at 1000, handling ends at 1300
  EXPECT_EQ(rig.COM1->StatusQueries, 1);
  rig.Run(999ms);  // now 2299
  EXPECT_EQ(rig.COM1->StatusQueries, 1);
  rig.Run(1ms);
  EXPECT_EQ(rig.COM1->StatusQueries, 2);
}

// Open and Close from inside the component's own operations.

TEST(Nested, CloseInsideOnReceiveReleasesAtOnceAndPollingStops) {
  // The close takes effect inside the handler, not after it: the release is in the journal before
  // the handler's last entry. That entry ends in a space because the port name is empty by then.
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  rig.R().OnReceive = [&](TTavGPSReceiverX& r) {
    rig.Journal.push_back("OnReceive");
    r.Close();
    rig.Journal.push_back(std::string("closed, connected ") +
                          TTavGPSReceiverX::CommPortToString(r.IsConnected()));
  };
  rig.TakeJournal();
  rig.COM1->Input = "x";
  rig.Run(1000ms);
  TJournal expected = {"COM1 Read 1", "OnReceive"};
  expected.insert(expected.end(), ReleasedCOM1.begin(), ReleasedCOM1.end());
  expected.push_back("closed, connected ");
  EXPECT_EQ(rig.TakeJournal(), expected);
  rig.COM1->Input = "y";
  rig.Run(5000ms);
  EXPECT_EQ(rig.COM1->StatusQueries, 1);
  EXPECT_EQ(rig.R().IsConnected(), spNone);
}

// The poll notices after decoding that its connection has gone and skips OnReceive. Decoding
// itself is not cut short, so handlers may still be called for the rest of the chunk after they
// have closed the port.
TEST(Nested, CloseInsideADecodeEventEndsThePollWithoutOnReceive) {
  TReceiverRig rig;
  rig.R().OnLatitudeChange = [&](TTavGPSReceiverX& r, std::int32_t, std::int32_t, double,
                                 TCardinalPoint) { r.Close(); };
  rig.OpenOn(spCOM1);
  rig.TakeJournal();
  rig.COM1->Input = GGA;
  rig.Run(1000ms);
  TJournal expected = {"COM1 Read 67"};
  expected.insert(expected.end(), ReleasedCOM1.begin(), ReleasedCOM1.end());
  EXPECT_EQ(rig.TakeJournal(), expected);
  // The chunk already read is still decoded to its end.
  EXPECT_EQ(rig.R().GetLongitudeMinute(), 31);
  rig.Run(5000ms);
  EXPECT_EQ(rig.COM1->StatusQueries, 1);
}

TEST(Nested, OpenOfAnotherPortInsideOnReceiveMovesThePolling) {
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  bool moved = false;
  rig.R().OnReceive = [&](TTavGPSReceiverX& r) {
    // Limits the move to the first chunk, so the data from COM2 is received without another change
    // of port.
    if (moved) return;
    moved = true;
    r.SetPort(spCOM(2));
    r.Open();
  };
  rig.COM1->Input = "x";
  rig.Run(1000ms);
  EXPECT_EQ(rig.R().IsConnected(), spCOM(2));
  EXPECT_FALSE(rig.COM1->Held);
  EXPECT_TRUE(rig.COM2->Held);
  rig.COM2->Input = "from two";
  rig.Run(1000ms);
  // COM1 keeps the one query that led to the move. The poll that was running must not arm the
  // timer for its old port, or this count would rise and COM2 would be polled out of step.
  EXPECT_EQ(rig.COM1->StatusQueries, 1);
  EXPECT_EQ(rig.COM2->StatusQueries, 1);
  EXPECT_EQ(rig.R().GetRawData(), "from two");
}

TEST(Nested, CloseThenOpenInsideOnReceiveReconnectsTheSamePort) {
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  bool done = false;
  rig.R().OnReceive = [&](TTavGPSReceiverX& r) {
    // Without this guard each received chunk would close and reopen the port.
    if (done) return;
    done = true;
    r.Close();
    r.Open();
  };
  rig.COM1->Input = "x";
  rig.Run(1000ms);
  EXPECT_EQ(rig.R().IsConnected(), spCOM1);
  rig.COM1->Input = "again";
  rig.Run(1000ms);
  EXPECT_EQ(rig.R().GetRawData(), "again");
  // One query before the reconnection and one after it: the interrupted poll and the new
  // connection do not both keep a timer going.
  EXPECT_EQ(rig.COM1->StatusQueries, 2);
}

// Open returns normally although the port is already closed again, because the handler's wish is
// not a failure. The full release runs, and no poll follows.
TEST(Nested, CloseInsideOnConnectEndsClosedWithoutAnError) {
  TReceiverRig rig;
  rig.R().OnConnect = [&](TTavGPSReceiverX& r, TCommPort p) {
    // This handler replaces the rig's recorder, so it has to write the journal entry itself.
    rig.Journal.push_back("OnConnect " + TTavGPSReceiverX::CommPortToString(p));
    r.Close();
  };
  rig.R().SetPort(spCOM1);
  EXPECT_NO_THROW(rig.R().Open());
  TJournal expected = OpenedCOM1;
  expected.insert(expected.end(), ReleasedCOM1.begin(), ReleasedCOM1.end());
  EXPECT_EQ(rig.TakeJournal(), expected);
  EXPECT_EQ(rig.R().IsConnected(), spNone);
  rig.COM1->Input = "x";
  rig.Run(5000ms);
  EXPECT_EQ(rig.COM1->StatusQueries, 0);
  rig.R().Open();  // and the port can be opened again
  EXPECT_EQ(rig.R().IsConnected(), spNone);  // the same handler closes it again
  // With the handler gone the port stays open, which shows that the earlier closes left no state
  // behind.
  rig.R().OnConnect = nullptr;
  rig.R().Open();
  EXPECT_EQ(rig.R().IsConnected(), spCOM1);
}

TEST(Nested, OpenOfAnotherPortInsideOnConnectEndsOnThatPort) {
  TReceiverRig rig;
  rig.R().OnConnect = [&](TTavGPSReceiverX& r, TCommPort p) {
    rig.Journal.push_back("OnConnect " + TTavGPSReceiverX::CommPortToString(p));
    // The nested Open raises OnConnect again, this time for COM2. The test on the port ends the
    // recursion there.
    if (p == spCOM1) {
      r.SetPort(spCOM(2));
      r.Open();
    }
  };
  rig.OpenOn(spCOM1);
  EXPECT_EQ(rig.R().IsConnected(), spCOM(2));
  EXPECT_FALSE(rig.COM1->Held);
  rig.COM2->Input = "x";
  rig.Run(1000ms);
  EXPECT_EQ(rig.COM2->StatusQueries, 1);
  EXPECT_EQ(rig.COM1->StatusQueries, 0);
}

// The outer Close must not undo the connection made inside its own event: it releases COM1 and
// leaves COM2 open and polled.
TEST(Nested, OpenOfAnotherPortInsideOnDisconnectEndsOnThatPort) {
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  rig.R().OnDisconnect = [&](TTavGPSReceiverX& r, TCommPort p) {
    rig.Journal.push_back("OnDisconnect " + TTavGPSReceiverX::CommPortToString(p));
    if (p == spCOM1) {
      r.SetPort(spCOM(2));
      r.Open();
    }
  };
  rig.R().Close();
  EXPECT_EQ(rig.R().IsConnected(), spCOM(2));
  EXPECT_FALSE(rig.COM1->Held);
  rig.COM2->Input = "x";
  rig.Run(1000ms);
  EXPECT_EQ(rig.R().GetRawData(), "x");
}

// The nested Open's outcome stands: the port it opened stays open after the Close or the port
// change that raised OnDisconnect, and its OnConnect is raised once.
TEST(Nested, OpenInsideOnDisconnectEndsWithItsPortOpen) {
  struct TRow {
    const char* What;
    TCommPort ReopenedPort;
    bool ByPortChange;  // else by Close
    TCommPort Ends;
  };
  // In the third row the caller asks for COM2, but the handler sets the port back to COM1 and
  // opens it, so COM1 is where it ends.
  const TRow rows[] = {
      {"the same port, in a Close", spCOM1, false, spCOM1},
      {"another port, in a Close", spCOM(2), false, spCOM(2)},
      {"the old port, in a change to another", spCOM1, true, spCOM1},
  };
  for (const TRow& row : rows) {
    TReceiverRig rig;
    rig.OpenOn(spCOM1);
    bool reopened = false;
    rig.R().OnDisconnect = [&](TTavGPSReceiverX& r, TCommPort p) {
      rig.Journal.push_back("OnDisconnect " + TTavGPSReceiverX::CommPortToString(p));
      // The handler runs again for the final Close below, where it should record the event and not
      // open anything.
      if (reopened) return;
      reopened = true;
      r.SetPort(row.ReopenedPort);
      r.Open();
      rig.Journal.push_back("opened " + TTavGPSReceiverX::CommPortToString(r.IsConnected()));
    };
    rig.TakeJournal();
    if (row.ByPortChange) rig.OpenOn(spCOM(2));
    else rig.R().Close();
    const std::string name = TTavGPSReceiverX::CommPortToString(row.Ends);
    // The purge and close of COM1 come before the nested open and before "opened": the nested Open
    // first finishes the release under way. This is what allows the same port to be opened again,
    // since it cannot be taken while still held.
    TJournal expected = {"OnDisconnect COM1", "COM1 Purge", "COM1 Close", name + " Open",
                         name + " GetCommState", name + " SetCommState",
                         name + " SetupComm 4096 4096", name + " SetCommTimeouts",
                         "OnConnect " + name, "opened " + name};
    EXPECT_EQ(rig.TakeJournal(), expected) << row.What;
    EXPECT_EQ(rig.R().IsConnected(), row.Ends) << row.What;
    // A reference to the line that should have won, so the checks below hold for each row.
    TFakeLine& line = row.Ends == spCOM1 ? *rig.COM1 : *rig.COM2;
    EXPECT_TRUE(line.Held) << row.What;
    line.Input = "still polled";
    rig.Run(1000ms);
    EXPECT_EQ(rig.R().GetRawData(), "still polled") << row.What;
    rig.TakeJournal();
    rig.R().Close();
    EXPECT_EQ(rig.TakeJournal(),
              (TJournal{"OnDisconnect " + name, name + " Purge", name + " Close"}))
        << row.What;
    EXPECT_FALSE(rig.COM1->Held || rig.COM2->Held) << row.What;
  }
}

// While the component is destroyed, a connection that OnDisconnect opens is released with it.
TEST(Nested, OpenInsideOnDisconnectOfTheDestructionLeavesNothingHeld) {
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  // Port is still COM1, so this asks for the very port being released while the destructor runs.
  rig.R().OnDisconnect = [](TTavGPSReceiverX& r, TCommPort) { r.Open(); };
  rig.Receiver.reset();
  EXPECT_FALSE(rig.COM1->Held);
}

TEST(Nested, CloseInsideOnDisconnectReleasesOnce) {
  // Close and destruction are both tried, since either can raise the event that calls Close again.
  // The inner call must not raise it a second time, or the handler would recurse without end.
  for (bool destroy : {false, true}) {
    TReceiverRig rig;
    rig.OpenOn(spCOM1);
    rig.R().OnDisconnect = [&](TTavGPSReceiverX& r, TCommPort p) {
      rig.Journal.push_back("OnDisconnect " + TTavGPSReceiverX::CommPortToString(p));
      r.Close();
    };
    rig.TakeJournal();
    if (destroy) rig.Receiver.reset();
    else rig.R().Close();
    EXPECT_EQ(rig.TakeJournal(), ReleasedCOM1) << (destroy ? "destroyed" : "closed");
    EXPECT_FALSE(rig.COM1->Held);
    // After the destruction there is no receiver left to ask.
    if (!destroy) EXPECT_EQ(rig.R().IsConnected(), spNone);
  }
}

// A handler's error does not reach the caller of Close, and it must not skip the purge and close,
// or the port would stay held.
TEST(Nested, AnErrorFromOnDisconnectStillCompletesTheRelease) {
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  rig.R().OnDisconnect = [&](TTavGPSReceiverX&, TCommPort) {
    rig.Journal.push_back("OnDisconnect");
    throw std::runtime_error("host handler failed");
  };
  rig.TakeJournal();
  EXPECT_NO_THROW(rig.R().Close());
  EXPECT_EQ(rig.TakeJournal(), (TJournal{"OnDisconnect", "COM1 Purge", "COM1 Close"}));
  EXPECT_EQ(rig.R().IsConnected(), spNone);
  EXPECT_FALSE(rig.COM1->Held);
  rig.R().OnDisconnect = nullptr;
  rig.R().Open();  // nothing was left holding the port
  EXPECT_EQ(rig.R().IsConnected(), spCOM1);
}

// The swallowed error does not end the port change either: the Open that caused the release
// carries on to COM2.
TEST(Nested, AnErrorFromOnDisconnectDuringAPortChangeStillMoves) {
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  rig.R().OnDisconnect = [](TTavGPSReceiverX&, TCommPort) { throw std::runtime_error("no"); };
  rig.OpenOn(spCOM(2));
  EXPECT_EQ(rig.R().IsConnected(), spCOM(2));
  EXPECT_FALSE(rig.COM1->Held);
}

// Unlike an error from OnDisconnect, this one is passed on, because the caller of Open needs to
// know that no connection resulted. The port is released before the error arrives.
TEST(Nested, AnErrorFromOnConnectReleasesThePortAndReachesTheCaller) {
  TReceiverRig rig;
  rig.R().OnConnect = [](TTavGPSReceiverX&, TCommPort) { throw std::runtime_error("refused"); };
  rig.R().SetPort(spCOM1);
  EXPECT_THROW(rig.R().Open(), std::runtime_error);
  EXPECT_EQ(rig.R().IsConnected(), spNone);
  EXPECT_FALSE(rig.COM1->Held);
  EXPECT_EQ(rig.Journal.back(), "COM1 Close");
}

// A one-shot handler empties its own slot while it runs; its captured state must stay alive
// until it returns (the sanitizer build sees a use after free otherwise).
TEST(Handlers, MayEmptyTheirOwnSlotWhileTheyRun) {
  TReceiverRig rig;
  // Captured by copy, so each handler owns its own string. The length matters: a short string
  // could sit inside the object without a heap block of its own.
  const std::string state = "state captured by the handler, long enough to live on the heap";
  std::vector<std::string> seen;
  rig.R().OnConnect = [&seen, state](TTavGPSReceiverX& r, TCommPort) {
    // Destroys the stored function while its body is running. The component has to run something
    // that outlives the slot, because state is read on the next line.
    r.OnConnect = nullptr;
    seen.push_back("OnConnect " + state);
  };
  rig.R().OnReceive = [&seen, state](TTavGPSReceiverX& r) {
    r.OnReceive = nullptr;
    seen.push_back("OnReceive " + state);
  };
  rig.R().OnDisconnect = [&seen, state](TTavGPSReceiverX& r, TCommPort) {
    r.OnDisconnect = nullptr;
    seen.push_back("OnDisconnect " + state);
  };
  rig.OpenOn(spCOM1);
  rig.COM1->Input = "a";
  rig.Run(1000ms);
  // The second chunk finds the OnReceive slot empty, so seen holds one entry for each handler.
  rig.COM1->Input = "b";
  rig.Run(1000ms);
  rig.R().Close();
  EXPECT_EQ(seen, (std::vector<std::string>{"OnConnect " + state, "OnReceive " + state,
                                            "OnDisconnect " + state}));
}

}  // namespace
}  // namespace tavgps::test
