// Events end to end: the control reads a recorded NMEA stream through the Win32 serial backend
// from a pseudo-terminal that the harness (tests/serial/run_wine_pty.sh) links as COM5, while the
// test plays the receiver on COM6; the host's sink sees the events, in order, with their
// arguments. Waits on the line are bounded, so that a fault cannot hang the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <functional>
#include <iterator>
#include <list>
#include <ostream>
#include <string>
#include <vector>

#include "activex/com/Bstr.h"
#include "activex/support/AutomationHarness.h"
#include "activex/support/EventsRecorder.h"
#include "activex/support/HResultAssertions.h"
#include "activex/support/PtyHarness.h"

namespace {

const LCID kEnglish = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);
const LCID kRussian = MAKELCID(MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT), SORT_DEFAULT);

// The events of EventsStream.nmea, OnReceive left out.
const std::vector<std::string> kStreamEvents = {
    // GGA: a new position south and west, and an altitude.
    "OnPosition2DChange(R8 -48.1173, R8 -11.51666667)",
    "OnPosition3DChange(R8 -48.1173, R8 -11.51666667, R8 545.4)",
    "OnLatitudeChange(I4 48, I4 7, R8 2.28, I4 1)",
    "OnLongitudeChange(I4 11, I4 31, R8 0, I4 3)",
    "OnAltitudeChange(R8 545.4)",
    // RMC at the same position: speed (in km/h) and heading only.
    "OnSpeedChange(R8 41.50453956)",
    "OnHeadingChange(R8 84.4)",
    // A two-sentence GSV cycle: once, after its last sentence.
    "OnSatellitesReceive()",
    // AAM with a name in the ANSI code page, AAM without a name, RMB arriving.
    "OnArrival(BSTR \"CAF\\u00C9\", R8 0.1)",
    "OnArrival(BSTR null, R8 0.15)",
    "OnArrival(BSTR \"004\", R8 0)",
    // The same GGA again raises nothing; then the latitude seconds and the altitude change.
    "OnPosition2DChange(R8 -48.11731667, R8 -11.51666667)",
    "OnPosition3DChange(R8 -48.11731667, R8 -11.51666667, R8 546)",
    "OnLatitudeChange(I4 48, I4 7, R8 2.34, I4 1)",
    "OnAltitudeChange(R8 546)",
};

