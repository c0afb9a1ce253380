// The second interface with a receiver on the line: the control reads COM5 of the pty harness
// (tests/serial/run_wine_pty.sh) while the test plays the receiver on COM6. WaitForData polls on
// the test's thread; the satellites collection is a snapshot with an enumerator; the navigation
// and beacon records read what RMB, BWC and MSS said; WaitForData refuses to run inside a handler.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "activex/com/Bstr.h"
#include "activex/com/Variant.h"
#include "activex/support/AutomationHarness.h"
#include "activex/support/EventsRecorder.h"
#include "activex/support/HResultAssertions.h"
#include "activex/support/PtyHarness.h"

namespace {

// A plain copy of one satellite's properties, so that a table can state the wanted values.
struct TSeen {
  LONG Prn, Elevation, Azimuth, Snr;
  VARIANT_BOOL Used;
  std::wstring Talker;
};

TSeen Read(ITavGPSSatellite* s) {
  TSeen seen{};
  EXPECT_HR(S_OK, s->get_PseudoRandomCode(&seen.Prn));
  EXPECT_HR(S_OK, s->get_Elevation(&seen.Elevation));
  EXPECT_HR(S_OK, s->get_Azimuth(&seen.Azimuth));
  EXPECT_HR(S_OK, s->get_SignalToNoiseRatio(&seen.Snr));
  EXPECT_HR(S_OK, s->get_Used(&seen.Used));
  TBstr talker;
  EXPECT_HR(S_OK, s->get_Talker(talker.Receive()));
  // A null BSTR is the empty text, but building a std::wstring from a null pointer is not allowed.
  seen.Talker = talker.Get() ? talker.Get() : L"";
  return seen;
}

// Negative results tell the failures apart: -1 for a VARIANT without an object, -2 for an object
// of another kind, -3 if the number was not delivered. The VARIANT stays the caller's to clear.
LONG PrnOf(const VARIANT& v) {
  if (V_VT(&v) != VT_DISPATCH || !V_DISPATCH(&v)) return -1;
  TComPtr<ITavGPSSatellite> s;
  if (FAILED(V_DISPATCH(&v)->QueryInterface(IID_ITavGPSSatellite, s.ReceiveVoid()))) return -2;
  LONG prn = -3;
  s->get_PseudoRandomCode(&prn);
  return prn;
}

class SecondInterfaceOverPty : public TPtyControlTest {
 protected:
  void SetUp() override {
    TPtyControlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    OpenOnPort();
  }

