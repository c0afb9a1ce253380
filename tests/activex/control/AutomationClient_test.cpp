// A C++ client of the control, early bound through the vtable and late bound through IDispatch:
// the conversions at the boundary, the errors with their error information, every failure status.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "activex/com/Bstr.h"
#include "activex/support/AutomationHarness.h"
#include "activex/support/HResultAssertions.h"

namespace {

// Both error paths are held to this one name: the error object read after an early-bound failure
// and the EXCEPINFO filled by Invoke must give the same source.
const wchar_t* const kProgId = L"TavGPSReceiverAXControl.TavGPSReceiverAX";

class AutomationClientTest : public ::testing::Test {
 protected:
  // Each test gets its own control, so the defaults checked in one test can't be disturbed by
  // settings made in another. When creation fails, the fatal assertion keeps the test body from
  // running with an empty pointer.
  void SetUp() override {
    control_ = module_.CreateControl();
    ASSERT_TRUE(control_);
  }
  // The error information a failed call left, checked against the interface's contract.
  void ExpectErrorInfo(const std::wstring& description) {
    // COM keeps one error object per thread, so this has to follow the failing call before another
    // call on the control replaces it. The assertion on Present leaves only this helper; the
    // calling test carries on with its next line.
    const TErrorInfoSeen e = TakeErrorInfo();
    ASSERT_TRUE(e.Present);
    EXPECT_EQ(e.Source, kProgId);
    EXPECT_EQ(e.Description, description);
    EXPECT_TRUE(IsEqualGUID(e.Guid, IID_ITavGPSReceiverAX));
  }

