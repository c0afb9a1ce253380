// The host's own calls that raise events, over the pseudo-terminal pair of
// tests/serial/run_wine_pty.sh (COM5 for the control, COM6 the receiver's end): a host that lets
// the control go from inside any event of Open, Close or WaitForData gets the call's result and
// the control goes once the call has returned; a host that closes from inside an event hears
// nothing more of that chunk.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <list>
#include <string>
#include <vector>

#include "activex/support/AutomationHarness.h"
#include "activex/support/EventsRecorder.h"
#include "activex/support/HResultAssertions.h"
#include "activex/support/PtyHarness.h"
#include "support/SentenceLines.h"

namespace {

std::string ReadStream() {
  std::ifstream in(TAVGPS_SOURCE_DIR "/tests/activex/events/data/EventsStream.nmea",
                   std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class HostCallsTest : public TPtyTest {
 protected:
  void TearDown() override { Drop(); }

  // A new control on the test's port, its sink connected; Delay 0: no poll of its own.
  void NewControl(LONG delay = 0) {
    TComPtr<ITavGPSReceiverAX> first = module_.CreateControl();
    ASSERT_TRUE(first);
    ASSERT_HR(S_OK, first->QueryInterface(IID_ITavGPSReceiverAX2, control_.ReceiveVoid()));
    ASSERT_HR(S_OK, control_->put_Delay(delay));
    ASSERT_HR(S_OK, control_->put_Port(static_cast<TxCommPort>(port_)));
    TComPtr<IConnectionPointContainer> container;
    ASSERT_HR(S_OK,
              control_->QueryInterface(IID_IConnectionPointContainer, container.ReceiveVoid()));
    ASSERT_HR(S_OK, container->FindConnectionPoint(DIID_ITavGPSReceiverAXEvents, point_.Receive()));
    sink_ = &sinks_.emplace_back();
    DWORD cookie = 0;
    ASSERT_HR(S_OK, point_->Advise(sink_, &cookie));
  }
  // The host lets go of everything it holds of the control.
  void Drop() {
    if (control_) control_->Close();
    point_.Reset();
    control_.Reset();
  }
  // What the line still holds from an earlier case.
  void DrainLine() {
    if (control_) return;
    TComPtr<ITavGPSReceiverAX> drain = module_.CreateControl();
    drain->put_Delay(0);
    drain->put_Port(static_cast<TxCommPort>(port_));
    if (SUCCEEDED(drain->Open())) drain->Close();
  }

  std::list<TEventsRecorder> sinks_;  // outlive the controls that may still call them
  TEventsRecorder* sink_ = nullptr;
  TComPtr<ITavGPSReceiverAX2> control_;
  TComPtr<IConnectionPoint> point_;
};

// Each host call, each event it raises: the handler releases the last references. The call
// still returns S_OK, nothing is destroyed while it runs, and everything is gone after it.
TEST_F(HostCallsTest, ReleaseInsideEveryEventOfEveryCallLeavesTheCallWhole) {
  const char* const streamEvents[] = {
      "OnReceive",        "OnPosition2DChange", "OnPosition3DChange", "OnLatitudeChange",
      "OnLongitudeChange", "OnAltitudeChange",  "OnSpeedChange",      "OnHeadingChange",
      "OnSatellitesReceive", "OnArrival"};
  struct TRow {
    std::string Call;
    std::string Event;
  };
  std::vector<TRow> rows = {{"Open", "OnConnect"}, {"Close", "OnDisconnect"}};
  for (const char* e : streamEvents) rows.push_back({"WaitForData", e});
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Call + ", released in " + row.Event);
    NewControl();
    if (row.Call != "Open") ASSERT_HR(S_OK, control_->Open());
    bool released = false;
    LONG liveBefore = -1, liveAfter = -1;
    sink_->OnInvoke = [&](DISPID id) {
      if (released || EventName(id) != row.Event) return;
      released = true;
      liveBefore = module_.LiveObjects();
      point_.Reset();
      control_.Reset();
      liveAfter = module_.LiveObjects();
    };
    // The control's pointer goes inside the call: the call is made through a copy of it.
    ITavGPSReceiverAX2* const raw = control_.Get();
    HRESULT hr = E_PENDING;
    if (row.Call == "Open") {
      hr = raw->Open();
    } else if (row.Call == "Close") {
      hr = raw->Close();
    } else {
      ASSERT_TRUE(line_->Write(ReadStream()));
      VARIANT_BOOL decoded = VARIANT_FALSE;
      for (int i = 0; i < 10 && !released; ++i) hr = raw->WaitForData(1000, &decoded);
    }
    EXPECT_HR(S_OK, hr);
    ASSERT_TRUE(released) << row.Event << " never came";
    EXPECT_EQ(liveAfter, liveBefore) << "nothing is destroyed while the call runs";
    EXPECT_EQ(module_.LiveObjects(), 0) << "the control goes when the call returns";
    DrainLine();
  }
}

// Twenty fixes in one chunk; the first altitude's handler closes. Without the Close every one
// raises an altitude change.
TEST_F(HostCallsTest, CloseInsideAnEventEndsTheChunksEvents) {
  std::string chunk;
  for (int n = 1; n <= 20; ++n) chunk += tavgps::test::Numbered(n);
  struct TRow {
    const char* Name;
    LONG Delay;  // 0: read by WaitForData, else by the poll timer
  };
  for (const TRow row : {TRow{"through WaitForData", 0}, TRow{"through the poll timer", 20}}) {
    SCOPED_TRACE(row.Name);
    NewControl(row.Delay);
    int altitudes = 0;
    HRESULT closed = E_PENDING;
    sink_->OnInvoke = [&](DISPID id) {
      if (EventName(id) == "OnAltitudeChange" && ++altitudes == 1) closed = control_->Close();
    };
    // Written before Open, so that the first read takes the whole chunk.
    ASSERT_TRUE(line_->Write(chunk));
    Sleep(200);
    ASSERT_HR(S_OK, control_->Open());
    if (row.Delay == 0) {
      VARIANT_BOOL decoded = VARIANT_FALSE;
      EXPECT_HR(S_OK, control_->WaitForData(2000, &decoded));
    } else {
      PumpUntil([&] { return closed != E_PENDING; });
      PumpUntil([] { return false; }, 300);
    }
    EXPECT_HR(S_OK, closed);
    std::printf("%s: %d altitude events after the Close\n", row.Name, altitudes - 1);
    EXPECT_EQ(altitudes, 1);
    EXPECT_EQ(sink_->Count("OnReceive"), 0u) << "the poll that closed announces nothing";
    Drop();
  }
}

}  // namespace