  LONG InView() {
    LONG n = -1;
    control_->GetSatellitesInViewCount(&n);
    return n;
  }
  TComPtr<ITavGPSSatellites> Satellites() {
    TComPtr<ITavGPSSatellites> s;
    EXPECT_HR(S_OK, control_->get_Satellites(s.Receive()));
    return s;
  }
  // Five satellites: three of GPS (02 and 05 used), then two of GLONASS.
  void SendFiveSatellites() {
    ASSERT_HR(S_OK, control_->put_Talkers(TBstr::FromWide(L"*").Get()));
    ASSERT_TRUE(SendAndWait({"GPGSA,A,3,02,05,,,,,,,,,,,1.5,0.9,1.2",
                             "GPGSV,1,1,03,02,55,130,40,05,23,060,35,12,71,280,",
                             "GLGSV,1,1,02,65,48,300,30,66,20,350,28"},
                            [&] { return InView() == 5; }))
        << "satellites in view: " << InView();
  }
};

TEST_F(SecondInterfaceOverPty, WaitForDataTellsWhetherASentenceCame) {
  VARIANT_BOOL got = 7;
  const ULONGLONG start = GetTickCount64();
  EXPECT_HR(S_OK, control_->WaitForData(150, &got));
  EXPECT_EQ(got, VARIANT_FALSE) << "nothing was sent";
  // The tick count moves in steps of 10 to 16 ms, so a full wait of 150 can measure slightly less.
  EXPECT_GE(GetTickCount64() - start, 140u) << "it waited its time";
  ASSERT_TRUE(line_->Write(Sentence("GPGGA,120000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")));
  got = 0;
  // Up to 20 * 250 ms = 5 s; the loop ends with the first wait that reports a sentence.
  for (int attempt = 0; attempt < 20 && got == 0; ++attempt) {
    EXPECT_HR(S_OK, control_->WaitForData(250, &got));
  }
  EXPECT_EQ(got, VARIANT_TRUE);
  double latitude = 0;
  EXPECT_HR(S_OK, control_->GetLatitudeAsDecimalDegrees(&latitude));
  // 4807.038 is 48 degrees and 7.038 minutes: 48 + 7.038 / 60 = 48.1173.
  EXPECT_NEAR(latitude, 48.1173, 1e-9);
  TBstr text;
  EXPECT_HR(S_OK, control_->get_LastErrorText(text.Receive()));
  EXPECT_EQ(text.Get(), nullptr) << "the port opened: nothing to tell";
}

// Off by default: a line ended by LF alone is not a sentence. On: it is, and so are a CR CR LF
// line and a "$$" start; the change takes effect on the open port.
TEST_F(SecondInterfaceOverPty, LenientFramingReadsLfCrCrLfAndDoubledDollar) {
  VARIANT_BOOL lenient = 7;
  ASSERT_HR(S_OK, control_->get_LenientFraming(&lenient));
  EXPECT_EQ(lenient, VARIANT_FALSE);
  const auto latitude = [&] {
    double value = 0;
    control_->GetLatitudeAsDecimalDegrees(&value);
    return value;
  };
  const auto lfOnly = [](std::string sentence) {
    sentence.erase(sentence.size() - 2, 1);
    return sentence;
  };
  const auto sendAndWaitFor = [&](const std::string& bytes, double want) {
    if (!line_->Write(bytes)) return false;
    for (int attempt = 0; attempt < 20; ++attempt) {
      VARIANT_BOOL got = 0;
      if (FAILED(control_->WaitForData(100, &got))) return false;
      if (std::abs(latitude() - want) < 1e-6) return true;
    }
    return false;
  };
  const std::string first =
      lfOnly(Sentence("GPGGA,120000,1000.000,N,01131.000,E,1,08,0.9,1.0,M,0,M,,"));
  EXPECT_FALSE(sendAndWaitFor(first + first, 10.0)) << "strict framing reads no LF line";
  EXPECT_EQ(latitude(), 0.0);
  ASSERT_HR(S_OK, control_->put_LenientFraming(VARIANT_TRUE));
  ASSERT_HR(S_OK, control_->get_LenientFraming(&lenient));
  EXPECT_EQ(lenient, VARIANT_TRUE);
  EXPECT_TRUE(sendAndWaitFor(first, 10.0)) << latitude();
  std::string second = "$" + Sentence("GPGGA,120001,2000.000,N,01131.000,E,1,08,0.9,2.0,M,0,M,,");
  second.insert(second.size() - 2, "\r");
  EXPECT_TRUE(sendAndWaitFor(second, 20.0)) << latitude();
  double altitude = 0;
  EXPECT_HR(S_OK, control_->GetAltitude(&altitude));
  EXPECT_EQ(altitude, 2.0);
  // Off again: the control's framing, CR LF only.
  ASSERT_HR(S_OK, control_->put_LenientFraming(VARIANT_FALSE));
  EXPECT_FALSE(sendAndWaitFor(
      lfOnly(Sentence("GPGGA,120002,3000.000,N,01131.000,E,1,08,0.9,3.0,M,0,M,,")), 30.0));
}

// Sentences that reach the port in pieces, as a slow line delivers them, are read whole in
// either framing, the control left to read each piece before the next is written: a VTG cut
// in five, pieces shorter and longer than 16 bytes, and a GGA that begins in the long piece
// ending the VTG, its scan going on in the next.
TEST_F(SecondInterfaceOverPty, SentencesArrivingInPiecesAreReadWhole) {
  const auto latitude = [&] {
    double value = 0;
    control_->GetLatitudeAsDecimalDegrees(&value);
    return value;
  };
  const auto writeInPieces = [&](const std::string& bytes) {
    std::size_t at = 0;
    for (const std::size_t piece : {5, 17, 16, 3, 50}) {
      if (!line_->Write(bytes.substr(at, piece))) return false;
      at += piece;
      VARIANT_BOOL got = 0;
      if (FAILED(control_->WaitForData(60, &got))) return false;
    }
    return line_->Write(bytes.substr(at));
  };
  const auto readsAs = [&](double want) {
    for (int attempt = 0; attempt < 20; ++attempt) {
      VARIANT_BOOL got = 0;
      if (FAILED(control_->WaitForData(100, &got))) return false;
      if (std::abs(latitude() - want) < 1e-6) return true;
    }
    return false;
  };
  for (const VARIANT_BOOL lenient : {VARIANT_FALSE, VARIANT_TRUE}) {
    ASSERT_HR(S_OK, control_->put_LenientFraming(lenient));
    const double want = lenient ? 20.0 : 10.0;
    const std::string heading = lenient ? "084.4" : "054.7";
    const std::string vtg = Sentence("GPVTG," + heading + ",T,034.4,M,005.5,N,010.2,K,A");
    const std::string gga = Sentence("GPGGA,120000," + std::to_string(static_cast<int>(want)) +
                                     "00.000,N,01131.000,E,1,08,0.9,545.4,M,0,M,,");
    ASSERT_TRUE(vtg.size() > 41 && vtg.size() + gga.size() >= 91 + 16)
        << "the VTG ends in the fifth piece, the GGA in a sixth of 16 bytes or more";
    ASSERT_TRUE(writeInPieces(vtg + gga));
    EXPECT_TRUE(readsAs(want)) << "lenient " << lenient << ": " << latitude();
    double course = 0;
    EXPECT_HR(S_OK, control_->GetHeading(&course));
    EXPECT_EQ(course, std::stod(heading)) << "lenient " << lenient;
    double altitude = 0;
    EXPECT_HR(S_OK, control_->GetAltitude(&altitude));
    EXPECT_EQ(altitude, 545.4);
  }
}

// The pty behind the port keeps 8 data bits and no parity, and Wine reports the change as made:
// the open is refused and LastErrorText names the settings the device did not take.
TEST_F(SecondInterfaceOverPty, LastErrorTextNamesTheLineSettingsTheDeviceDidNotTake) {
  ASSERT_HR(S_OK, control_->Close());
  ASSERT_HR(S_OK, control_->put_DataWidth(dw7Bits));
  ASSERT_HR(S_OK, control_->put_Parity(pbEven));
  const HRESULT hr = control_->Open();
  EXPECT_HR(E_UNEXPECTED, hr);
  TxCommPort connected = spCOM1;
  EXPECT_HR(S_OK, control_->IsConnected(&connected));
  EXPECT_EQ(connected, spNone);
  TBstr text;
  EXPECT_HR(S_OK, control_->get_LastErrorText(text.Receive()));
  ASSERT_NE(text.Get(), nullptr);
  EXPECT_EQ(std::wstring(text.Get()),
            L"the device did not take 7 data bits (it kept 8 data bits), even parity (it kept "
            L"no parity), though the system reported no error");
  // Back to the line the device takes: the same port opens.
  ASSERT_HR(S_OK, control_->put_DataWidth(dw8Bits));
  ASSERT_HR(S_OK, control_->put_Parity(pbNone));
  EXPECT_HR(S_OK, control_->Open());
}

TEST_F(SecondInterfaceOverPty, SatellitesAreASnapshotInTalkerOrder) {
  SendFiveSatellites();
  TComPtr<ITavGPSSatellites> held = Satellites();
  ASSERT_TRUE(held);
  LONG count = 0;
  EXPECT_HR(S_OK, held->get_Count(&count));
  // Fatal, because the loop below uses count to index the five wanted rows.
  ASSERT_EQ(count, 5);
  // GPGSV gives no signal value for satellite 12, and it reads as 0. Used follows the GSA list,
  // which names 02 and 05.
  const TSeen want[] = {{2, 55, 130, 40, VARIANT_TRUE, L"GP"},
                        {5, 23, 60, 35, VARIANT_TRUE, L"GP"},
                        {12, 71, 280, 0, VARIANT_FALSE, L"GP"},
                        {65, 48, 300, 30, VARIANT_FALSE, L"GL"},
                        {66, 20, 350, 28, VARIANT_FALSE, L"GL"}};
  // The collection counts from 1 and the array from 0, hence want[i - 1].
  for (LONG i = 1; i <= count; ++i) {
    SCOPED_TRACE("item " + std::to_string(i));
    TComPtr<ITavGPSSatellite> item;
    ASSERT_HR(S_OK, held->get_Item(i, item.Receive()));
    const TSeen s = Read(item.Get());
    const TSeen& w = want[i - 1];
    EXPECT_EQ(s.Prn, w.Prn);
    EXPECT_EQ(s.Elevation, w.Elevation);
    EXPECT_EQ(s.Azimuth, w.Azimuth);
    EXPECT_EQ(s.Snr, w.Snr);
    EXPECT_EQ(s.Used, w.Used);
    EXPECT_EQ(s.Talker, w.Talker);
  }
  TComPtr<ITavGPSSatellite> one, again, none;
  ASSERT_HR(S_OK, held->get_Item(1, one.Receive()));
  ASSERT_HR(S_OK, held->get_Item(1, again.Receive()));
  EXPECT_EQ(one.Get(), again.Get()) << "one object per satellite of the collection";
  EXPECT_HR(DISP_E_BADINDEX, held->get_Item(6, none.Receive()));
  EXPECT_HR(DISP_E_BADINDEX, held->get_Item(0, none.Receive()));
  EXPECT_TRUE(TakeErrorInfo().Present);

  // A new GPS cycle with one satellite: the control now has three, the held collection five.
  ASSERT_TRUE(SendAndWait({"GPGSV,1,1,01,07,10,020,22"}, [&] { return InView() == 3; }));
  EXPECT_HR(S_OK, held->get_Count(&count));
  EXPECT_EQ(count, 5);
  TComPtr<ITavGPSSatellite> first;
  ASSERT_HR(S_OK, held->get_Item(1, first.Receive()));
  EXPECT_EQ(Read(first.Get()).Prn, 2);
  TComPtr<ITavGPSSatellites> fresh = Satellites();
  EXPECT_HR(S_OK, fresh->get_Count(&count));
  EXPECT_EQ(count, 3);
  TComPtr<ITavGPSSatellite> newest;
  ASSERT_HR(S_OK, fresh->get_Item(1, newest.Receive()));
  // The GP satellite still comes first, although it arrived after the GL ones.
  EXPECT_EQ(Read(newest.Get()).Prn, 7);
}

// The enumerator's protocol (Next, Skip, Reset, Clone) over the five satellites, and the
// collection late bound: _NewEnum and the default member by their DISPIDs.
TEST_F(SecondInterfaceOverPty, EnumeratorWalksTheSnapshot) {
  SendFiveSatellites();
  TComPtr<ITavGPSSatellites> held = Satellites();
  ASSERT_TRUE(held);
  TComPtr<IUnknown> unknown;
  ASSERT_HR(S_OK, held->get__NewEnum(unknown.Receive()));
  TComPtr<IEnumVARIANT> walk;
  ASSERT_HR(S_OK, unknown->QueryInterface(IID_IEnumVARIANT, walk.ReceiveVoid()));

  VARIANT two[2];
  ULONG fetched = 0;
  EXPECT_HR(S_OK, walk->Next(2, two, &fetched));
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(PrnOf(two[0]), 2);
  EXPECT_EQ(PrnOf(two[1]), 5);
  VariantClear(&two[0]);
  VariantClear(&two[1]);
  EXPECT_HR(E_POINTER, walk->Next(2, two, nullptr)) << "more than one needs a count";
  EXPECT_HR(S_OK, walk->Skip(1));
  TVariant third;
  EXPECT_HR(S_OK, walk->Next(1, third.Get(), nullptr));
  EXPECT_EQ(PrnOf(*third.Get()), 65);

  TComPtr<IEnumVARIANT> clone;
  ASSERT_HR(S_OK, walk->Clone(clone.Receive()));
  VARIANT rest[5];
  EXPECT_HR(S_FALSE, clone->Next(5, rest, &fetched)) << "the clone goes on from the same place";
  EXPECT_EQ(fetched, 1u);
  EXPECT_EQ(PrnOf(rest[0]), 66);
  VariantClear(&rest[0]);
  TVariant last;
  EXPECT_HR(S_OK, walk->Next(1, last.Get(), nullptr)) << "the original is not moved by its clone";
  EXPECT_EQ(PrnOf(*last.Get()), 66);
  TVariant past;
  EXPECT_HR(S_FALSE, walk->Next(1, past.Get(), &fetched));
  EXPECT_EQ(fetched, 0u);

  EXPECT_HR(S_OK, walk->Reset());
  TVariant again;
  EXPECT_HR(S_OK, walk->Next(1, again.Get(), nullptr));
  EXPECT_EQ(PrnOf(*again.Get()), 2);
  EXPECT_HR(S_FALSE, walk->Skip(10));
  EXPECT_HR(S_FALSE, walk->Next(1, past.Get(), &fetched));

  // A get as VBScript's For Each asks, as a get, and as a method, which is how Wine's JScript
  // builds an Enumerator.
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  for (const WORD flags : {WORD(DISPATCH_METHOD | DISPATCH_PROPERTYGET), WORD(DISPATCH_PROPERTYGET),
                           WORD(DISPATCH_METHOD)}) {
    TVariant enumerator;
    ASSERT_HR(S_OK, held->Invoke(DISPID_NEWENUM, IID_NULL, LOCALE_USER_DEFAULT, flags, &none,
                                 enumerator.Get(), nullptr, nullptr))
        << flags;
    ASSERT_EQ(V_VT(enumerator.Get()), VT_UNKNOWN) << flags;
    TComPtr<IEnumVARIANT> each;
    ASSERT_HR(S_OK, V_UNKNOWN(enumerator.Get())->QueryInterface(IID_IEnumVARIANT,
                                                                each.ReceiveVoid()));
    VARIANT all[6];
    EXPECT_HR(S_FALSE, each->Next(6, all, &fetched)) << flags;
    EXPECT_EQ(fetched, 5u) << flags;
    for (ULONG k = 0; k < fetched; ++k) VariantClear(&all[k]);
  }
  VARIANT index;
  VariantInit(&index);
  V_VT(&index) = VT_I4;
  V_I4(&index) = 4;
  DISPPARAMS one{&index, nullptr, 1, 0};
  TVariant item;
  ASSERT_HR(S_OK, held->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT,
                               DISPATCH_METHOD | DISPATCH_PROPERTYGET, &one, item.Get(), nullptr,
                               nullptr));
  EXPECT_EQ(PrnOf(*item.Get()), 65);
  V_I4(&index) = 6;
  TVariant beyond;
  TExcepInfo e;
  EXPECT_HR(DISP_E_EXCEPTION, held->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT,
                                           DISPATCH_PROPERTYGET, &one, beyond.Get(), e.Get(),
                                           nullptr));
  EXPECT_HR(DISP_E_BADINDEX, e.Get()->scode);
}