  // The order of these three matters. Members are destroyed last to first, so the control is
  // released while its module is still held, and the apartment is left only after both are gone.
  TComApartment apartment_;
  TAxModule module_;
  TComPtr<ITavGPSReceiverAX> control_;
};

// The getters run first and the table judges them afterwards, so a wrong default is reported by
// its property's name and doesn't hide the ones after it.
TEST_F(AutomationClientTest, FreshControlAnswersTheDefaults) {
  double version = 0;
  EXPECT_HR(S_OK, control_->get_Version(&version));
  EXPECT_EQ(version, 3.12);
  TBstr latitude, raw;
  EXPECT_HR(S_OK, control_->GetLatitudeAsStr(latitude.Receive()));
  EXPECT_STREQ(latitude.Get(), L"0");
  EXPECT_HR(S_OK, control_->GetRawData(raw.Receive()));
  EXPECT_EQ(raw.Get(), nullptr) << "the empty text is a null BSTR";
  TxCommPort connected = spCOM9;
  EXPECT_HR(S_OK, control_->IsConnected(&connected));
  EXPECT_EQ(connected, spNone);

  struct TRow {
    const char* What;
    // LONG is wide enough for enumerations, counts and VARIANT_BOOL alike. A VARIANT_BOOL is a
    // signed 16-bit value, so true widens to -1, which is why the flag rows expect -1 and not 1.
    LONG Got;
    LONG Want;
  };
  // The variables start away from the defaults they should receive, for example 0 for a Delay of
  // 1000 and -1 for flags expected to be 0. A getter that returns S_OK without writing is
  // therefore caught.
  TxCommPort port = spCOM1;
  TxBaudRate baud = br000110;
  TxDataWidth width = dw5Bits;
  TxStopBits stop = sb2Bits;
  TxParityBits parity = pbOdd;
  VARIANT_BOOL dtr = 0, rts = 0, check = 0, log = -1, enabled = 0, visible = 0, buffered = -1,
               align = -1, rtl = -1, rtlReading = -1, rtlScroll = -1;
  LONG delay = 0, docked = -1, bidi = -1;
  EXPECT_HR(S_OK, control_->get_Port(&port));
  EXPECT_HR(S_OK, control_->get_BaudRate(&baud));
  EXPECT_HR(S_OK, control_->get_DataWidth(&width));
  EXPECT_HR(S_OK, control_->get_StopBits(&stop));
  EXPECT_HR(S_OK, control_->get_Parity(&parity));
  EXPECT_HR(S_OK, control_->get_EnableDTROnOpen(&dtr));
  EXPECT_HR(S_OK, control_->get_EnableRTSOnOpen(&rts));
  EXPECT_HR(S_OK, control_->get_ForceCheckSum(&check));
  EXPECT_HR(S_OK, control_->get_NMEALog(&log));
  EXPECT_HR(S_OK, control_->get_Delay(&delay));
  EXPECT_HR(S_OK, control_->get_Enabled(&enabled));
  EXPECT_HR(S_OK, control_->get_Visible(&visible));
  EXPECT_HR(S_OK, control_->get_DoubleBuffered(&buffered));
  EXPECT_HR(S_OK, control_->get_AlignDisabled(&align));
  EXPECT_HR(S_OK, control_->get_VisibleDockClientCount(&docked));
  EXPECT_HR(S_OK, control_->DrawTextBiDiModeFlagsReadingOnly(&bidi));
  EXPECT_HR(S_OK, control_->IsRightToLeft(&rtl));
  EXPECT_HR(S_OK, control_->UseRightToLeftReading(&rtlReading));
  EXPECT_HR(S_OK, control_->UseRightToLeftScrollBar(&rtlScroll));
  const TRow rows[] = {
      {"Port", port, 0},
      {"BaudRate", baud, 5},
      {"DataWidth", width, 3},
      {"StopBits", stop, 0},
      {"Parity", parity, 0},
      {"EnableDTROnOpen", dtr, -1},
      {"EnableRTSOnOpen", rts, -1},
      {"ForceCheckSum", check, -1},
      {"NMEALog", log, 0},
      {"Delay", delay, 1000},
      {"Enabled", enabled, -1},
      {"Visible", visible, -1},
      {"DoubleBuffered", buffered, 0},
      {"AlignDisabled", align, 0},
      {"VisibleDockClientCount", docked, 0},
      {"DrawTextBiDiModeFlagsReadingOnly", bidi, 0},
      {"IsRightToLeft", rtl, 0},
      {"UseRightToLeftReading", rtlReading, 0},
      {"UseRightToLeftScrollBar", rtlScroll, 0},
  };
  for (const TRow& r : rows) EXPECT_EQ(r.Got, r.Want) << r.What;
}

// A flag is judged by its low 16 bits: 1 is as true as -1, and true always reads back as -1.
TEST_F(AutomationClientTest, FlagsInAndOut) {
  // The calling convention is part of a member pointer's type, so it has to be spelled out here
  // for the interface's methods to match in a 32-bit build.
  struct TFlag {
    const char* What;
    HRESULT (STDMETHODCALLTYPE ITavGPSReceiverAX::*Put)(VARIANT_BOOL);
    HRESULT (STDMETHODCALLTYPE ITavGPSReceiverAX::*Get)(VARIANT_BOOL*);
  };
  const TFlag flags[] = {
      {"ForceCheckSum", &ITavGPSReceiverAX::put_ForceCheckSum,
       &ITavGPSReceiverAX::get_ForceCheckSum},
      {"NMEALog", &ITavGPSReceiverAX::put_NMEALog, &ITavGPSReceiverAX::get_NMEALog},
      {"EnableDTROnOpen", &ITavGPSReceiverAX::put_EnableDTROnOpen,
       &ITavGPSReceiverAX::get_EnableDTROnOpen},
      {"EnableRTSOnOpen", &ITavGPSReceiverAX::put_EnableRTSOnOpen,
       &ITavGPSReceiverAX::get_EnableRTSOnOpen},
      {"DoubleBuffered", &ITavGPSReceiverAX::put_DoubleBuffered,
       &ITavGPSReceiverAX::get_DoubleBuffered},
      {"Enabled", &ITavGPSReceiverAX::put_Enabled, &ITavGPSReceiverAX::get_Enabled},
      {"Visible", &ITavGPSReceiverAX::put_Visible, &ITavGPSReceiverAX::get_Visible},
  };
  // Each pair is the value put and the value read back. Zeros in between make a flag really change
  // instead of keeping an earlier true. 0x100 has an empty low byte, so a conversion that looked
  // at 8 bits only would read it as false; the expected answer is -1. Each flag is left true at
  // the end.
  const std::pair<VARIANT_BOOL, VARIANT_BOOL> values[] = {{0, 0},      {1, -1}, {0, 0},  {-1, -1},
                                                          {0x100, -1}, {0, 0},  {-1, -1}};
  for (const TFlag& f : flags) {
    for (const auto& [in, out] : values) {
      // The raw pointer is fetched first because a smart pointer's arrow operator does not extend
      // to ->*.
      EXPECT_HR(S_OK, (control_.Get()->*f.Put)(in)) << f.What << " put " << in;
      // 7 is neither 0 nor -1, so a location the getter leaves untouched fails for both expected
      // values.
      VARIANT_BOOL got = 7;
      EXPECT_HR(S_OK, (control_.Get()->*f.Get)(&got)) << f.What;
      EXPECT_EQ(got, out) << f.What << " put " << in;
    }
  }
  // For these three calls the test looks at the returned status alone; no state is read back.
  EXPECT_HR(S_OK, control_->SetSubComponent(1));
  EXPECT_HR(S_OK, control_->SetSubComponent(0));
  EXPECT_HR(S_OK, control_->InitiateAction());
}

// Only the low 8 bits of an enumeration reach the component: 259 is 3, 261 is 5.
TEST_F(AutomationClientTest, OrdinalsInAndOut) {
  struct TRow {
    LONG In;
    LONG Want;
  };
  // 261 is 256 + 5 and reads back as 5, and 256 + 12 reads back as 12. A value past the end of the
  // list is no error: 17 returns S_OK and reads back as 16.
  const TRow baud[] = {{5, 5}, {6, 6}, {261, 5}, {16, 16}, {17, 16}, {0, 0}, {256 + 12, 12}};
  for (const TRow& r : baud) {
    EXPECT_HR(S_OK, control_->put_BaudRate(static_cast<TxBaudRate>(r.In))) << r.In;
    TxBaudRate got = br000110;
    EXPECT_HR(S_OK, control_->get_BaudRate(&got));
    EXPECT_EQ(got, r.Want) << "BaudRate put " << r.In;
  }
  // 254 is the highest port kept as given. 255 still fits in 8 bits but reads back as 0, no port,
  // while 259 is 256 + 3 and becomes 3.
  const TRow port[] = {{254, 254}, {259, 3}, {255, 0}, {7, 7}, {0, 0}};
  for (const TRow& r : port) {
    EXPECT_HR(S_OK, control_->put_Port(static_cast<TxCommPort>(r.In))) << r.In;
    TxCommPort got = spCOM1;
    EXPECT_HR(S_OK, control_->get_Port(&got));
    EXPECT_EQ(got, r.Want) << "Port put " << r.In;
  }
  // 5 is above the last parity and reads back as 3; 256 has empty low 8 bits and reads back as 0.
  const TRow parity[] = {{2, 2}, {259, 3}, {5, 3}, {256, 0}};
  for (const TRow& r : parity) {
    EXPECT_HR(S_OK, control_->put_Parity(static_cast<TxParityBits>(r.In))) << r.In;
    TxParityBits got = pbOdd;
    EXPECT_HR(S_OK, control_->get_Parity(&got));
    EXPECT_EQ(got, r.Want) << "Parity put " << r.In;
  }
  // A direction other than cpSouth (1) or cpWest (3) is positive; 257 is 1, 259 is 3.
  const std::pair<LONG, double> directions[] = {{0, 48.1173},    {1, -48.1173},  {257, -48.1173},
                                                {259, -48.1173}, {261, 48.1173}, {2, 48.1173}};
  for (const auto& [direction, want] : directions) {
    double got = 0;
    // 48 degrees, 7 minutes and 2.28 seconds are 48 + 7/60 + 2.28/3600 = 48.1173. The direction
    // contributes nothing but the sign.
    EXPECT_HR(S_OK, control_->DMSToDecimalDegrees(48, 7, 2.28,
                                                  static_cast<TxCardinalPoint>(direction), &got));
    EXPECT_NEAR(got, want, 1e-12) << "Direction " << direction;
  }
  TBstr name;
  // 263 is 256 + 7, so method arguments follow the same low-8-bit rule as the property setters.
  EXPECT_HR(S_OK, control_->CommPortToString(static_cast<TxCommPort>(263), name.Receive()));
  EXPECT_STREQ(name.Get(), L"COM7");
}

TEST_F(AutomationClientTest, TextInAndOut) {
  struct TRow {
    const wchar_t* In;  // null: a null BSTR
    LONG Want;
  };
  // Text that names no port gives 0 with S_OK, not an error. The match is case-sensitive, so com1
  // is refused, and the range ends at COM254. The last row puts a character outside ASCII where
  // the digits belong.
  const TRow rows[] = {{L"COM1", 1}, {L"COM254", 254}, {L"COM255", 0},   {L"com1", 0},
                       {nullptr, 0}, {L"", 0},         {L"COM\x4E2D", 0}};
  for (const TRow& r : rows) {
    // Attach hands the newly allocated string to the wrapper, which then owns it. The empty
    // literal still allocates a real BSTR of length 0, so that row differs from the null one.
    TBstr in = r.In ? TBstr::Attach(SysAllocString(r.In)) : TBstr();
    TxCommPort got = spCOM9;
    EXPECT_HR(S_OK, control_->StringToCommPort(in.Get(), &got));
    EXPECT_EQ(got, r.Want) << (r.In ? "text" : "null BSTR");
  }
  TBstr text;
  EXPECT_HR(S_OK, control_->CommPortToString(spCOM9, text.Receive()));
  EXPECT_STREQ(text.Get(), L"COM9");
  // The result location holds null first, then the new string; the old one is the caller's.
  BSTR mine = SysAllocString(L"held by the caller");
  // Two pointers to one string are needed: slot is overwritten by the call, and mine remains to
  // prove that the string was not freed. An entry that released the old value would make the later
  // read and SysFreeString touch freed memory.
  BSTR slot = mine;
  EXPECT_HR(S_OK, control_->CommPortToString(spNone, &slot));
  EXPECT_EQ(slot, nullptr);
  EXPECT_STREQ(mine, L"held by the caller");
  SysFreeString(mine);
}

TEST_F(AutomationClientTest, ConversionsAndDistances) {
  struct TRow {
    const char* What;
    HRESULT (STDMETHODCALLTYPE ITavGPSReceiverAX::*Call)(double, double*);
    double In, Want;
  };
  // The rows come in pairs that undo each other, and the tolerance of 1e-12 pins the exact
  // factors. Speed uses 0.5397 knots per km/h, not the reciprocal of the 1.852 used for nautical
  // miles: that would turn 100 km/h into about 53.9957 and fail the first row.
  const TRow rows[] = {
      {"KmhToKnots", &ITavGPSReceiverAX::KmhToKnots, 100, 53.97},
      {"KnotsToKmh", &ITavGPSReceiverAX::KnotsToKmh, 53.97, 100},
      {"KmToMiles", &ITavGPSReceiverAX::KmToMiles, 1.609344, 1},
      {"MilesToKm", &ITavGPSReceiverAX::MilesToKm, 1, 1.609344},
      {"KmToNauticalMiles", &ITavGPSReceiverAX::KmToNauticalMiles, 1.852, 1},
      {"NauticalMilesToKm", &ITavGPSReceiverAX::NauticalMilesToKm, 1, 1.852},
      {"MetersToFeet", &ITavGPSReceiverAX::MetersToFeet, 1, 3.2808399},
      {"FeetToMeters", &ITavGPSReceiverAX::FeetToMeters, 3.2808399, 1},
      {"DecimalDegreesToRadians", &ITavGPSReceiverAX::DecimalDegreesToRadians, 180,
       3.14159265358979323846},
      {"RadiansToDecimalDegrees", &ITavGPSReceiverAX::RadiansToDecimalDegrees,
       3.14159265358979323846, 180},
  };
  for (const TRow& r : rows) {
    double got = 0;
    EXPECT_HR(S_OK, (control_.Get()->*r.Call)(r.In, &got)) << r.What;
    EXPECT_NEAR(got, r.Want, 1e-12) << r.What << "(" << r.In << ")";
  }
  double v = 0;
  EXPECT_HR(S_OK, control_->DMSToRadians(48, 7, 2.28, cpSouth, &v));
  EXPECT_NEAR(v, -0.8398053122, 1e-9);
  // From 0 N 0 E: one degree east, then north-east; the fix of a fresh control is 0 N 0 E.
  EXPECT_HR(S_OK, control_->Distance_KM(0, 0, 0, cpNorth, 0, 0, 0, cpEast, 0, 0, 0, cpNorth, 1, 0,
                                        0, cpEast, &v));
  // One degree along the equator is pi/180 times a radius of 6378.137 km, which gives 111.3195 km.
  // The mile result below is the same arc divided by 1.609344.
  EXPECT_NEAR(v, 111.3195, 1e-4);
  EXPECT_HR(S_OK, control_->Distance_Miles(0, 0, 0, cpNorth, 0, 0, 0, cpEast, 0, 0, 0, cpNorth, 1,
                                           0, 0, cpEast, &v));
  EXPECT_NEAR(v, 69.1707, 1e-4);
  EXPECT_HR(S_OK, control_->Bearing(0, 0, 0, cpNorth, 0, 0, 0, cpEast, 1, 0, 0, cpNorth, 1, 0, 0,
                                    cpEast, &v));
  // The result is slightly under 45 because a degree of longitude is shorter at 1 N than at the
  // equator: the angle is atan(cos 1°), about 44.9956.
  EXPECT_NEAR(v, 44.9956, 1e-4) << "bearings run clockwise from north";
  EXPECT_HR(S_OK, control_->DistanceTo_KM(1, 0, 0, cpNorth, 1, 0, 0, cpEast, &v));
  // No starting point is passed, so the control's own fix is used. The great circle to 1 N 1 E is
  // a little shorter than the flat diagonal of 111.3195 times the square root of 2, about 157.43.
  EXPECT_NEAR(v, 157.4256, 1e-4);
  // 259 arrives as cpWest, 261 as a positive direction.
  EXPECT_HR(S_OK,
            control_->BearingTo(0, 0, 0, cpNorth, 1, 0, 0, static_cast<TxCardinalPoint>(259), &v));
  EXPECT_NEAR(v, 270, 1e-9);
  EXPECT_HR(S_OK,
            control_->BearingTo(0, 0, 0, cpNorth, 1, 0, 0, static_cast<TxCardinalPoint>(261), &v));
  EXPECT_NEAR(v, 90, 1e-9);
  EXPECT_HR(S_OK, control_->DistanceTo_Miles(0, 0, 0, static_cast<TxCardinalPoint>(257), 1, 0, 0,
                                             cpEast, &v));
  // 257 arrives as cpSouth, but the latitude is 0 and its sign makes no difference. What remains
  // is one degree east, the same arc as in Distance_Miles above.
  EXPECT_NEAR(v, 69.1707, 1e-4);
}

// The six members that a naive reading leaves without effect do what their names say.
TEST_F(AutomationClientTest, DmsMembersSplitTheirAngle) {
  struct TRow {
    const char* What;
    HRESULT(STDMETHODCALLTYPE ITavGPSReceiverAX::*Call)
    (double, LONG*, LONG*, double*, TxCardinalPoint*);
    double In;
    LONG Degree, Minute;
    double Second;
    TxCardinalPoint Direction;
  };
  // This is the same angle as in the degree rows, so the radian members must arrive at the same
  // 48, 7 and 2.28.
  const double radians48 = 48.1173 * 3.14159265358979323846 / 180;
  // For 48.1173 the fraction 0.1173 times 60 is 7.038, giving 7 minutes, and 0.038 times 60 gives
  // 2.28 seconds. The parts carry no sign; the direction does. That is why -0.5 becomes 0, 30, 0
  // South, where a sign on the zero degrees would be lost. Zero itself counts as North or East.
  const TRow rows[] = {
      {"LatitudeDecimalDegreesToDMS", &ITavGPSReceiverAX::LatitudeDecimalDegreesToDMS, 48.1173, 48,
       7, 2.28, cpNorth},
      {"LatitudeDecimalDegreesToDMS", &ITavGPSReceiverAX::LatitudeDecimalDegreesToDMS, -0.5, 0, 30,
       0, cpSouth},
      {"LatitudeDecimalDegreesToDMS", &ITavGPSReceiverAX::LatitudeDecimalDegreesToDMS, 0, 0, 0, 0,
       cpNorth},
      {"LongitudeDecimalDegreesToDMS", &ITavGPSReceiverAX::LongitudeDecimalDegreesToDMS,
       -11.5166667, 11, 31, 0.00012, cpWest},
      {"LongitudeDecimalDegreesToDMS", &ITavGPSReceiverAX::LongitudeDecimalDegreesToDMS, 0, 0, 0, 0,
       cpEast},
      {"LatitudeRadiansToDMS", &ITavGPSReceiverAX::LatitudeRadiansToDMS, -radians48, 48, 7, 2.28,
       cpSouth},
      {"LongitudeRadiansToDMS", &ITavGPSReceiverAX::LongitudeRadiansToDMS, radians48, 48, 7, 2.28,
       cpEast},
      {"LongitudeRadiansToDMS", &ITavGPSReceiverAX::LongitudeRadiansToDMS, -3.14159265358979323846,
       180, 0, 0, cpWest},
  };
  for (const TRow& r : rows) {
    LONG degree = 99, minute = 99;
    double second = 99;
    TxCardinalPoint direction = static_cast<TxCardinalPoint>(77);
    EXPECT_HR(S_OK, (control_.Get()->*r.Call)(r.In, &degree, &minute, &second, &direction));
    EXPECT_EQ(degree, r.Degree) << r.What << "(" << r.In << ")";
    EXPECT_EQ(minute, r.Minute) << r.What << "(" << r.In << ")";
    // Seconds get a looser tolerance than the whole parts, since they are what is left after two
    // subtractions and two multiplications by 60, and the radian rows add a conversion before
    // that.
    EXPECT_NEAR(second, r.Second, 1e-5) << r.What << "(" << r.In << ")";
    EXPECT_EQ(direction, r.Direction) << r.What << "(" << r.In << ")";
  }
  // The fix of a fresh control: 0 0 0 North, 0 0 0 East.
  LONG degree = 99, minute = 99;
  double second = 99;
  TxCardinalPoint direction = cpWest;
  EXPECT_HR(S_OK, control_->GetLatitudeParams(&degree, &minute, &second, &direction));
  EXPECT_EQ(degree, 0);
  EXPECT_EQ(minute, 0);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(direction, cpNorth);
  // The locations are spoiled again, otherwise the zeros left by the latitude call would let a
  // longitude call that writes nothing pass.
  degree = minute = 99;
  second = 99;
  direction = cpWest;
  EXPECT_HR(S_OK, control_->GetLongitudeParams(&degree, &minute, &second, &direction));
  EXPECT_EQ(degree, 0);
  EXPECT_EQ(minute, 0);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(direction, cpEast);
}

TEST_F(AutomationClientTest, ErrorsBecomeStatusAndErrorInformation) {
  TComPtr<ISupportErrorInfo> support;
  ASSERT_HR(S_OK, control_->QueryInterface(IID_ISupportErrorInfo, support.ReceiveVoid()));
  EXPECT_HR(S_OK, support->InterfaceSupportsErrorInfo(IID_ITavGPSReceiverAX));
  // S_FALSE tells a client that error objects are promised for the control's own interface and not
  // for plain IDispatch calls, whose failures travel in EXCEPINFO instead.
  EXPECT_HR(S_FALSE, support->InterfaceSupportsErrorInfo(IID_IDispatch));

  // 1.5 stop bits with 8 data bits is refused, and nothing changes.
  HRESULT hr = control_->put_StopBits(sb1_5Bits);
  EXPECT_HR(E_UNEXPECTED, hr);
  ExpectErrorInfo(L"Invalid data-width and stop-bits combination.");
  TxStopBits stop = sb2Bits;
  EXPECT_HR(S_OK, control_->get_StopBits(&stop));
  EXPECT_EQ(stop, sb1Bit);
  // Five data bits are accepted with the single stop bit still in place, which also shows that the
  // refused put left no trace. Two stop bits are then refused with five data bits, the other half
  // of the rule.
  EXPECT_HR(S_OK, control_->put_DataWidth(dw5Bits));
  EXPECT_HR(E_UNEXPECTED, control_->put_StopBits(sb2Bits));
  ExpectErrorInfo(L"Invalid data-width and stop-bits combination.");

  // A port that does not exist.
  EXPECT_HR(S_OK, control_->put_Port(static_cast<TxCommPort>(200)));
  // Choosing port 200 succeeds because the setter does not look for the device on a closed
  // control. The failure appears here, and the control must afterwards still report that it is
  // connected to nothing.
  hr = control_->Open();
  EXPECT_HR(E_UNEXPECTED, hr);
  ExpectErrorInfo(L"Cannot connect to COM200.");
  TxCommPort connected = spCOM1;
  EXPECT_HR(S_OK, control_->IsConnected(&connected));
  EXPECT_EQ(connected, spNone);

  // On a closed port a byte is refused; text is not sent and reports 0 bytes. With no port
  // chosen the message says so rather than name nothing.
  LONG sent = 42;
  EXPECT_HR(S_OK, control_->put_Port(spNone));
  EXPECT_HR(E_UNEXPECTED, control_->SendByte(0x24, &sent));
  ExpectErrorInfo(L"No port is open: Port is spNone (0).");
  EXPECT_HR(S_OK, control_->put_Port(static_cast<TxCommPort>(200)));
  EXPECT_HR(E_UNEXPECTED, control_->SendByte(0x24, &sent));
  ExpectErrorInfo(L"COM200 is not open.");
  EXPECT_EQ(sent, 42) << "a failed entry leaves its result location alone";
  // The temporary string lives until the end of the whole statement, so the pointer passed in
  // stays valid throughout the call.
  EXPECT_HR(S_OK, control_->SendString(TBstr::FromWide(L"x").Get(), &sent));
  EXPECT_EQ(sent, 0);
  EXPECT_HR(S_OK, control_->UploadWaypoint(TBstr::FromWide(L"HOME").Get(), 48.1, 11.5));
  EXPECT_HR(S_OK, control_->UploadRoute(TBstr::FromWide(L"HOME,WORK").Get()));
  EXPECT_HR(S_OK, control_->Close()) << "closing a closed control is fine";
}

TEST_F(AutomationClientTest, MissingResultLocationFails) {
  struct TRow {
    const char* What;
    HRESULT hr;
  };
  // The calls run while the table is being filled, in row order and before any check. The error
  // object examined after the loop can therefore only stem from the last failing call, so just its
  // presence is tested, not its text.
  const TRow rows[] = {
      {"Version", control_->get_Version(nullptr)},
      {"GetLatitudeAsStr", control_->GetLatitudeAsStr(nullptr)},
      {"GetRawData", control_->GetRawData(nullptr)},
      {"Port", control_->get_Port(nullptr)},
      {"Enabled", control_->get_Enabled(nullptr)},
      {"DistanceTo_KM", control_->DistanceTo_KM(0, 0, 0, cpNorth, 0, 0, 0, cpEast, nullptr)},
      {"GetLatitudeParams", control_->GetLatitudeParams(nullptr, nullptr, nullptr, nullptr)},
  };
  for (const TRow& r : rows) {
    EXPECT_HR(E_UNEXPECTED, r.hr) << r.What << " " << Hex(r.hr);
  }
  EXPECT_TRUE(TakeErrorInfo().Present);
  // The operation runs before the location is judged: on a closed port the byte's own error shows.
  ASSERT_HR(S_OK, control_->put_Port(static_cast<TxCommPort>(200)));
  const HRESULT hr = control_->SendByte(0x24, nullptr);
  EXPECT_HR(E_UNEXPECTED, hr);
  ExpectErrorInfo(L"COM200 is not open.");
}

// ---- Late bound ----

class LateBoundTest : public AutomationClientTest {
 protected:
  // The cast is needed because GetIDsOfNames takes non-const names. A failed lookup is reported
  // but does not stop the test; the caller then goes on with whatever id holds.
  DISPID IdOf(const wchar_t* name) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = 12345;
    const HRESULT hr = control_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    EXPECT_HR(S_OK, hr);
    return id;
  }
  // Invokes with the arguments given first to last; the result is the call's own.
  HRESULT Call(DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result,
               EXCEPINFO* exception = nullptr) {
    // Automation expects the arguments last to first: 48, 7, 2.28, 257 go out as 257, 2.28, 7, 48.
    // The VARIANTs are copied bit by bit and not cleared here, so anything they point to remains
    // the caller's.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    // A property put must pass its new value as a named argument with this id. Methods and gets
    // pass no names at all, so both the pointer and the count depend on the flags.
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(),
                      (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) ? &put : nullptr,
                      static_cast<UINT>(reversed.size()),
                      (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) ? 1u : 0u};
    // VariantInit forgets the old content without freeing it. A caller that reuses a result
    // holding a string has to clear it before the next call.
    if (result) VariantInit(result);
    UINT argError = 0;
    return control_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, exception,
                            &argError);
  }
  static VARIANT I4(LONG v) { return I4Variant(v); }
  static VARIANT R8(double v) { return R8Variant(v); }
};

