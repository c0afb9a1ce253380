// Decoders of the navigation sentences: RMB, BWC, AAM and MSS.
#include <string>

#include "nmea/DecoderRules.h"
#include "nmea/SentenceTable.h"

namespace tavgps {

// $GPMSS,55,27,318.0,100,1*57
//        strength snr frequency bit-rate channel
// The bit rate is read up to its ",": without the channel field it reads empty, as 0.0.
TChangeMask DecodeMSS(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents&) {
  TReceiverStatus& s = fix.Status;
  StoreNumber(fields.Next(), s.BeaconSignalStrength);
  StoreNumber(fields.Next(), s.BeaconSignalToNoise);
  StoreNumber(fields.Next(), s.BeaconFrequency);
  StoreNumber(fields.Next(), s.BeaconBitRate);
  return 0;
}

// $GPBWC,220516,5130.02,N,00046.34,W,213.8,T,218.0,M,0004.6,N,EGLM,A*3D
//        time   waypoint position       true T magnetic M range N id mode
TChangeMask DecodeBWC(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents&) {
  TNavigationInfo& n = fix.Navigation;
  fields.Skip(5);
  StoreNumber(fields.Next(), n.DestinationBearing, fix.BearingRead);
  fields.Skip();
  StoreNumber(fields.Next(), n.DestinationBearingMagnetic, fix.MagneticBearingRead);
  fields.Skip();
  StoreNumber(fields.Next(), n.DestinationRange, fix.RangeRead);
  fields.Skip();
  StoreText(fields.NextLast(), n.DestinationWaypoint);
  return 0;
}

// $GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V*20
//        status xte steer origin destination position range bearing closing arrived
TChangeMask DecodeRMB(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents& events) {
  TNavigationInfo& n = fix.Navigation;
  fields.Skip();
  StoreNumber(fields.Next(), n.CrossTrackError);
  const std::string_view steer = fields.Next();
  n.SteerDirection = IsLetterField(steer, 'L') ? 1 : IsLetterField(steer, 'R') ? 2 : 0;
  StoreText(fields.Next(), n.OriginWaypoint);
  const std::string_view destination = fields.Next();
  StoreText(destination, n.DestinationWaypoint);
  fields.Skip(4);
  StoreNumber(fields.Next(), n.DestinationRange, fix.RangeRead);
  StoreNumber(fields.Next(), n.DestinationBearing, fix.BearingRead);
  StoreNumber(fields.Next(), n.ClosingVelocity);
  if (IsLetterField(fields.NextLast(), 'A')) events.Arrived(std::string(destination), 0.0);
  return 0;
}

// $GPAAM,A,A,0.10,N,WPTNME*32
//        entered passed radius unit waypoint
TChangeMask DecodeAAM(TFieldWalk& fields, TFixRecords&, IDecoderEvents& events) {
  const std::string_view entered = fields.Next();
  const std::string_view passed = fields.Next();
  const double radius = ReadNumber(fields.Next()).value_or(0.0);
  fields.Next();
  const std::string_view waypoint = fields.NextLast();
  if (IsLetterField(entered, 'A') || IsLetterField(passed, 'A')) {
    events.Arrived(std::string(waypoint), radius);
  }
  return 0;
}

}  // namespace tavgps
