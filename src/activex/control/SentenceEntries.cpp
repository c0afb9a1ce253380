// The entries that read the records of GST (accuracy), HDT and THS (true heading), TXT
// (receiver text), GBS (fault detection) and GNS (mode letters).
#include "activex/control/ReceiverControl.h"

#include "activex/control/EntryHelpers.h"

using namespace entries;

// Value goes to Get as it came, without a null test here, and the read sits in a lambda so that it
// runs under the helper's control. The entries below keep this form; calling Receiver() outside
// the lambda would take the read out of the helper.
HRESULT TTavGPSReceiverAX::GetPseudorangeRms(double* Value) {
  return Get(Value, [&] { return Receiver().GetPseudorangeRms(); });
}
HRESULT TTavGPSReceiverAX::GetErrorEllipseMajor(double* Value) {
  return Get(Value, [&] { return Receiver().GetErrorEllipseMajor(); });
}
HRESULT TTavGPSReceiverAX::GetErrorEllipseMinor(double* Value) {
  return Get(Value, [&] { return Receiver().GetErrorEllipseMinor(); });
}
HRESULT TTavGPSReceiverAX::GetErrorEllipseOrientation(double* Value) {
  return Get(Value, [&] { return Receiver().GetErrorEllipseOrientation(); });
}
HRESULT TTavGPSReceiverAX::GetLatitudeError(double* Value) {
  return Get(Value, [&] { return Receiver().GetLatitudeError(); });
}
HRESULT TTavGPSReceiverAX::GetLongitudeError(double* Value) {
  return Get(Value, [&] { return Receiver().GetLongitudeError(); });
}
HRESULT TTavGPSReceiverAX::GetAltitudeError(double* Value) {
  return Get(Value, [&] { return Receiver().GetAltitudeError(); });
}
HRESULT TTavGPSReceiverAX::GetTrueHeading(double* Value) {
  return Get(Value, [&] { return Receiver().GetTrueHeading(); });
}
// Text turns the component's string into a newly made BSTR. The source and mode are fetched apart
// from the heading itself, so a host that wants all three makes three calls.
HRESULT TTavGPSReceiverAX::GetTrueHeadingSource(BSTR* Value) {
  return Text(Value, [&] { return Receiver().GetTrueHeadingSource(); });
}
HRESULT TTavGPSReceiverAX::GetTrueHeadingMode(BSTR* Value) {
  return Text(Value, [&] { return Receiver().GetTrueHeadingMode(); });
}
HRESULT TTavGPSReceiverAX::GetReceiverText(BSTR* Value) {
  return Text(Value, [&] { return Receiver().GetReceiverText(); });
}
HRESULT TTavGPSReceiverAX::GetReceiverTextCount(LONG* Value) {
  // The cast makes the lambda's result a LONG, the type Value points to, whatever type the
  // component counts in.
  return Get(Value, [&] { return static_cast<LONG>(Receiver().GetReceiverTextCount()); });
}
HRESULT TTavGPSReceiverAX::GetFaultLatitudeError(double* Value) {
  return Get(Value, [&] { return Receiver().GetFaultLatitudeError(); });
}
HRESULT TTavGPSReceiverAX::GetFaultLongitudeError(double* Value) {
  return Get(Value, [&] { return Receiver().GetFaultLongitudeError(); });
}
HRESULT TTavGPSReceiverAX::GetFaultAltitudeError(double* Value) {
  return Get(Value, [&] { return Receiver().GetFaultAltitudeError(); });
}
HRESULT TTavGPSReceiverAX::GetFaultSatellite(LONG* Value) {
  // Cast for the same reason as the text count, while the other fault values are passed on as
  // doubles.
  return Get(Value, [&] { return static_cast<LONG>(Receiver().GetFaultSatellite()); });
}
HRESULT TTavGPSReceiverAX::GetFaultProbability(double* Value) {
  return Get(Value, [&] { return Receiver().GetFaultProbability(); });
}
HRESULT TTavGPSReceiverAX::GetFaultBias(double* Value) {
  return Get(Value, [&] { return Receiver().GetFaultBias(); });
}
HRESULT TTavGPSReceiverAX::GetFaultBiasDeviation(double* Value) {
  return Get(Value, [&] { return Receiver().GetFaultBiasDeviation(); });
}
HRESULT TTavGPSReceiverAX::GetPositionModes(BSTR* Value) {
  // The mode letters go out as one string, in the order the component gives them; nothing is split
  // or translated here.
  return Text(Value, [&] { return Receiver().GetPositionModes(); });
}
