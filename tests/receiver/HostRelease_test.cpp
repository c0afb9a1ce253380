// A host that lets the component go from inside an event of its own call, and a host that
// closes from inside an event of a chunk: neither sees anything of the component afterwards.
// Run under the sanitizers, a touch of the destroyed component fails the run.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/ReceiverError.h"
#include "support/FakeEnvironment.h"
#include "support/ReceiverRig.h"
#include "support/SentenceLines.h"

namespace tavgps::test {
namespace {

using namespace std::chrono_literals;

// The component is destroyed by its owner from inside OnConnect or OnDisconnect of a host call;
// the call returns (or raises what the handler raised) and the device is let go.
TEST(HostRelease, FromTheConnectionEventsOfEachHostCall) {
  struct TRow {
    const char* Name;
    std::function<void(TReceiverRig&)> Before;  // what the host has done first
    std::function<void(TReceiverRig&)> Call;     // the host's call
    bool ReleaseInConnect;                       // else in OnDisconnect
  };
  const TRow rows[] = {
      {"Open, in OnConnect", [](TReceiverRig&) {}, [](TReceiverRig& rig) { rig.OpenOn(spCOM1); },
       true},
      {"Close, in OnDisconnect", [](TReceiverRig& rig) { rig.OpenOn(spCOM1); },
       [](TReceiverRig& rig) { rig.R().Close(); }, false},
      {"Open of another port, in the first port's OnDisconnect",
       [](TReceiverRig& rig) { rig.OpenOn(spCOM1); },
       [](TReceiverRig& rig) { rig.OpenOn(spCOM(2)); }, false},
      {"Close from inside OnConnect, in that OnDisconnect",
       [](TReceiverRig& rig) {
         rig.R().OnConnect = [](TTavGPSReceiverX& r, TCommPort) { r.Close(); };
       },
       [](TReceiverRig& rig) { rig.OpenOn(spCOM1); }, false},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TReceiverRig rig;
    row.Before(rig);
    int released = 0;
    const auto release = [&rig, &released](TTavGPSReceiverX&, TCommPort) {
      ++released;
      rig.Receiver.reset();
    };
    if (row.ReleaseInConnect) {
      rig.R().OnConnect = release;
    } else {
      // A handler set by Before keeps its part; the release comes after it.
      rig.R().OnDisconnect = release;
    }
    row.Call(rig);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(rig.Receiver, nullptr);
    EXPECT_FALSE(rig.COM1->Held);
    EXPECT_FALSE(rig.COM2->Held);
    rig.Run(3000ms);  // no timer of the destroyed component fires
  }
}

// An OnConnect that fails makes Open release the port; that OnDisconnect lets the component
// go. The handler's error still reaches the host.
TEST(HostRelease, FromTheOnDisconnectOfAFailedOpenTheErrorStillReachesTheHost) {
  TReceiverRig rig;
  rig.R().OnConnect = [](TTavGPSReceiverX&, TCommPort) { throw EReceiverError("refused"); };
  rig.R().OnDisconnect = [&rig](TTavGPSReceiverX&, TCommPort) { rig.Receiver.reset(); };
  EXPECT_THROW(rig.OpenOn(spCOM1), EReceiverError);
  EXPECT_EQ(rig.Receiver, nullptr);
  EXPECT_FALSE(rig.COM1->Held);
}

// Every event a poll raises, the poll run by WaitForData and by the poll timer: the owner
// destroys the component inside it, and neither the rest of the chunk, nor the poll, nor the
// wait touches the component afterwards. More sentences follow the one that raises, so that
// a decoder or the chunk's loop would go on if nothing stopped it.
TEST(HostRelease, FromEveryEventOfAPollByWaitForDataAndByTheTimer) {
  using TRelease = std::function<void()>;
  const std::string speedAndHeading =
      Line("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
  const std::string sky = Line("$GPGSV,1,1,03,03,03,111,40,04,15,270,41,06,01,010,42");
  const std::string arrival = Line("$GPAAM,A,A,0.10,N,WPTNME");
  struct TRow {
    const char* Name;
    std::string Input;
    // Sets the handler that calls release; may prepare the component otherwise as well.
    std::function<void(TTavGPSReceiverX&, TRelease)> Arm;
    bool LoseDevice = false;  // the device is found lost once the input is read
  };
  const TRow rows[] = {
      {"OnPosition2DChange", Numbered(1),
       [](TTavGPSReceiverX& r, TRelease release) {
         r.OnPosition2DChange = [release](TTavGPSReceiverX&, double, double) { release(); };
       }},
      {"OnPosition3DChange", Numbered(1),
       [](TTavGPSReceiverX& r, TRelease release) {
         r.OnPosition3DChange = [release](TTavGPSReceiverX&, double, double, double) {
           release();
         };
       }},
      {"OnLatitudeChange", Numbered(1),
       [](TTavGPSReceiverX& r, TRelease release) {
         r.OnLatitudeChange = [release](TTavGPSReceiverX&, std::int32_t, std::int32_t, double,
                                        TCardinalPoint) { release(); };
       }},
      {"OnLongitudeChange", Numbered(1),
       [](TTavGPSReceiverX& r, TRelease release) {
         r.OnLongitudeChange = [release](TTavGPSReceiverX&, std::int32_t, std::int32_t, double,
                                         TCardinalPoint) { release(); };
       }},
      {"OnAltitudeChange", Numbered(1),
       [](TTavGPSReceiverX& r, TRelease release) {
         r.OnAltitudeChange = [release](TTavGPSReceiverX&, double) { release(); };
       }},
      {"OnSpeedChange", speedAndHeading,
       [](TTavGPSReceiverX& r, TRelease release) {
         r.OnSpeedChange = [release](TTavGPSReceiverX&, double) { release(); };
       }},
      {"OnHeadingChange", speedAndHeading,
       [](TTavGPSReceiverX& r, TRelease release) {
         r.OnHeadingChange = [release](TTavGPSReceiverX&, double) { release(); };
       }},
      {"OnSatelliteReceive, the first of three", sky,
       [](TTavGPSReceiverX& r, TRelease release) {
         r.OnSatelliteReceive = [release](TTavGPSReceiverX&, const TSatellite&) { release(); };
       }},
      {"OnSatellitesReceive", sky,
       [](TTavGPSReceiverX& r, TRelease release) {
         r.OnSatellitesReceive = [release](TTavGPSReceiverX&) { release(); };
       }},
      {"OnArrival", arrival,
       [](TTavGPSReceiverX& r, TRelease release) {
         r.OnArrival = [release](TTavGPSReceiverX&, std::string, double) { release(); };
       }},
      {"OnReceive", Numbered(1),
       [](TTavGPSReceiverX& r, TRelease release) {
         r.OnReceive = [release](TTavGPSReceiverX&) { release(); };
       }},
      {"OnLogError", Numbered(1),
       [](TTavGPSReceiverX& r, TRelease release) {
         r.Services().Environment = std::make_unique<TFakeEnvironment>();  // no such folder
         r.SetNMEALog(true);
         r.OnLogError = [release](TTavGPSReceiverX&, std::string) { release(); };
       }},
      {"OnDisconnect of a lost device", Numbered(1),
       [](TTavGPSReceiverX& r, TRelease release) {
         r.OnDisconnect = [release](TTavGPSReceiverX&, TCommPort) { release(); };
       },
       true},
  };
  for (const bool byWait : {true, false}) {
    for (const TRow& row : rows) {
      SCOPED_TRACE(std::string(row.Name) + (byWait ? ", in WaitForData" : ", on the timer"));
      TReceiverRig rig;
      rig.OpenOn(spCOM1);
      int released = 0;
      row.Arm(rig.R(), [&rig, &released] {
        ++released;
        rig.Receiver.reset();
      });
      rig.COM1->Input = row.Input + Numbered(2) + RestOfEpoch() + row.Input;
      if (row.LoseDevice) rig.COM1->Lose("The device is gone.");
      if (byWait) {
        static_cast<void>(rig.R().WaitForData(1000));
      } else {
        rig.Run(1000ms);
      }
      EXPECT_EQ(released, 1);
      EXPECT_EQ(rig.Receiver, nullptr);
      EXPECT_FALSE(rig.COM1->Held);
      rig.Run(3000ms);  // no timer of the destroyed component fires
    }
  }
}

// Twenty numbered fixes in one chunk: the handler of the first altitude closes.
std::string TwentyFixes() {
  std::string chunk;
  for (int n = 1; n <= 20; ++n) chunk += Numbered(n);
  return chunk;
}

TEST(CloseInHandler, NoLaterEventOfTheChunkIsRaised) {
  struct TRow {
    const char* Name;
    bool ClosesInAltitude;  // else in OnPosition2DChange, ahead of the sentence's other events
  };
  for (const TRow row : {TRow{"in OnAltitudeChange", true}, TRow{"in OnPosition2DChange", false}}) {
    SCOPED_TRACE(row.Name);
    TReceiverRig rig;
    TJournal events;
    int altitudes = 0;
    rig.R().OnAltitudeChange = [&](TTavGPSReceiverX& r, double) {
      events.push_back("altitude");
      if (++altitudes == 1 && row.ClosesInAltitude) r.Close();
    };
    rig.R().OnPosition2DChange = [&](TTavGPSReceiverX& r, double, double) {
      events.push_back("2D");
      if (!row.ClosesInAltitude) r.Close();
    };
    rig.R().OnPosition3DChange = [&](TTavGPSReceiverX&, double, double, double) {
      events.push_back("3D");
    };
    rig.R().OnLatitudeChange = [&](TTavGPSReceiverX&, std::int32_t, std::int32_t, double,
                                   TCardinalPoint) { events.push_back("latitude"); };
    rig.R().OnReceive = [&](TTavGPSReceiverX&) { events.push_back("receive"); };
    rig.OpenOn(spCOM1);
    rig.COM1->Input = TwentyFixes();
    rig.Run(1000ms);
    const TJournal expected =
        row.ClosesInAltitude ? TJournal{"2D", "3D", "latitude", "altitude"} : TJournal{"2D"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(rig.R().IsConnected(), spNone);
  }
}

// The same through ProcessReceived with no port: a Close is a Close.
TEST(CloseInHandler, AChunkGivenDirectlyStopsAtTheClose) {
  TReceiverRig rig;
  int altitudes = 0;
  rig.R().OnAltitudeChange = [&](TTavGPSReceiverX& r, double) {
    if (++altitudes == 3) r.Close();
  };
  rig.R().ProcessReceived(TwentyFixes());
  EXPECT_EQ(altitudes, 3);
  // The next chunk is a new one: it is decoded and announced.
  rig.R().ProcessReceived(Numbered(30));
  EXPECT_EQ(altitudes, 4);
  EXPECT_EQ(rig.R().GetAltitude(), 30);
}

}  // namespace
}  // namespace tavgps::test
