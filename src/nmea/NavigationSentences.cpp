// Branches for the navigation sentences: RMB, BWC, AAM and MSS.
#include <string>

#include "nmea/DecoderRules.h"
#include "receiver/RaiseEvent.h"
#include "nmea/SentenceDecoder.h"

namespace tavgps {

// $GPMSS,55,27,318.0,100,1*57
//        strength snr frequency bit-rate channel
// The bit rate is read up to its ",": without the channel field it reads empty, as 0.0.
void TSentenceDecoder::DecodeMSS(TTavGPSReceiverX& rx, TFieldWalk& fields, TChangeMarks&) {
  TReceiverStatus& s = rx.Status_;
  StoreNumber(fields.Next(), s.BeaconSignalStrength);
  StoreNumber(fields.Next(), s.BeaconSignalToNoise);
  StoreNumber(fields.Next(), s.BeaconFrequency);
  StoreNumber(fields.Next(), s.BeaconBitRate);
}

// $GPBWC,220516,5130.02,N,00046.34,W,213.8,T,218.0,M,0004.6,N,EGLM,A*3D
//        time   waypoint position       true T magnetic M range N id mode
void TSentenceDecoder::DecodeBWC(TTavGPSReceiverX& rx, TFieldWalk& fields, TChangeMarks&) {
  TNavigationInfo& n = rx.Navigation_;
  fields.Skip(5);
  StoreNumber(fields.Next(), n.DestinationBearing);
  fields.Skip();
  StoreNumber(fields.Next(), n.DestinationBearingMagnetic);
  fields.Skip();
  StoreNumber(fields.Next(), n.DestinationRange);
  fields.Skip();
  n.DestinationWaypoint.assign(fields.NextLast());
}

// $GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V*20
//        status xte steer origin destination position range bearing closing arrived
void TSentenceDecoder::DecodeRMB(TTavGPSReceiverX& rx, TFieldWalk& fields, TChangeMarks&) {
  TNavigationInfo& n = rx.Navigation_;
  fields.Skip();
  StoreNumber(fields.Next(), n.CrossTrackError);
  const std::string_view steer = fields.Next();
  n.SteerDirection = IsLetterField(steer, 'L') ? 1 : IsLetterField(steer, 'R') ? 2 : 0;
  n.OriginWaypoint.assign(fields.Next());
  const std::string destination(fields.Next());
  n.DestinationWaypoint = destination;
  fields.Skip(4);
  StoreNumber(fields.Next(), n.DestinationRange);
  StoreNumber(fields.Next(), n.DestinationBearing);
  StoreNumber(fields.Next(), n.ClosingVelocity);
  if (IsLetterField(fields.NextLast(), 'A')) RaiseEvent(rx.OnArrival, rx, destination, 0.0);
}

// $GPAAM,A,A,0.10,N,WPTNME*32
//        entered passed radius unit waypoint
void TSentenceDecoder::DecodeAAM(TTavGPSReceiverX& rx, TFieldWalk& fields, TChangeMarks&) {
  const std::string_view entered = fields.Next();
  const std::string_view passed = fields.Next();
  const double radius = ReadNumber(fields.Next()).value_or(0.0);
  fields.Next();
  const std::string_view waypoint = fields.NextLast();
  if (IsLetterField(entered, 'A') || IsLetterField(passed, 'A')) {
    RaiseEvent(rx.OnArrival, rx, std::string(waypoint), radius);
  }
}

}  // namespace tavgps
