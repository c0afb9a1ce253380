#include "tavgps/LiveReceiver.h"

#include <ostream>

#include "base/ReceiverError.h"
#include "tavgps/DeviceCheck.h"

namespace tavgps::tool {
namespace {

// "the device did not take ..." as a sentence of its own after the component's message.
std::string Sentence(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
  if (!text.empty() && text.back() != '.') text += '.';
  return text;
}

}  // namespace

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
  // A network source says where and why itself.
  if (!target.Source.empty()) {
    try {
      receiver.Open();
      return true;
    } catch (const EReceiverError& e) {
      err << command << ": " << e.what() << "\n";
      return false;
    }
  }
  // Asked first: the system's reason for a device that cannot be opened at all, and a legacy
  // port without a UART would open and stay silent.
  std::string problem = DeviceProblem(target.Device);
  if (problem.empty()) {
    try {
      receiver.Open();
      return true;
    } catch (const EReceiverError& e) {
      // The component's message names the port only; its LastErrorText says what the device
      // refused and why.
      const std::string why = receiver.LastErrorText();
      problem = why.empty() ? e.what() : std::string(e.what()) + " " + Sentence(why);
    }
  }
  err << command << ": Cannot open " << target.Device << " ("
      << TTavGPSReceiverX::CommPortToString(target.Port) << "): " << problem << "\n";
  return false;
}

}  // namespace tavgps::tool
