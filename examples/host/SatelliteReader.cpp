/*
 * Copies the control's satellite collection into plain structs, releasing each interface pointer
 * on the way. An item that cannot be fetched is skipped, so the result can be shorter than the
 * count.
 */
#include "host/SatelliteReader.h"

#include "host/Owners.h"

std::vector<TSkySatellite> ReadSatellites(ITavGPSReceiverAX2* gps) {
  std::vector<TSkySatellite> sky;
  TComPtr<ITavGPSSatellites> satellites;
  if (FAILED(gps->get_Satellites(satellites.Receive())) || !satellites) return sky;
  LONG count = 0;
  satellites->get_Count(&count);
  for (LONG i = 1; i <= count; ++i) {  // the collection counts from one
    TComPtr<ITavGPSSatellite> item;
    if (FAILED(satellites->get_Item(i, item.Receive())) || !item) continue;
    TSkySatellite s;
    // These start values stand when a getter leaves its result unwritten.
    LONG prn = 0, elevation = 0, azimuth = 0, snr = 0;
    VARIANT_BOOL used = VARIANT_FALSE;
    TBstr talker;
    item->get_PseudoRandomCode(&prn);
    item->get_Elevation(&elevation);
    item->get_Azimuth(&azimuth);
    item->get_SignalToNoiseRatio(&snr);
    item->get_Used(&used);
    item->get_Talker(talker.Receive());
    s.Prn = prn;
    s.Elevation = elevation;
    s.Azimuth = azimuth;
    s.Snr = snr;
    s.Used = used != VARIANT_FALSE;
    // A std::wstring must not be assigned from a null pointer.
    if (talker.Get()) s.Talker = talker.Get();
    sky.push_back(s);
  }
  return sky;
}