TEST_F(SecondInterfaceOverPty, NavigationAndBeaconRecordsReadTheLastSentences) {
  ASSERT_TRUE(SendAndWait({"GPBWC,220516,5130.02,N,00046.34,W,213.8,T,218.0,M,0004.6,N,EGLM,A",
                           "GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V",
                           "GPMSS,55,27,318.0,100,1"},
                          [&] {
                            double bitRate = 0;
                            control_->GetBeaconBitRate(&bitRate);
                            // MSS is sent last, so once its bit rate is there the two sentences
                            // before it have been read too.
                            return bitRate == 100.0;
                          }));
  TBstr origin, destination;
  EXPECT_HR(S_OK, control_->GetOriginWaypoint(origin.Receive()));
  EXPECT_STREQ(origin.Get(), L"003");
  EXPECT_HR(S_OK, control_->GetDestinationWaypoint(destination.Receive()));
  EXPECT_STREQ(destination.Get(), L"004") << "RMB came after BWC";
  LONG steer = 0;
  EXPECT_HR(S_OK, control_->GetSteerDirection(&steer));
  EXPECT_EQ(steer, 1) << "left";
  struct TRow {
    const char* What;
    HRESULT (STDMETHODCALLTYPE ITavGPSReceiverAX2::*Get)(double*);
    double Want;
  };
  // Range and bearing come from RMB, which followed BWC: 1.3 and not 4.6, 52.5 and not 213.8. RMB
  // has no magnetic bearing, so the 218.0 of BWC stays.
  const TRow rows[] = {
      {"GetDestinationRange", &ITavGPSReceiverAX2::GetDestinationRange, 1.3},
      {"GetDestinationBearing", &ITavGPSReceiverAX2::GetDestinationBearing, 52.5},
      {"GetDestinationBearingMagnetic", &ITavGPSReceiverAX2::GetDestinationBearingMagnetic,
       218.0},
      {"GetClosingVelocity", &ITavGPSReceiverAX2::GetClosingVelocity, 0.5},
      {"GetCrossTrackError", &ITavGPSReceiverAX2::GetCrossTrackError, 0.66},
      {"GetBeaconSignalStrength", &ITavGPSReceiverAX2::GetBeaconSignalStrength, 55},
      {"GetBeaconSignalToNoise", &ITavGPSReceiverAX2::GetBeaconSignalToNoise, 27},
      {"GetBeaconFrequency", &ITavGPSReceiverAX2::GetBeaconFrequency, 318.0},
      {"GetBeaconBitRate", &ITavGPSReceiverAX2::GetBeaconBitRate, 100},
  };
  for (const TRow& r : rows) {
    double got = -99;
    EXPECT_HR(S_OK, (control_.Get()->*r.Get)(&got)) << r.What;
    EXPECT_EQ(got, r.Want) << r.What;
  }
}

