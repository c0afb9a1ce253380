// Events of a network source end to end: a C++ host's sink on the control reading a TCP peer
// that the test runs on loopback (Winsock on both sides). Every numbered sentence raises its
// altitude event once and in order; the peer closing mid-sentence raises OnDisconnect once and
// no half sentence; with AutoReconnect the control connects again when the peer is back and
// raises OnConnect, and nothing is decoded twice; an attempt nobody answers leaves the host's
// message loop free and Close ends it at once.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <string>
#include <vector>

#include "activex/com/Bstr.h"
#include "activex/support/AutomationHarness.h"
#include "activex/support/EventsRecorder.h"
#include "activex/support/HResultAssertions.h"
#include "activex/support/SerialLineEnd.h"
#include "serial/Socket.h"
#include "support/SentenceLines.h"

namespace {

using tavgps::test::Numbered;

std::string NumberedRange(int from, int to) {
  std::string bytes;
  for (int n = from; n <= to; ++n) bytes += Numbered(n);
  return bytes;
}

bool Send(tavgps::ISocket& peer, const std::string& bytes) {
  std::string error;
  return peer.Send(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                   std::chrono::milliseconds(5000), error);
}

// The connection events and the altitudes, in the order the sink heard them.
std::vector<std::string> ConnectionAndAltitudes(const TEventsRecorder& sink) {
  std::vector<std::string> kept;
  for (const std::string& call : sink.Calls)
    if (call.rfind("OnConnect", 0) == 0 || call.rfind("OnDisconnect", 0) == 0 ||
        call.rfind("OnAltitudeChange", 0) == 0)
      kept.push_back(call);
  return kept;
}

std::vector<std::string> Altitudes(int from, int to) {
  std::vector<std::string> calls;
  for (int n = from; n <= to; ++n) calls.push_back("OnAltitudeChange(R8 " + std::to_string(n) + ")");
  return calls;
}

// A control advised to the sink, reading the TCP source on that port with AutoReconnect,
// opened. Fatal failures end the test at the caller's HasFatalFailure check.
struct TReconnectingControl {
  TComPtr<ITavGPSReceiverAX> Control;
  TComPtr<ITavGPSReceiverAX2> Second;
  TComPtr<IConnectionPoint> Point;
  DWORD Cookie = 0;
};

void OpenReconnecting(TAxModule& module, TEventsRecorder& sink, std::uint16_t port,
                      TReconnectingControl& opened) {
  opened.Control = module.CreateControl();
  ASSERT_TRUE(opened.Control);
  ASSERT_HR(S_OK, opened.Control->QueryInterface(IID_ITavGPSReceiverAX2,
                                                 opened.Second.ReceiveVoid()));
  TComPtr<IConnectionPointContainer> container;
  ASSERT_HR(S_OK, opened.Control->QueryInterface(IID_IConnectionPointContainer,
                                                 container.ReceiveVoid()));
  ASSERT_HR(S_OK,
            container->FindConnectionPoint(DIID_ITavGPSReceiverAXEvents, opened.Point.Receive()));
  ASSERT_HR(S_OK, opened.Point->Advise(&sink, &opened.Cookie));
  ASSERT_HR(S_OK, opened.Control->put_Delay(20));
  ASSERT_HR(S_OK, opened.Control->put_Port(static_cast<TxCommPort>(4)));
  TBstr text = TBstr::FromWide(L"tcp://127.0.0.1:" + std::to_wstring(port));
  ASSERT_HR(S_OK, opened.Second->put_Source(text.Get()));
  ASSERT_HR(S_OK, opened.Second->put_AutoReconnect(VARIANT_TRUE));
  ASSERT_HR(S_OK, opened.Control->Open());
}

TEST(NetworkEvents, ATcpPeerLostAndBackReachesTheSinkOnceAndInOrder) {
  TComApartment apartment;
  TAxModule module;
  std::string error;
  auto listener = tavgps::ListenTcp("127.0.0.1", 0, error);
  ASSERT_TRUE(listener) << error;
  const std::uint16_t port = listener->Port();
  TEventsRecorder sink;
  {
    TReconnectingControl opened;
    OpenReconnecting(module, sink, port, opened);
    if (HasFatalFailure()) return;
    ITavGPSReceiverAX* const control = opened.Control.Get();
    ITavGPSReceiverAX2* const second = opened.Second.Get();
    IConnectionPoint* const point = opened.Point.Get();
    const DWORD cookie = opened.Cookie;

    auto peer = listener->Accept(std::chrono::milliseconds(5000), error);
    ASSERT_TRUE(peer) << error;
    const std::string half = Numbered(999).substr(0, 40);
    ASSERT_TRUE(Send(*peer, NumberedRange(1, 300) + half));
    EXPECT_TRUE(PumpUntil([&] {
      double altitude = 0;
      return SUCCEEDED(control->GetAltitude(&altitude)) && altitude == 300;
    }));
    peer.reset();
    listener.reset();
    EXPECT_TRUE(PumpUntil([&] { return sink.Count("OnDisconnect") == 1; }));
    TBstr why;
    ASSERT_HR(S_OK, second->get_LastErrorText(why.Receive()));
    EXPECT_EQ(std::wstring(why.Get()), L"The peer at host 127.0.0.1 port " + std::to_wstring(port) +
                                           L" closed the connection.");

    // Back on the same port: the next attempt, a second or two later, connects.
    listener = tavgps::ListenTcp("127.0.0.1", port, error);
    ASSERT_TRUE(listener) << error;
    EXPECT_TRUE(PumpUntil([&] { return sink.Count("OnConnect") == 2; }));
    peer = listener->Accept(std::chrono::milliseconds(5000), error);
    ASSERT_TRUE(peer) << error;
    ASSERT_TRUE(Send(*peer, NumberedRange(301, 310)));
    EXPECT_TRUE(PumpUntil([&] {
      double altitude = 0;
      return SUCCEEDED(control->GetAltitude(&altitude)) && altitude == 310;
    }));
    ASSERT_HR(S_OK, control->Close());
    point->Unadvise(cookie);
  }
  std::vector<std::string> want = {"OnConnect(I4 4)"};
  for (const std::string& call : Altitudes(1, 300)) want.push_back(call);
  want.push_back("OnDisconnect(I4 4)");
  want.push_back("OnConnect(I4 4)");
  for (const std::string& call : Altitudes(301, 310)) want.push_back(call);
  want.push_back("OnDisconnect(I4 4)");
  const std::vector<std::string> got = ConnectionAndAltitudes(sink);
  EXPECT_EQ(got, want);
  // Around the reconnection, where a fault shows: the vectors above are cut in the message.
  for (std::size_t i = 298; i < got.size() && i < 306; ++i)
    EXPECT_EQ(got[i], i < want.size() ? want[i] : "(none)") << "event " << i;
  EXPECT_TRUE(sink.ProtocolOk);
}

// A Winsock listener with a backlog of one that accepts only when told to: once its queue is
// full, the system drops every further connect request unanswered.
struct TBlackHole {
  SOCKET Listener = INVALID_SOCKET;
  std::uint16_t Port = 0;
  std::vector<SOCKET> Fillers;
  TBlackHole() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    Listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(Listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(Listener, 0);
    int length = sizeof address;
    getsockname(Listener, reinterpret_cast<sockaddr*>(&address), &length);
    Port = ntohs(address.sin_port);
  }
  ~TBlackHole() {
    for (SOCKET s : Fillers) closesocket(s);
    closesocket(Listener);
    WSACleanup();
  }
  bool AcceptAndDrop() {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(Listener, &readable);
    timeval tv{5, 0};
    if (select(0, &readable, nullptr, nullptr, &tv) != 1) return false;
    const SOCKET client = accept(Listener, nullptr, nullptr);
    if (client == INVALID_SOCKET) return false;
    closesocket(client);
    return true;
  }
  // Connects clients nobody accepts until one stays unanswered.
  bool Fill() {
    for (int i = 0; i < 8; ++i) {
      const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
      Fillers.push_back(s);
      u_long nonBlocking = 1;
      ioctlsocket(s, FIONBIO, &nonBlocking);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(Port);
      connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
      fd_set writable;
      FD_ZERO(&writable);
      FD_SET(s, &writable);
      timeval tv{0, 300000};
      if (select(0, nullptr, &writable, nullptr, &tv) == 0) return true;
    }
    return false;
  }
};

// Dispatches for the time given; the longest the loop went without dispatching.
ULONGLONG LongestPumpGap(ULONGLONG totalMs) {
  const ULONGLONG end = GetTickCount64() + totalMs;
  ULONGLONG longest = 0;
  while (GetTickCount64() < end) {
    const ULONGLONG start = GetTickCount64();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    longest = std::max(longest, GetTickCount64() - start);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return longest;
}

TEST(NetworkEvents, AnUnansweredReconnectLeavesTheMessageLoopFreeAndCloseEndsIt) {
  TComApartment apartment;
  TAxModule module;
  TBlackHole hole;
  TEventsRecorder sink;
  {
    TReconnectingControl opened;
    OpenReconnecting(module, sink, hole.Port, opened);
    if (HasFatalFailure()) return;
    ITavGPSReceiverAX* const control = opened.Control.Get();
    IConnectionPoint* const point = opened.Point.Get();
    const DWORD cookie = opened.Cookie;
    ASSERT_TRUE(hole.AcceptAndDrop());
    EXPECT_TRUE(PumpUntil([&] { return sink.Count("OnDisconnect") == 1; }));
    ASSERT_TRUE(hole.Fill());
    // The attempt starts a second after the loss and would wait 5 s for an answer.
    const ULONGLONG longest = LongestPumpGap(2500);
    EXPECT_LT(longest, 250u);
    const ULONGLONG start = GetTickCount64();
    ASSERT_HR(S_OK, control->Close());
    const ULONGLONG closing = GetTickCount64() - start;
    EXPECT_LT(closing, 100u);
    LongestPumpGap(300);
    point->Unadvise(cookie);
    std::printf("control, unanswered attempt: longest dispatch %llu ms; Close took %llu ms\n",
                longest, closing);
  }
  EXPECT_EQ(ConnectionAndAltitudes(sink),
            (std::vector<std::string>{"OnConnect(I4 4)", "OnDisconnect(I4 4)"}));
  EXPECT_TRUE(sink.ProtocolOk);
}

}  // namespace
