#include "tavgps/LiveReceiver.h"

#include <ostream>

#include "base/ReceiverError.h"
#include "tavgps/DeviceCheck.h"

namespace tavgps::tool {

TLiveReceiver MakeLiveReceiver(const TPortTarget& target, TTappedSerialPorts::TListener listener,
                               std::shared_ptr<TWriteLimit> limit) {
  TReceiverServices services = TReceiverServices::System();
  auto timers = std::make_unique<TSystemTimers>();
  TSystemTimers* timersSeen = timers.get();
  services.Timers = std::move(timers);
  std::unique_ptr<ISerialPorts> ports = PortsFor(target);
  if (limit) ports = std::make_unique<TLimitedSerialPorts>(std::move(ports), std::move(limit));
  services.Serial = std::make_unique<TTappedSerialPorts>(std::move(ports), std::move(listener));
  TLiveReceiver live;
  live.Receiver = std::make_unique<TTavGPSReceiverX>(std::move(services));
  live.Timers = timersSeen;
  live.Receiver->SetPort(target.Port);
  if (!target.Source.empty()) live.Receiver->SetSource(target.Source);
  return live;
}

bool OpenOnTarget(TTavGPSReceiverX& receiver, const TPortTarget& target,
                  const std::string& command, std::ostream& err) {
  // Asked first: the component's open reports no reason, and a legacy port without a UART
  // would open and stay silent.
  if (!target.Source.empty()) {
    try {
      receiver.Open();
      return true;
    } catch (const EReceiverError& e) {
      err << command << ": " << e.what() << "\n";
      return false;
    }
  }
  std::string problem = DeviceProblem(target.Device);
  if (problem.empty()) {
    try {
      receiver.Open();
      return true;
    } catch (const EReceiverError& e) {
      problem = e.what();
    }
  }
  err << command << ": Cannot open " << target.Device << " ("
      << TTavGPSReceiverX::CommPortToString(target.Port) << "): " << problem << "\n";
  return false;
}

}  // namespace tavgps::tool