TEST_F(LateBoundTest, TypeInformationAndNames) {
  UINT count = 0;
  EXPECT_HR(S_OK, control_->GetTypeInfoCount(&count));
  EXPECT_EQ(count, 1u);
  TComPtr<ITypeInfo> info;
  EXPECT_HR(S_OK, control_->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.Receive()));
  ASSERT_TRUE(info);
  TBstr name;
  info->GetDocumentation(MEMBERID_NIL, name.Receive(), nullptr, nullptr, nullptr);
  // The object's IDispatch is the second interface's, which carries every entry of the first.
  EXPECT_STREQ(name.Get(), L"ITavGPSReceiverAX2");
  TComPtr<ITypeInfo> none;
  EXPECT_HR(DISP_E_BADINDEX, control_->GetTypeInfo(1, LOCALE_USER_DEFAULT, none.Receive()));

  // Names are matched without regard to case. The negative numbers are the standard ids that OLE
  // reserves for Enabled and AboutBox; the control's own members have positive ones.
  const std::pair<const wchar_t*, DISPID> names[] = {
      {L"getspeed_kmh", 220}, {L"GETSPEED_KMH", 220}, {L"GetSpeed_KMH", 220},   {L"Version", 201},
      {L"enabled", -514},     {L"aboutbox", -552},    {L"SetSubComponent", 285}};
  for (const auto& [n, want] : names) EXPECT_EQ(IdOf(n), want) << std::string(n, n + wcslen(n));
  LPOLESTR unknown[] = {const_cast<LPOLESTR>(L"NoSuchMember")};
  DISPID id = 0;
  EXPECT_HR(DISP_E_UNKNOWNNAME,
            control_->GetIDsOfNames(IID_NULL, unknown, 1, LOCALE_USER_DEFAULT, &id));
  // The name is unknown here too, yet the status is about the interface, so the reserved IID
  // argument is judged before the name. It has to be IID_NULL.
  EXPECT_HR(DISP_E_UNKNOWNINTERFACE,
            control_->GetIDsOfNames(IID_IDispatch, unknown, 1, LOCALE_USER_DEFAULT, &id));
}