// A host's handler may not wait: the poll that raised its event is on the stack. Called from
// OnReceive, raised by the poll timer or by a WaitForData of the host, it fails with the
// component's message and the poll goes on.
TEST_F(SecondInterfaceOverPty, WaitForDataFromAnEventHandlerFails) {
  TComPtr<IConnectionPointContainer> container;
  ASSERT_HR(S_OK, control_->QueryInterface(IID_IConnectionPointContainer, container.ReceiveVoid()));
  TComPtr<IConnectionPoint> point;
  ASSERT_HR(S_OK, container->FindConnectionPoint(DIID_ITavGPSReceiverAXEvents, point.Receive()));
  // A local object that the control calls until Unadvise, so the connection must end before this
  // function does.
  TEventsRecorder sink;
  std::vector<HRESULT> statuses;
  std::vector<std::wstring> descriptions;
  sink.OnInvoke = [&](DISPID id) {
    // Ids of the event interface are separate from those of the control's methods, where 201 is
    // Version.
    if (id != 201) return;  // OnReceive
    VARIANT_BOOL got = 7;
    statuses.push_back(control_->WaitForData(10, &got));
    // Taken at once inside the handler, before another call on this thread can replace it. The
    // checks follow later, outside the event.
    descriptions.push_back(TakeErrorInfo().Description);
  };
  DWORD cookie = 0;
  ASSERT_HR(S_OK, point->Advise(&sink, &cookie));

  ASSERT_TRUE(line_->Write(Sentence("GPGGA,120000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")));
  ASSERT_TRUE(PumpUntil([&] { return !statuses.empty(); })) << "the poll timer raised OnReceive";
  // Remembers how many calls the timer caused, so the next wait needs a new one, raised from
  // within WaitForData.
  const size_t fromTimer = statuses.size();
  ASSERT_TRUE(SendAndWait({"GPGGA,120001,4807.038,S,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"},
                          [&] { return statuses.size() > fromTimer; }))
      << "the host's own WaitForData raised OnReceive";
  for (size_t i = 0; i < statuses.size(); ++i) {
    EXPECT_HR(E_UNEXPECTED, statuses[i]) << "call " << i;
    EXPECT_EQ(descriptions[i], L"WaitForData cannot be called from an event handler.") << i;
  }
  double latitude = 0;
  EXPECT_HR(S_OK, control_->GetLatitudeAsDecimalDegrees(&latitude));
  // Negative because the second sentence says S: it was processed in full after its handler's call
  // had been refused.
  EXPECT_NEAR(latitude, -48.1173, 1e-9) << "the refused call did not stop the processing";
  EXPECT_HR(S_OK, point->Unadvise(cookie));
}

}  // namespace

