#pragma once
// A receiver component on fake ports COM1 and COM2, with timers of a loop on a manual clock,
// and the connection events recorded into the ports' journal.
#include <chrono>

#include "receiver/TavGPSReceiverX.h"
#include "support/FakeSerial.h"
#include "support/ManualClock.h"

namespace tavgps::test {

struct TReceiverRig {
  TJournal Journal;
  std::shared_ptr<TFakeLine> COM1 = std::make_shared<TFakeLine>("COM1", Journal);
  std::shared_ptr<TFakeLine> COM2 = std::make_shared<TFakeLine>("COM2", Journal);
  TManualClock Clock;
  TEventLoop Loop{Clock};
  int ClockWaits = 0;  // pauses of the component's own clock (WaitForData)
  std::unique_ptr<TTavGPSReceiverX> Receiver;

  TReceiverRig() {
    TReceiverServices services;
    services.Serial = std::make_unique<TFakePorts>(
        std::map<std::string, std::shared_ptr<TFakeLine>>{{"COM1", COM1}, {"COM2", COM2}});
    services.Timers = std::make_unique<TLoopTimers>(Loop);
    services.Clock = std::make_unique<TManualClockRef>(Clock, &ClockWaits);
    Receiver = std::make_unique<TTavGPSReceiverX>(std::move(services));
    RecordConnections();
  }
  TTavGPSReceiverX& R() { return *Receiver; }

  void RecordConnections() {
    R().OnConnect = [this](TTavGPSReceiverX&, TCommPort p) {
      Journal.push_back("OnConnect " + TTavGPSReceiverX::CommPortToString(p));
    };
    R().OnDisconnect = [this](TTavGPSReceiverX&, TCommPort p) {
      Journal.push_back("OnDisconnect " + TTavGPSReceiverX::CommPortToString(p));
    };
    R().OnReceive = [this](TTavGPSReceiverX&) { Journal.push_back("OnReceive"); };
  }
  void OpenOn(TCommPort port) {
    R().SetPort(port);
    R().Open();
  }
  // Lets the poll timers run for the given time.
  void Run(std::chrono::milliseconds ms) { Loop.RunFor(ms); }
  TJournal TakeJournal() { return std::exchange(Journal, {}); }
};

}  // namespace tavgps::test