TEST_F(LateBoundTest, CallsByDispidAndKind) {
  VARIANT r;
  EXPECT_HR(S_OK, Call(201, DISPATCH_PROPERTYGET, {}, &r));
  EXPECT_EQ(V_VT(&r), VT_R8);
  EXPECT_EQ(V_R8(&r), 3.12);
  // VBScript reads properties with both flags.
  EXPECT_HR(S_OK, Call(275, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, &r));
  EXPECT_EQ(V_I4(&r), 1000);

  // 261 is 256 + 5, so a late-bound put is cut to its low 8 bits just like an early-bound one.
  EXPECT_HR(S_OK, Call(267, DISPATCH_PROPERTYPUT, {I4(261)}, nullptr));
  EXPECT_HR(S_OK, Call(267, DISPATCH_PROPERTYGET, {}, &r));
  EXPECT_EQ(V_VT(&r), VT_I4);
  EXPECT_EQ(V_I4(&r), 5);
  // A put by reference is taken as a put.
  EXPECT_HR(S_OK, Call(267, DISPATCH_PROPERTYPUTREF, {I4(8)}, nullptr));
  EXPECT_HR(S_OK, Call(267, DISPATCH_PROPERTYGET, {}, &r));
  EXPECT_EQ(V_I4(&r), 8);

  // The arguments are those of 48.1173 degrees, and 257 becomes 1, cpSouth, which makes the result
  // negative.
  EXPECT_HR(S_OK, Call(248, DISPATCH_METHOD, {I4(48), I4(7), R8(2.28), I4(257)}, &r));
  EXPECT_EQ(V_VT(&r), VT_R8);
  EXPECT_NEAR(V_R8(&r), -48.1173, 1e-12);
  EXPECT_HR(S_OK, Call(IdOf(L"bearingto"), DISPATCH_METHOD,
                       {I4(0), I4(0), R8(0), I4(0), I4(1), I4(0), R8(0), I4(259)}, &r));
  EXPECT_NEAR(V_R8(&r), 270, 1e-9);

  // The lambda builds a VARIANT typed as a string that holds no string. There is nothing to free
  // afterwards.
  EXPECT_HR(S_OK, Call(238, DISPATCH_METHOD, {[] {
                         VARIANT v;
                         VariantInit(&v);
                         V_VT(&v) = VT_BSTR;
                         V_BSTR(&v) = nullptr;
                         return v;
                       }()},
                       &r));
  EXPECT_EQ(V_I4(&r), 0) << "a null BSTR is the empty text";
  EXPECT_HR(S_OK, Call(239, DISPATCH_METHOD, {I4(259)}, &r));
  ASSERT_EQ(V_VT(&r), VT_BSTR);
  EXPECT_STREQ(V_BSTR(&r), L"COM3");
  // The returned string belongs to the caller and must be released before r is used again, because
  // Call only reinitialises it.
  VariantClear(&r);

  EXPECT_HR(DISP_E_MEMBERNOTFOUND, Call(999, DISPATCH_METHOD, {}, &r));
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXPECT_HR(DISP_E_UNKNOWNINTERFACE,
            control_->Invoke(201, IID_IDispatch, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                             &r, nullptr, nullptr));
}