// A property of an automation object late bound, by DISPID, as a script reads it.
void GetByDispid(IDispatch* object, DISPID id, TVariant& value) {
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXPECT_HR(S_OK, object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                                 value.Get(), nullptr, nullptr))
      << id;
}

// A dual-band GPS receiver, BeiDou under its own numbering in the GSV and the 2xx one in the
// GSA, and a last GLONASS sentence padded with empty groups: one item per satellite (talker
// after talker, as first heard), each with its system, number within it and signals.
TEST_F(SecondInterfaceOverPty, SatellitesTellTheirSystemNumberAndSignals) {
  ASSERT_HR(S_OK, control_->put_Talkers(TBstr::FromWide(L"*").Get()));
  ASSERT_TRUE(SendAndWait({"GNGSA,A,3,05,,,,,,,,,,,,1.5,0.9,1.2,1",
                           "GNGSA,A,3,208,,,,,,,,,,,,1.5,0.9,1.2,4",
                           "GPGSV,1,1,02,05,40,100,30,12,50,200,40,1",
                           "GPGSV,1,1,01,05,40,100,33,6",
                           "GBGSV,1,1,01,08,58,230,42,1",
                           "GLGSV,1,1,02,65,48,300,30,,,,,,,,,,,,,1"},
                          [&] { return InView() == 4; }))
      << "satellites in view: " << InView();
  TComPtr<ITavGPSSatellites> held = Satellites();
  ASSERT_TRUE(held);
  struct TWant {
    LONG Prn, Snr;
    const wchar_t* System;
    LONG Number;
    VARIANT_BOOL Used;
    std::vector<std::pair<LONG, LONG>> Signals;
  };
  const TWant want[] = {{5, 33, L"GPS", 5, VARIANT_TRUE, {{1, 30}, {6, 33}}},
                        {12, 40, L"GPS", 12, VARIANT_FALSE, {{1, 40}}},
                        {8, 42, L"BeiDou", 8, VARIANT_TRUE, {{1, 42}}},
                        {65, 30, L"GLONASS", 1, VARIANT_FALSE, {{1, 30}}}};
  LONG count = 0;
  EXPECT_HR(S_OK, held->get_Count(&count));
  ASSERT_EQ(count, 4) << "no satellite for the empty groups";
  for (LONG i = 1; i <= count; ++i) {
    SCOPED_TRACE("item " + std::to_string(i));
    const TWant& w = want[i - 1];
    TComPtr<ITavGPSSatellite> item;
    ASSERT_HR(S_OK, held->get_Item(i, item.Receive()));
    const TSeen seen = Read(item.Get());
    EXPECT_EQ(seen.Prn, w.Prn);
    EXPECT_EQ(seen.Snr, w.Snr) << "the strongest signal";
    EXPECT_EQ(seen.Used, w.Used);
    TBstr system;
    ASSERT_HR(S_OK, item->get_System(system.Receive()));
    EXPECT_STREQ(system.Get(), w.System);
    LONG number = 0;
    EXPECT_HR(S_OK, item->get_SatelliteNumber(&number));
    EXPECT_EQ(number, w.Number);
    TComPtr<ITavGPSSignals> signals;
    ASSERT_HR(S_OK, item->get_Signals(signals.Receive()));
    LONG signalCount = 0;
    EXPECT_HR(S_OK, signals->get_Count(&signalCount));
    ASSERT_EQ(signalCount, static_cast<LONG>(w.Signals.size()));
    for (LONG k = 1; k <= signalCount; ++k) {
      TComPtr<ITavGPSSignal> signal;
      ASSERT_HR(S_OK, signals->get_Item(k, signal.Receive()));
      LONG id = -1, snr = -1;
      EXPECT_HR(S_OK, signal->get_SignalId(&id));
      EXPECT_HR(S_OK, signal->get_SignalToNoiseRatio(&snr));
      EXPECT_EQ(id, w.Signals[k - 1].first);
      EXPECT_EQ(snr, w.Signals[k - 1].second);
    }
    // _NewEnum called as a method, as Wine's JScript calls it, walks the same signals.
    DISPPARAMS noArguments{nullptr, nullptr, 0, 0};
    TVariant walk;
    ASSERT_HR(S_OK, signals->Invoke(DISPID_NEWENUM, IID_NULL, LOCALE_USER_DEFAULT,
                                    DISPATCH_METHOD, &noArguments, walk.Get(), nullptr, nullptr));
    ASSERT_EQ(V_VT(walk.Get()), VT_UNKNOWN);
    TComPtr<IEnumVARIANT> each;
    ASSERT_HR(S_OK, V_UNKNOWN(walk.Get())->QueryInterface(IID_IEnumVARIANT, each.ReceiveVoid()));
    for (LONG k = 1; k <= signalCount; ++k) {
      TVariant next;
      ASSERT_HR(S_OK, each->Next(1, next.Get(), nullptr));
      ASSERT_EQ(V_VT(next.Get()), VT_DISPATCH);
      TComPtr<ITavGPSSignal> signal;
      ASSERT_HR(S_OK, V_DISPATCH(next.Get())->QueryInterface(IID_ITavGPSSignal,
                                                             signal.ReceiveVoid()));
      LONG id = -1;
      EXPECT_HR(S_OK, signal->get_SignalId(&id));
      EXPECT_EQ(id, w.Signals[k - 1].first);
    }
    TComPtr<ITavGPSSignal> none;
    EXPECT_HR(DISP_E_BADINDEX, signals->get_Item(0, none.Receive()));
    EXPECT_HR(DISP_E_BADINDEX, signals->get_Item(signalCount + 1, none.Receive()));
    EXPECT_TRUE(TakeErrorInfo().Present);
  }

  // Late bound, as a script host reads them: the new members by their DISPIDs, For Each over
  // the signals through _NewEnum.
  TComPtr<ITavGPSSatellite> first;
  ASSERT_HR(S_OK, held->get_Item(1, first.Receive()));
  TVariant system;
  GetByDispid(first.Get(), 7, system);
  ASSERT_EQ(V_VT(system.Get()), VT_BSTR);
  EXPECT_STREQ(V_BSTR(system.Get()), L"GPS");
  TVariant number;
  GetByDispid(first.Get(), 8, number);
  ASSERT_EQ(V_VT(number.Get()), VT_I4);
  EXPECT_EQ(V_I4(number.Get()), 5);
  TVariant signals;
  GetByDispid(first.Get(), 9, signals);
  ASSERT_EQ(V_VT(signals.Get()), VT_DISPATCH);
  TVariant enumerator;
  GetByDispid(V_DISPATCH(signals.Get()), DISPID_NEWENUM, enumerator);
  ASSERT_EQ(V_VT(enumerator.Get()), VT_UNKNOWN);
  TComPtr<IEnumVARIANT> walk;
  ASSERT_HR(S_OK, V_UNKNOWN(enumerator.Get())->QueryInterface(IID_IEnumVARIANT, walk.ReceiveVoid()));
  std::vector<std::pair<LONG, LONG>> walked;
  for (;;) {
    TVariant signal;
    if (walk->Next(1, signal.Get(), nullptr) != S_OK) break;
    ASSERT_EQ(V_VT(signal.Get()), VT_DISPATCH);
    TVariant id;
    GetByDispid(V_DISPATCH(signal.Get()), 1, id);
    TVariant snr;
    GetByDispid(V_DISPATCH(signal.Get()), 2, snr);
    walked.emplace_back(V_I4(id.Get()), V_I4(snr.Get()));
  }
  EXPECT_EQ(walked, (std::vector<std::pair<LONG, LONG>>{{1, 30}, {6, 33}}));

  // The first interface's view: one satellite each.
  LONG inView = 0;
  EXPECT_HR(S_OK, control_->GetSatellitesInViewCount(&inView));
  EXPECT_EQ(inView, 4);
}
