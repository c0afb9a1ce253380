// ReadFix.cpp: reads a live fix from a receiver through the control's type library and prints
// it, or says that there is none; the control's events arrive through a connection point.
// Needs only the Windows SDK and the header made from the control's IDL (widl -h or MIDL).
// Run with: ReadFix.exe [port number] [seconds to wait]
#include <windows.h>
#include <ocidl.h>
#include <ole2.h>

#include <cstdio>
#include <cstdlib>

#include "TavGPSReceiverAXControl_TLB.h"

namespace {

// Releases the interface it holds when it goes.
template <class T>
struct Com {
  T* p = nullptr;
  Com() = default;
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  ~Com() {
    if (p) p->Release();
  }
  T* operator->() const { return p; }
  void** Out() { return reinterpret_cast<void**>(&p); }
};

// Frees the text it holds when it goes; a null BSTR is the empty text.
struct Text {
  BSTR b = nullptr;
  Text() = default;
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  ~Text() { SysFreeString(b); }
  const wchar_t* Get() const { return b ? b : L""; }
};

// The description the failing member left in the thread's error information.
void PrintError(const char* what, HRESULT hr) {
  Text description;
  Com<IErrorInfo> info;
  if (GetErrorInfo(0, &info.p) == S_OK && info.p) info->GetDescription(&description.b);
  std::printf("%s failed, 0x%08lX: %ls\n", what, static_cast<unsigned long>(hr),
              description.Get());
}

// The sink of the control's events: a dispatch interface, so every event is an Invoke with the
// event's DISPID and its arguments last first.
class EventSink final : public IDispatch {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID_ITavGPSReceiverAXEvents) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }  // lives on main's stack
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                   EXCEPINFO*, UINT*) override {
    switch (id) {
      case 207:  // OnPosition2DChange(Latitude, Longitude): arguments last first
        if (positions_++ == 0 && params->cArgs == 2) {
          std::printf("OnPosition2DChange %.6f %.6f\n", params->rgvarg[1].dblVal,
                      params->rgvarg[0].dblVal);
        }
        break;
      case 209:  // OnConnect(Port)
        std::printf("OnConnect COM%ld\n", params->cArgs == 1 ? params->rgvarg[0].lVal : 0L);
        break;
      case 211:  // OnSatellitesReceive()
        ++skies_;
        break;
      default:
        break;
    }
    return S_OK;
  }
  long Positions() const { return positions_; }
  long Skies() const { return skies_; }

 private:
  ULONG references_ = 0;
  long positions_ = 0, skies_ = 0;
};

int ReadFix(long portNumber, int seconds) {
  Com<ITavGPSReceiverAX2> gps;
  HRESULT hr = CoCreateInstance(CLSID_TavGPSReceiverAX, nullptr, CLSCTX_INPROC_SERVER,
                                IID_ITavGPSReceiverAX2, gps.Out());
  if (FAILED(hr)) {
    std::printf("The control is not registered (regsvr32 TavGPSReceiverAXControl.ocx): 0x%08lX\n",
                static_cast<unsigned long>(hr));
    return 1;
  }
  EventSink sink;
  Com<IConnectionPointContainer> points;
  Com<IConnectionPoint> point;
  DWORD cookie = 0;
  if (FAILED(gps->QueryInterface(IID_IConnectionPointContainer, points.Out())) ||
      FAILED(points->FindConnectionPoint(DIID_ITavGPSReceiverAXEvents, &point.p)) ||
      FAILED(point->Advise(&sink, &cookie))) {
    std::printf("Cannot connect to the control's events\n");
    return 1;
  }

  gps->put_Port(static_cast<TxCommPort>(portNumber));
  gps->put_BaudRate(br004800);
  Text all;
  all.b = SysAllocString(L"*");  // every talker: GP, GN, GL, GA, GB...
  gps->put_Talkers(all.b);
  hr = gps->Open();
  int status = 0;
  if (FAILED(hr)) {
    PrintError("Open", hr);
    Text reason;
    gps->get_LastErrorText(&reason.b);
    std::printf("The system's reason: %ls\n", reason.Get());
    status = 2;
  } else {
    // Open only starts reading. WaitForData reads the port on this thread (a window-message
    // loop would do as well) and raises the events; a receiver without a fix sends sentences
    // too, so the fix itself is asked for: IsFix is GGA's quality, 0 for none.
    const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
    long quality = 0;
    bool decoded = false;
    while (SUCCEEDED(gps->IsFix(&quality)) && quality == 0 && GetTickCount64() < until) {
      VARIANT_BOOL got = VARIANT_FALSE;
      if (SUCCEEDED(gps->WaitForData(1000, &got)) && got != VARIANT_FALSE) decoded = true;
    }
    if (quality == 0) {
      std::printf(decoded ? "No fix after %d s: the receiver sends, but has no position yet.\n"
                          : "No data after %d s: is the receiver on the port?\n",
                  seconds);
    } else {
      double latitude = 0, longitude = 0, altitude = 0, hdop = 0;
      long mode = 0, used = 0;
      gps->GetLatitudeAsDecimalDegrees(&latitude);
      gps->GetLongitudeAsDecimalDegrees(&longitude);
      gps->GetAltitude(&altitude);
      gps->GetMode2(&mode);
      gps->GetSatelliteCount(&used);
      gps->GetHDOP(&hdop);
      std::printf("Latitude  %.6f deg\nLongitude %.6f deg\nAltitude  %.1f m\n", latitude,
                  longitude, altitude);
      std::printf("Fix       quality %ld, mode %ldD, %ld satellites used, HDOP %.2f\n", quality,
                  mode, used, hdop);
    }
    Com<ITavGPSSatellites> satellites;
    long count = 0;
    if (SUCCEEDED(gps->get_Satellites(&satellites.p)) && satellites.p) {
      satellites->get_Count(&count);
    }
    std::printf("In view   %ld satellites\n", count);
    for (long i = 1; i <= count; ++i) {  // the collection counts from 1
      Com<ITavGPSSatellite> s;
      if (FAILED(satellites->get_Item(i, &s.p))) continue;
      Text talker;
      long number = 0, elevation = 0, azimuth = 0, snr = 0;
      VARIANT_BOOL inFix = VARIANT_FALSE;
      s->get_Talker(&talker.b);
      s->get_PseudoRandomCode(&number);
      s->get_Elevation(&elevation);
      s->get_Azimuth(&azimuth);
      s->get_SignalToNoiseRatio(&snr);
      s->get_Used(&inFix);
      std::printf("  %ls %ld: elevation %ld, azimuth %ld, %ld dB-Hz, used %s\n", talker.Get(),
                  number, elevation, azimuth, snr, inFix ? "True" : "False");
    }
    std::printf("Events    %ld OnPosition2DChange, %ld OnSatellitesReceive\n", sink.Positions(),
                sink.Skies());
    gps->Close();
  }
  point->Unadvise(cookie);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const long portNumber = argc > 1 ? std::atol(argv[1]) : 1;
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 20;
  // The control is apartment-threaded: this thread is its apartment.
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  const int status = ReadFix(portNumber, seconds);
  CoUninitialize();
  std::fflush(stdout);
  return status;
}