// A late-bound client hands the in-out arguments over by reference and sees them filled.
TEST_F(LateBoundTest, InOutArgumentsByReference) {
  // The direction is a plain LONG here, not the enumeration, because late-bound clients pass
  // enumerations as VT_I4.
  LONG degree = 99, minute = 99, direction = 77;
  double second = 99;
  auto byRef = [](auto* p) {
    VARIANT x;
    VariantInit(&x);
    // The choice has to be made at compile time: each branch assigns p to a pointer field of one
    // type, and the other branch would not compile for it.
    if constexpr (std::is_same_v<decltype(p), double*>) {
      V_VT(&x) = VT_BYREF | VT_R8;
      V_R8REF(&x) = p;
    } else {
      V_VT(&x) = VT_BYREF | VT_I4;
      V_I4REF(&x) = p;
    }
    return x;
  };
  VARIANT r;
  HRESULT hr =
      Call(IdOf(L"LatitudeDecimalDegreesToDMS"), DISPATCH_METHOD,
           {R8(-48.1173), byRef(&degree), byRef(&minute), byRef(&second), byRef(&direction)}, &r);
  EXPECT_HR(S_OK, hr);
  EXPECT_EQ(degree, 48);
  EXPECT_EQ(minute, 7);
  EXPECT_NEAR(second, 2.28, 1e-6);
  EXPECT_EQ(direction, 1) << "cpSouth";
  // The same four variables go in again, still holding 48, 7, 2.28 and 1, so the zeros and cpEast
  // below prove that each was overwritten.
  hr = Call(IdOf(L"GetLongitudeParams"), DISPATCH_METHOD,
            {byRef(&degree), byRef(&minute), byRef(&second), byRef(&direction)}, &r);
  EXPECT_HR(S_OK, hr);
  EXPECT_EQ(degree, 0);
  EXPECT_EQ(minute, 0);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(direction, 2) << "cpEast: the fix of a fresh control";
}

