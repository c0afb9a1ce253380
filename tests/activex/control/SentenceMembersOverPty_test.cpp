// The members that read GST, HDT/THS, TXT, GBS and GNS with a receiver on the line: the
// control reads COM5 of the pty harness (tests/serial/run_wine_pty.sh) while the test plays the
// receiver on COM6; and the full Commands set of a loaded settings stream deciding which of
// these sentences the control decodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activex/com/Bstr.h"
#include "activex/support/AutomationHarness.h"
#include "activex/support/HResultAssertions.h"
#include "activex/support/PtyHarness.h"
#include "settings/PersistFormat.h"

namespace {

// Plays NMEA sentences to an open control and checks what its members answer afterwards. Each test
// opens the port, then gives SendAndWait a batch with a condition on a member fed by the batch's
// last sentence. The remaining members are read only once that condition holds, when the earlier
// sentences of the batch have had their turn. State carries over between batches on the same
// control, which the second half of the first test relies on.
std::wstring TextOf(const TBstr& b) { return b.Get() ? b.Get() : L""; }

class SentenceMembersOverPty : public TPtyControlTest {
 protected:
  // Talkers is put before the port opens, so that the first sentence already meets the "*" filter;
  // the tests mix the prefixes GP, HE, GN and IN.
  void Open() {
    ASSERT_HR(S_OK, control_->put_Talkers(TBstr::FromWide(L"*").Get()));
    OpenOnPort();
  }
  // The start value -7 is one no test expects, so a member that returns S_OK without writing shows
  // up in the comparison. EXPECT rather than ASSERT, because a fatal assertion cannot be used in a
  // function that returns a value.
  double Double(HRESULT (STDMETHODCALLTYPE ITavGPSReceiverAX2::*member)(double*)) {
    double v = -7;
    EXPECT_HR(S_OK, (control_.Get()->*member)(&v));
    return v;
  }
  LONG Long(HRESULT (STDMETHODCALLTYPE ITavGPSReceiverAX2::*member)(LONG*)) {
    LONG v = -7;
    EXPECT_HR(S_OK, (control_.Get()->*member)(&v));
    return v;
  }
  // A null BSTR and an empty one both come back as L"", so a comparison with L"" does not tell
  // them apart.
  std::wstring Text(HRESULT (STDMETHODCALLTYPE ITavGPSReceiverAX2::*member)(BSTR*)) {
    TBstr v;
    EXPECT_HR(S_OK, (control_.Get()->*member)(v.Receive()));
    return TextOf(v);
  }
};

using I = ITavGPSReceiverAX2;

TEST_F(SentenceMembersOverPty, MembersReadTheLastSentences) {
  Open();
  // GNS goes last because its modes DAN are what the wait looks for. The two TXT sentences are
  // parts 1 and 2 of a single message.
  ASSERT_TRUE(SendAndWait(
      {"GPGST,172814.0,0.006,0.023,0.020,273.6,0.023,0.020,0.031", "HEHDT,274.07,T",
       "GPTXT,02,01,02,ANTSTATUS=OK", "GPTXT,02,02,02,,ANTPOWER=ON",
       "GPGBS,015509.00,0.031,0.186,0.219,19,0.000,0.354,6.972",
       "GNGNS,191517.00,5222.38591,N,00453.55459,E,DAN,13,0.92,2.1,46.9,1.0,0120,S"},
      [&] { return Text(&I::GetPositionModes) == L"DAN"; }));
  EXPECT_EQ(Double(&I::GetPseudorangeRms), 0.006);
  EXPECT_EQ(Double(&I::GetErrorEllipseMajor), 0.023);
  EXPECT_EQ(Double(&I::GetErrorEllipseMinor), 0.020);
  EXPECT_EQ(Double(&I::GetErrorEllipseOrientation), 273.6);
  EXPECT_EQ(Double(&I::GetLatitudeError), 0.023);
  EXPECT_EQ(Double(&I::GetLongitudeError), 0.020);
  EXPECT_EQ(Double(&I::GetAltitudeError), 0.031);
  EXPECT_EQ(Double(&I::GetTrueHeading), 274.07);
  EXPECT_EQ(Text(&I::GetTrueHeadingSource), L"HDT");
  // HDT has no mode field, so the mode stays empty while the source says HDT.
  EXPECT_EQ(Text(&I::GetTrueHeadingMode), L"");
  // The comma is data, not a separator added in joining: the second part has an empty field before
  // ANTPOWER=ON, so its text starts with the comma.
  EXPECT_EQ(Text(&I::GetReceiverText), L"ANTSTATUS=OK,ANTPOWER=ON");
  // Counts complete messages, not sentences: two parts make 1.
  EXPECT_EQ(Long(&I::GetReceiverTextCount), 1);
  EXPECT_EQ(Double(&I::GetFaultLatitudeError), 0.031);
  EXPECT_EQ(Double(&I::GetFaultLongitudeError), 0.186);
  EXPECT_EQ(Double(&I::GetFaultAltitudeError), 0.219);
  EXPECT_EQ(Long(&I::GetFaultSatellite), 19);
  EXPECT_EQ(Double(&I::GetFaultProbability), 0.0);
  EXPECT_EQ(Double(&I::GetFaultBias), 0.354);
  EXPECT_EQ(Double(&I::GetFaultBiasDeviation), 6.972);
  LONG fix = -1;
  double altitude = 0;
  EXPECT_HR(S_OK, control_->IsFix(&fix));
  EXPECT_HR(S_OK, control_->GetAltitude(&altitude));
  EXPECT_EQ(fix, 2) << "differential";
  EXPECT_EQ(altitude, 2.1);

  // THS not valid, a no-fix GNS, a GBS naming no satellite.
  ASSERT_TRUE(SendAndWait({"INTHS,274.20,V", "GPGBS,015510.00,0.05,,,,,,",
                           "GNGNS,191518.00,,,,,NNN,00,99.99,,,,,V"},
                          [&] { return Text(&I::GetPositionModes) == L"NNN"; }));
  // The invalid THS does carry 274.20, yet the answer is -1; neither that number nor the earlier
  // 274.07 is given out.
  EXPECT_EQ(Double(&I::GetTrueHeading), -1.0);
  EXPECT_EQ(Text(&I::GetTrueHeadingSource), L"THS");
  EXPECT_EQ(Text(&I::GetTrueHeadingMode), L"V");
  EXPECT_EQ(Double(&I::GetFaultLatitudeError), 0.05);
  EXPECT_EQ(Double(&I::GetFaultLongitudeError), 0.186) << "empty: kept";
  // Satellite and bias fall back to 0 and -1 when their fields are empty, unlike the longitude
  // error above, which keeps its 0.186.
  EXPECT_EQ(Long(&I::GetFaultSatellite), 0);
  EXPECT_EQ(Double(&I::GetFaultBias), -1.0);
  EXPECT_HR(S_OK, control_->IsFix(&fix));
  EXPECT_EQ(fix, 0) << "no stale fix";
}

// A settings stream of version 1.2 whose full Commands set (tag 13) leaves GNS and TXT out: the
// control, loaded with it, decodes GST but not those two.
TEST_F(SentenceMembersOverPty, TheLoadedCommandSetFiltersTheNewSentences) {
  tavgps::TPersistedSettings s;
  s.Commands = tavgps::TNMEACommands::All().Without(tavgps::GPGNS).Without(tavgps::GPTXT);
  s.Talkers = "*";
  const std::vector<std::uint8_t> bytes = tavgps::EncodeSettings(s);
  TComPtr<IStream> stream;
  // TRUE makes the stream free its memory block on its last Release.
  ASSERT_HR(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, stream.Receive()));
  ASSERT_HR(S_OK, stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr));
  LARGE_INTEGER zero = {};
  // Write leaves the position at the end; Load reads from the current position, so it must go back
  // to the start.
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  TComPtr<IPersistStreamInit> persist;
  ASSERT_HR(S_OK, control_->QueryInterface(IID_IPersistStreamInit, persist.ReceiveVoid()));
  ASSERT_HR(S_OK, persist->Load(stream.Get()));
  Open();
  // GST goes last: once its 0.5 is readable, the GNS and TXT before it have already been passed
  // over.
  ASSERT_TRUE(SendAndWait({"GNGNS,191517.00,5222.38591,N,00453.55459,E,AA,13,0.92,2.1,46.9,,,S",
                           "GPTXT,01,01,02,filtered out",
                           "GPGST,172814.0,0.5,0.6,0.4,12.0,0.5,0.4,1.1"},
                          [&] { return Double(&I::GetPseudorangeRms) == 0.5; }));
  EXPECT_EQ(Text(&I::GetPositionModes), L"");
  EXPECT_EQ(Long(&I::GetReceiverTextCount), 0);
  double altitude = -7;
  EXPECT_HR(S_OK, control_->GetAltitude(&altitude));
  // The GNS sent above carries altitude 2.1, so 0.0 shows that nothing of it was stored.
  EXPECT_EQ(altitude, 0.0) << "the GNS was not decoded";
}

}  // namespace