std::string ReadStream() {
  std::ifstream in(TAVGPS_SOURCE_DIR "/tests/activex/events/data/EventsStream.nmea", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class EventsTest : public TPtyTest {
 protected:
  void SetUp() override {
    TPtyTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    SetThreadLocale(kEnglish);
    control_ = module_.CreateControl();
    ASSERT_TRUE(control_);
    ASSERT_HR(S_OK, control_->put_Delay(20));
    ASSERT_HR(S_OK, control_->put_Port(static_cast<TxCommPort>(port_)));
    TComPtr<IConnectionPointContainer> container;
    ASSERT_HR(S_OK,
              control_->QueryInterface(IID_IConnectionPointContainer, container.ReceiveVoid()));
    ASSERT_HR(S_OK, container->FindConnectionPoint(DIID_ITavGPSReceiverAXEvents, point_.Receive()));
  }
  void TearDown() override {
    if (control_) control_->Close();
    point_.Reset();
    if (control_) EXPECT_EQ(control_.Detach()->Release(), 0u);
    EXPECT_EQ(module_.LiveObjects(), 0);
    SetThreadLocale(kEnglish);
  }

  // The fixture owns the sinks, so that a sink still connected when TearDown closes and releases
  // the control is alive to hear OnDisconnect and its last Release (the x64 build crashed on a
  // sink that had left the test's scope).
  TEventsRecorder& NewSink() { return sinks_.emplace_back(); }
  void Connect(TEventsRecorder& sink) {
    DWORD cookie = 0;
    ASSERT_HR(S_OK, point_->Advise(&sink, &cookie));
    ASSERT_EQ(cookie, 1u);
  }
  void OpenAndSendStream() {
    const HRESULT hr = control_->Open();
    ASSERT_HR(S_OK, hr);
    ASSERT_TRUE(line_->Write(ReadStream()));
  }
  // Waits until the component has decoded the last sentence of the stream.
  bool StreamDecoded() {
    return PumpUntil([&] {
      double altitude = 0;
      return SUCCEEDED(control_->GetAltitude(&altitude)) && altitude == 546;
    });
  }

  std::list<TEventsRecorder> sinks_;
  TComPtr<ITavGPSReceiverAX> control_;
  TComPtr<IConnectionPoint> point_;
};

TEST_F(EventsTest, RecordedStreamReachesTheSinkInOrder) {
  TEventsRecorder& sink = NewSink();
  Connect(sink);
  OpenAndSendStream();
  ASSERT_TRUE(StreamDecoded());
  ASSERT_HR(S_OK, control_->Close());
  const std::string port = "I4 " + component_.substr(3);
  std::vector<std::string> want = {"OnConnect(" + port + ")"};
  want.insert(want.end(), kStreamEvents.begin(), kStreamEvents.end());
  want.push_back("OnDisconnect(" + port + ")");
  EXPECT_EQ(sink.CallsWithoutReceive(), want);
  EXPECT_GE(sink.Count("OnReceive"), 1u);
  EXPECT_EQ(sink.Calls.front(), want.front());
  EXPECT_EQ(sink.Calls.back(), want.back());
  EXPECT_TRUE(sink.ProtocolOk) << "every event is a method call by value, no result asked";
  EXPECT_EQ(sink.Count("OnSatelliteReceive"), 0u);
}

// A Port put while connected is stored for the next Open and leaves the connection alone: no
// error, no event, the old port still read; that Open then leaves the old port (OnDisconnect)
// and tries the new one, which here does not exist.
TEST_F(EventsTest, APortPutWhileConnectedTakesEffectAtTheNextOpen) {
  TEventsRecorder& sink = NewSink();
  Connect(sink);
  ASSERT_HR(S_OK, control_->Open());
  const int open = port_;
  SetErrorInfo(0, nullptr);
  EXPECT_HR(S_OK, control_->put_Port(static_cast<TxCommPort>(200)));
  EXPECT_FALSE(TakeErrorInfo().Present);
  TxCommPort port = spNone;
  EXPECT_HR(S_OK, control_->get_Port(&port));
  EXPECT_EQ(static_cast<int>(port), 200);
  EXPECT_HR(S_OK, control_->IsConnected(&port));
  EXPECT_EQ(static_cast<int>(port), open) << "still connected to the old port";
  ASSERT_TRUE(line_->Write(ReadStream()));
  EXPECT_TRUE(StreamDecoded()) << "the old port is still read";
  const std::string old = "I4 " + std::to_string(open);
  EXPECT_EQ(sink.CallsWithoutReceive().front(), "OnConnect(" + old + ")");
  EXPECT_EQ(sink.Count("OnDisconnect"), 0u);

  EXPECT_HR(E_UNEXPECTED, control_->Open());
  EXPECT_EQ(TakeErrorInfo().Description, L"Cannot connect to COM200.");
  EXPECT_EQ(sink.Calls.back(), "OnDisconnect(" + old + ")");
  EXPECT_EQ(sink.Count("OnConnect"), 1u);
  EXPECT_HR(S_OK, control_->IsConnected(&port));
  EXPECT_EQ(static_cast<int>(port), 0);
}

// A host that opens the port again from OnDisconnect of its own Close ends with the port open:
// the nested call's outcome stands, and the control goes on reading.
TEST_F(EventsTest, OpenFromOnDisconnectOfACloseKeepsThePortOpen) {
  TEventsRecorder sink;
  HRESULT reopened = E_PENDING;
  sink.OnInvoke = [&](DISPID id) {
    if (EventName(id) == "OnDisconnect" && reopened == E_PENDING) reopened = control_->Open();
  };
  Connect(sink);
  ASSERT_HR(S_OK, control_->Open());
  EXPECT_HR(S_OK, control_->Close());
  EXPECT_HR(S_OK, reopened);
  TxCommPort connected = static_cast<TxCommPort>(0);
  EXPECT_HR(S_OK, control_->IsConnected(&connected));
  EXPECT_EQ(static_cast<int>(connected), port_);
  const std::string port = "I4 " + component_.substr(3);
  EXPECT_EQ(sink.CallsWithoutReceive(),
            (std::vector<std::string>{"OnConnect(" + port + ")", "OnDisconnect(" + port + ")",
                                      "OnConnect(" + port + ")"}));
  ASSERT_TRUE(line_->Write(ReadStream()));
  EXPECT_TRUE(StreamDecoded()) << "the port opened in OnDisconnect is polled";
  // Closed while the sink still lives; this time its handler lets the port go.
  EXPECT_HR(S_OK, control_->Close());
  EXPECT_HR(S_OK, control_->IsConnected(&connected));
  EXPECT_EQ(static_cast<int>(connected), 0);
  // The sink lives on this stack: the control must hold nothing of it afterwards.
  EXPECT_HR(S_OK, point_->Unadvise(1));
}

TEST_F(EventsTest, EventTextUsesTheThreadsAnsiCodePage) {
  SetThreadLocale(kRussian);
  TEventsRecorder& sink = NewSink();
  Connect(sink);
  OpenAndSendStream();
  ASSERT_TRUE(StreamDecoded());
  ASSERT_GE(sink.Count("OnArrival"), 1u);
  std::string arrival;
  for (const std::string& c : sink.Calls)
    if (c.rfind("OnArrival(", 0) == 0 && arrival.empty()) arrival = c;
  EXPECT_EQ(arrival, "OnArrival(BSTR \"CAF\\u0419\", R8 0.1)") << "byte 0xC9 in code page 1251";
}

TEST_F(EventsTest, TextToTheReceiverUsesTheThreadsAnsiCodePage) {
  ASSERT_HR(S_OK, control_->Open());
  LONG sent = 0;
  ASSERT_HR(S_OK, control_->SendString(TBstr::FromWide(L"caf\u00E9 \u4E2D").Get(), &sent));
  EXPECT_EQ(sent, 6);
  ASSERT_HR(S_OK, control_->SendByte(0x24, &sent));
  EXPECT_EQ(sent, 1);
  std::string got;
  ASSERT_TRUE(PumpUntil([&] {
    got += line_->ReadAvailable();
    return got.size() >= 7;
  }));
  EXPECT_EQ(got, "caf\xE9 ?$") << "the code page's default character for what it lacks";
}

// Without a result location the entry fails, but only after the bytes have gone out.
TEST_F(EventsTest, SendingWithoutResultLocationStillSends) {
  ASSERT_HR(S_OK, control_->Open());
  HRESULT hr = control_->SendString(TBstr::FromWide(L"AB").Get(), nullptr);
  EXPECT_HR(E_UNEXPECTED, hr);
  hr = control_->SendByte(0x43, nullptr);
  EXPECT_HR(E_UNEXPECTED, hr);
  std::string got;
  ASSERT_TRUE(PumpUntil([&] {
    got += line_->ReadAvailable();
    return got.size() >= 3;
  }));
  EXPECT_EQ(got, "ABC");
}

TEST_F(EventsTest, WithoutSinkNothingIsDeliveredAndALateSinkHearsOnlyLaterEvents) {
  OpenAndSendStream();
  ASSERT_TRUE(StreamDecoded());
  TEventsRecorder& sink = NewSink();
  Connect(sink);
  ASSERT_HR(S_OK, control_->Close());
  EXPECT_EQ(sink.Calls, std::vector<std::string>{"OnDisconnect(I4 " + component_.substr(3) + ")"});
}

TEST_F(EventsTest, SinkThatFailsEveryInvokeLeavesTheControlWorking) {
  TEventsRecorder& sink = NewSink();
  sink.InvokeStatus = DISP_E_EXCEPTION;
  std::vector<HRESULT> inside;
  sink.OnInvoke = [&](DISPID) {
    double version = 0;
    inside.push_back(control_->get_Version(&version));
  };
  Connect(sink);
  OpenAndSendStream();
  ASSERT_TRUE(StreamDecoded());
  ASSERT_HR(S_OK, control_->Close());
  EXPECT_EQ(sink.CallsWithoutReceive().size(), kStreamEvents.size() + 2);
  for (HRESULT hr : inside) EXPECT_HR(S_OK, hr);
  double version = 0;
  EXPECT_HR(S_OK, control_->get_Version(&version));
}

TEST_F(EventsTest, HandlersMayCallMembersAndDisconnect) {
  TEventsRecorder& sink = NewSink();
  std::vector<std::wstring> latitudes;
  sink.OnInvoke = [&](DISPID id) {
    if (id == 202) {  // OnLatitudeChange: the whole sentence is already stored
      TBstr text;
      EXPECT_HR(S_OK, control_->GetLatitudeAsStr(text.Receive()));
      latitudes.push_back(text.Get() ? text.Get() : L"");
    }
    if (id == 212) EXPECT_HR(S_OK, point_->Unadvise(1));  // the first OnArrival
  };
  Connect(sink);
  OpenAndSendStream();
  ASSERT_TRUE(StreamDecoded());
  ASSERT_HR(S_OK, control_->Close());
  EXPECT_EQ(latitudes, std::vector<std::wstring>{L"-4807.038"});
  ASSERT_FALSE(sink.Calls.empty());
  EXPECT_EQ(sink.Calls.back(), "OnArrival(BSTR \"CAF\\u00C9\", R8 0.1)");
  EXPECT_EQ(sink.References, 0);
}

// A host may let the control go from inside any event the poll timer raises (VB: Set gps =
// Nothing in a handler). The control then lives on until the poll that raised the event has
// returned, delivering the rest of the chunk to the still connected sink, and goes only then,
// port and all.
struct TReleaseCase {
  DISPID releaseIn;
  // What the sink must hear next, within the same poll.
  std::vector<std::string> next;
};
void PrintTo(const TReleaseCase& c, std::ostream* out) {
  *out << "release in " << EventName(c.releaseIn);
}

class ReleaseInEventTest : public EventsTest, public ::testing::WithParamInterface<TReleaseCase> {};

TEST_P(ReleaseInEventTest, ControlGoesAfterThePollThatRaisedTheEvent) {
  const TReleaseCase& c = GetParam();
  TEventsRecorder& sink = NewSink();
  size_t releasedAfter = 0;
  LONG liveBefore = -1;
  LONG liveAfter = -1;
  HRESULT unloadAfter = E_FAIL;
  sink.OnInvoke = [&](DISPID id) {
    if (id != c.releaseIn || releasedAfter != 0) return;
    releasedAfter = sink.Calls.size();
    liveBefore = module_.LiveObjects();
    point_.Reset();  // a reference to the connection point holds the control as well
    control_.Reset();
    liveAfter = module_.LiveObjects();
    unloadAfter = module_.CanUnloadNow();
  };
  Connect(sink);
  // Written before Open, so that one poll normally reads the whole stream.
  ASSERT_TRUE(line_->Write(ReadStream()));
  ASSERT_HR(S_OK, control_->Open());
  ASSERT_TRUE(PumpUntil([&] { return module_.LiveObjects() == 0; }))
      << module_.LiveObjects() << " objects live; released after call " << releasedAfter;

  ASSERT_NE(releasedAfter, 0u) << EventName(c.releaseIn) << " never came";
  EXPECT_EQ(liveAfter, liveBefore) << "nothing is destroyed while the poll runs";
  EXPECT_HR(S_FALSE, unloadAfter) << "the module's code is still on the stack";
  const std::vector<std::string> after(
      sink.Calls.begin() + static_cast<std::ptrdiff_t>(releasedAfter), sink.Calls.end());
  std::string heard;
  for (const std::string& call : after) heard += "\n  " + call;
  ASSERT_GE(after.size(), c.next.size()) << heard;
  EXPECT_TRUE(std::equal(c.next.begin(), c.next.end(), after.begin())) << heard;
  // The poll ends with its OnReceive; then the control is gone and hears nothing more.
  if (c.releaseIn != 201) {
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back(), "OnReceive()") << heard;
    EXPECT_EQ(std::count(after.begin(), after.end(), "OnReceive()"), 1) << heard;
  } else {
    EXPECT_TRUE(after.empty()) << heard;
  }
  EXPECT_EQ(sink.References, 0);
  EXPECT_HR(S_OK, module_.CanUnloadNow());

  // The port was released: another control opens it.
  TComPtr<ITavGPSReceiverAX> second = module_.CreateControl();
  ASSERT_TRUE(second);
  ASSERT_HR(S_OK, second->put_Port(static_cast<TxCommPort>(port_)));
  const HRESULT hr = second->Open();
  EXPECT_HR(S_OK, hr);
  EXPECT_HR(S_OK, second->Close());
  EXPECT_EQ(second.Detach()->Release(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Events, ReleaseInEventTest,
    ::testing::Values(
        // Mid-sentence: the GGA's longitude and altitude follow in the same decode.
        TReleaseCase{202,
                     {"OnLongitudeChange(I4 11, I4 31, R8 0, I4 3)", "OnAltitudeChange(R8 545.4)"}},
        // After the whole chunk.
        TReleaseCase{201, {}}),
    [](const ::testing::TestParamInfo<TReleaseCase>& info) {
      return EventName(info.param.releaseIn);
    });

}  // namespace