TEST_F(LateBoundTest, FailureReachesExcepinfo) {
  EXCEPINFO e{};
  // Invoke itself answers DISP_E_EXCEPTION; the control's own status moves into scode, with the
  // same source and text that an early-bound client finds in the error object.
  const HRESULT hr = Call(269, DISPATCH_PROPERTYPUT, {I4(1)}, nullptr, &e);
  EXPECT_HR(DISP_E_EXCEPTION, hr);
  EXPECT_HR(E_UNEXPECTED, e.scode);
  EXPECT_STREQ(e.bstrSource, kProgId);
  EXPECT_STREQ(e.bstrDescription, L"Invalid data-width and stop-bits combination.");
  // The strings in EXCEPINFO belong to the caller. SysFreeString accepts null, so the help file
  // needs no test of its own.
  SysFreeString(e.bstrSource);
  SysFreeString(e.bstrDescription);
  SysFreeString(e.bstrHelpFile);
  VARIANT r;
  EXPECT_HR(S_OK, Call(269, DISPATCH_PROPERTYGET, {}, &r));
  EXPECT_EQ(V_I4(&r), 0);
}

// An inconsistent DISPPARAMS is refused before OLEAUT32 reads it; without one, a member that
// needs no argument runs and one that needs some says so.
TEST_F(LateBoundTest, ArgumentRecordsAreCheckedBeforeUse) {
  // These are already in the reversed order Invoke expects, since this test builds its records by
  // hand and bypasses Call. They read as 48, 7, 2.28, 257 from the back.
  VARIANT args[4] = {I4(257), R8(2.28), I4(7), I4(48)};
  DISPID put = DISPID_PROPERTYPUT;
  DISPID named[2] = {DISPID_PROPERTYPUT, 0};
  struct TRow {
    const char* What;
    DISPID Id;
    WORD Flags;
    // When set, Invoke receives a null pointer in place of Params, which is a different case from
    // a record whose counts are zero.
    bool NoRecord;
    DISPPARAMS Params;
    HRESULT Want;
  };
  // A count without its array, names missing for a named argument, or more names than arguments
  // all give E_INVALIDARG. The last row sends a consistent record through the same path, so a
  // check that refused everything would fail.
  const TRow rows[] = {
      {"no record, a get without arguments", 201, DISPATCH_PROPERTYGET, true, {}, S_OK},
      {"no record, a method of four", 248, DISPATCH_METHOD, true, {}, DISP_E_BADPARAMCOUNT},
      // A put's value is the named argument DISPID_PROPERTYPUT, which is missing.
      {"no record, a put", 267, DISPATCH_PROPERTYPUT, true, {}, DISP_E_PARAMNOTFOUND},
      {"four arguments, no array", 248, DISPATCH_METHOD, false, {nullptr, nullptr, 4, 0},
       E_INVALIDARG},
      {"one put argument, no array", 267, DISPATCH_PROPERTYPUT, false, {nullptr, &put, 1, 1},
       E_INVALIDARG},
      {"a named argument, no names", 267, DISPATCH_PROPERTYPUT, false, {args, nullptr, 1, 1},
       E_INVALIDARG},
      {"more named arguments than arguments", 267, DISPATCH_PROPERTYPUT, false,
       {args, named, 1, 2}, E_INVALIDARG},
      {"named arguments without any", 201, DISPATCH_PROPERTYGET, false, {nullptr, named, 0, 1},
       E_INVALIDARG},
      {"the record in order", 248, DISPATCH_METHOD, false, {args, nullptr, 4, 0}, S_OK},
  };
  for (const TRow& row : rows) {
    VARIANT r;
    VariantInit(&r);
    DISPPARAMS params = row.Params;
    UINT argError = 0;
    EXCEPINFO e{};
    const HRESULT hr = control_->Invoke(row.Id, IID_NULL, LOCALE_USER_DEFAULT, row.Flags,
                                        row.NoRecord ? nullptr : &params, &r, &e, &argError);
    EXPECT_HR(row.Want, hr) << row.What;
    VariantClear(&r);
  }
  VARIANT r;
  EXPECT_HR(S_OK, Call(201, DISPATCH_PROPERTYGET, {}, &r));
  EXPECT_EQ(V_R8(&r), 3.12) << "the control still answers";
}

