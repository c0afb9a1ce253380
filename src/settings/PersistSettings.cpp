#include "settings/PersistSettings.h"

#include "base/ReceiverError.h"
#include "receiver/TavGPSReceiverX.h"

namespace tavgps {
namespace {

// Runs the setters one by one. Strict: the first refusal passes to the caller. Tolerant: a
// refusal is skipped, since a setter that reconfigures an open port has stored its value before
// the port refused it and the remaining fields still need restoring.
class TSetterRun {
 public:
  TSetterRun(TTavGPSReceiverX& c, bool strict) : c_(c), strict_(strict) {}

  void All(const TPersistedSettings& s) {
    Step([&] { c_.SetPort(s.Port); });
    Step([&] { c_.SetBaudRate(s.BaudRate); });
    Framing(s.DataWidth, s.StopBits);
    Step([&] { c_.SetParity(s.Parity); });
    Step([&] { c_.SetEnableDTROnOpen(s.EnableDTROnOpen); });
    Step([&] { c_.SetEnableRTSOnOpen(s.EnableRTSOnOpen); });
    c_.SetForceCheckSum(s.ForceCheckSum);
    c_.SetNMEALog(s.NMEALog);
    c_.SetCommands(s.Commands);
    c_.SetDelay(s.Delay);
    Step([&] { c_.SetTalkers(s.Talkers); });
    c_.SetLenientFraming(s.LenientFraming);
    Step([&] { c_.SetSource(s.Source); });
    c_.SetAutoReconnect(s.AutoReconnect);
  }

 private:
  template <class F>
  void Step(F setter) {
    if (strict_) {
      setter();
      return;
    }
    try {
      setter();
    } catch (const EReceiverError&) {
    }
  }

  // Each setter checks the new value against the present value of the other field, so the order
  // matters; from 5 bits with 1.5 stop bits to 8 bits with 2 (or the reverse) neither direct
  // order is accepted and one stop bit, which every width accepts, is passed through.
  void Framing(TDataWidth width, TStopBits stop) {
    if (IsLineFramingValid(width, c_.StopBits())) {
      Step([&] { c_.SetDataWidth(width); });
      Step([&] { c_.SetStopBits(stop); });
    } else if (IsLineFramingValid(c_.DataWidth(), stop)) {
      Step([&] { c_.SetStopBits(stop); });
      Step([&] { c_.SetDataWidth(width); });
    } else {
      Step([&] { c_.SetStopBits(sb1Bit); });
      Step([&] { c_.SetDataWidth(width); });
      Step([&] { c_.SetStopBits(stop); });
    }
  }

  TTavGPSReceiverX& c_;
  bool strict_;
};

}  // namespace

TPersistedSettings CaptureSettings(const TTavGPSReceiverX& c) {
  TPersistedSettings s;
  s.Port = c.Port();
  s.BaudRate = c.BaudRate();
  s.DataWidth = c.DataWidth();
  s.StopBits = c.StopBits();
  s.Parity = c.Parity();
  s.EnableDTROnOpen = c.EnableDTROnOpen();
  s.EnableRTSOnOpen = c.EnableRTSOnOpen();
  s.ForceCheckSum = c.ForceCheckSum();
  s.NMEALog = c.NMEALog();
  s.Commands = c.Commands();
  s.Delay = c.Delay();
  s.Talkers = c.Talkers();
  s.LenientFraming = c.LenientFraming();
  s.Source = c.Source();
  s.AutoReconnect = c.AutoReconnect();
  return s;
}

bool ApplySettings(TTavGPSReceiverX& component, const TPersistedSettings& settings,
                   std::string* message) {
  if (!IsLineFramingValid(settings.DataWidth, settings.StopBits)) {
    if (message) *message = "Invalid data-width and stop-bits combination.";
    return false;
  }
  const TPersistedSettings previous = CaptureSettings(component);
  try {
    TSetterRun(component, true).All(settings);
    return true;
  } catch (const EReceiverError& e) {
    if (message) *message = e.what();
  }
  TSetterRun(component, false).All(previous);
  return false;
}

}  // namespace tavgps
