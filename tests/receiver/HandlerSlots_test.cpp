// Handlers that change their own slot while they run.
#include <algorithm>

#include "support/DecoderFixture.h"

namespace tavgps::test {
namespace {

// Notes the address of every probe destroyed, so a handler can tell whether it still exists.
struct TProbe {
  std::vector<const TProbe*>* Destroyed;
  ~TProbe() { Destroyed->push_back(this); }
};

// A one-shot handler clears its slot on its first call and then goes on using its captures.
template <class Slot>
void ExpectAHandlerMayClearItsOwnSlot(Slot TTavGPSReceiverX::*slot, const std::string& data,
                                      const char* name) {
  auto rx = MakeReceiver();
  std::vector<const TProbe*> destroyed;
  int calls = 0;
  bool destroyedWhileRunning = false;
  rx.get()->*slot = [&, probe = TProbe{&destroyed}](TTavGPSReceiverX& r, auto&&...) {
    ++calls;
    r.*slot = nullptr;
    destroyedWhileRunning =
        std::find(destroyed.begin(), destroyed.end(), &probe) != destroyed.end();
  };
  destroyed.clear();
  rx->ProcessReceived(data);
  EXPECT_EQ(calls, 1) << name;
  EXPECT_FALSE(destroyedWhileRunning) << name;
  EXPECT_FALSE(rx.get()->*slot) << name;
  rx.get()->*slot = nullptr;
}

TEST(HandlerSlots, AHandlerMayClearItsOwnSlotWhileItRuns) {
  ExpectAHandlerMayClearItsOwnSlot(
      &TTavGPSReceiverX::OnLatitudeChange,
      Line("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") +
          Line("$GPGGA,123520,4807.039,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"),
      "OnLatitudeChange");
  ExpectAHandlerMayClearItsOwnSlot(&TTavGPSReceiverX::OnSpeedChange,
                                   Line("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A") +
                                       Line("$GPVTG,054.7,T,034.4,M,006.5,N,012.0,K,A"),
                                   "OnSpeedChange");
  ExpectAHandlerMayClearItsOwnSlot(&TTavGPSReceiverX::OnSatelliteReceive,
                                   Line("$GPGSV,1,1,02,01,40,083,46,02,17,308,41"),
                                   "OnSatelliteReceive");
  ExpectAHandlerMayClearItsOwnSlot(
      &TTavGPSReceiverX::OnSatellitesReceive,
      Line("$GPGSV,1,1,01,01,40,083,46") + Line("$GPGSV,1,1,01,02,17,308,41"),
      "OnSatellitesReceive");
  ExpectAHandlerMayClearItsOwnSlot(
      &TTavGPSReceiverX::OnArrival,
      Line("$GPAAM,A,A,0.10,N,WPTNME") +
          Line("$GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,A"),
      "OnArrival");
}

}  // namespace
}  // namespace tavgps::test