// The type information is looked up once per module load; the first lookups may come from
// several apartments at the same moment, and every one of them must get a usable description.
TEST(LateBoundFirstUseTest, ControlsInManyApartmentsStartTogether) {
  // The module is loaded once here and shared, and it outlives the threads because they are joined
  // before the test ends.
  TAxModule module;
  constexpr int kThreads = 8;
  struct TSeen {
    // The failing initial values make a thread that leaves early, without a control, fail every
    // status check.
    HRESULT Names = E_FAIL, Get = E_FAIL, TypeInfo = E_FAIL, ClassInfo = E_FAIL;
    DISPID Id = DISPID_UNKNOWN;
    LONG Delay = 0;
    ITypeInfo* Interface = nullptr;  // compared by identity only
  };
  // Each thread writes only its own element and the main thread reads after the joins, so the
  // results need no lock.
  TSeen seen[kThreads];
  std::atomic<int> waiting{kThreads};
  std::vector<std::thread> threads;
  for (TSeen& s : seen) {
    threads.emplace_back([&module, &waiting, &s] {
      TComApartment apartment;
      TComPtr<ITavGPSReceiverAX> control = module.CreateControl();
      // The count drops before the control is checked. If a thread whose creation failed returned
      // first, the others would wait forever for it. Past the loop, all eight start their first
      // lookup at nearly the same moment.
      --waiting;
      while (waiting.load() > 0) std::this_thread::yield();
      if (!control) return;
      LPOLESTR name = const_cast<LPOLESTR>(L"Delay");
      s.Names = control->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &s.Id);
      DISPPARAMS none{nullptr, nullptr, 0, 0};
      VARIANT result;
      VariantInit(&result);
      s.Get = control->Invoke(s.Id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                              &result, nullptr, nullptr);
      // The type is checked before the value is read; with any other type Delay stays 0 and the
      // comparison with 1000 fails.
      if (V_VT(&result) == VT_I4) s.Delay = V_I4(&result);
      VariantClear(&result);
      TComPtr<ITypeInfo> info;
      s.TypeInfo = control->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.Receive());
      // The raw pointer outlives the reference held by info, so it must not be dereferenced once
      // the thread ends.
      s.Interface = info.Get();
      TComPtr<IProvideClassInfo> classInfo;
      TComPtr<ITypeInfo> coclass;
      if (SUCCEEDED(control->QueryInterface(IID_IProvideClassInfo, classInfo.ReceiveVoid())))
        s.ClassInfo = classInfo->GetClassInfo(coclass.Receive());
    });
  }
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < kThreads; ++i) {
    const TSeen& s = seen[i];
    EXPECT_HR(S_OK, s.Names) << "thread " << i;
    EXPECT_EQ(s.Id, 275) << "thread " << i;
    EXPECT_HR(S_OK, s.Get) << "thread " << i;
    EXPECT_EQ(s.Delay, 1000) << "thread " << i;
    EXPECT_HR(S_OK, s.TypeInfo) << "thread " << i;
    EXPECT_HR(S_OK, s.ClassInfo) << "thread " << i;
    // Every thread must have been given the very same ITypeInfo object. Thread 0 is the reference,
    // so its own comparison is trivially true.
    EXPECT_EQ(s.Interface, seen[0].Interface) << "thread " << i << ": one description";
  }
}

}  // namespace
