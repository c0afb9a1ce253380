// What the sample host writes: the labelled fix, values with their units, the port's status over
// time, the event lines, the command line and the sky's signal bands.
#include <gtest/gtest.h>

#include <vector>

#include "host/ConnectionStatus.h"
#include "host/EventPrinter.h"
#include "host/FixLabels.h"
#include "host/HostOptions.h"
#include "host/SkyLayout.h"
#include "host/SkyView.h"
#include "host/UnitText.h"

namespace tavgps::test {
namespace {

// The sign chooses the letter and the rest is shown as whole degrees and minutes to three places:
// 48.1173 keeps 48, and 0.1173 times 60 is 7.038.
TEST(HostUnitText, CoordinatesCarryHemisphereLettersAndRoundIntoTheDegree) {
  EXPECT_EQ(L"48\u00B007.038'N", LatitudeText(48.1173));
  EXPECT_EQ(L"33\u00B052.000'S", LatitudeText(-33.866666667));
  EXPECT_EQ(L"11\u00B031.000'E", LongitudeText(11.516666667));
  EXPECT_EQ(L"122\u00B025.000'W", LongitudeText(-122.416666667));
  // 59.99995' rounds to 60.000': the degree goes up instead.
  EXPECT_EQ(L"11\u00B000.000'E", LongitudeText(10.99999999));
  // Zero has no side of its own and takes N.
  EXPECT_EQ(L"0\u00B000.000'N", LatitudeText(0.0));
}

// Quality is looked at before mode. Quality 0 is no fix even when the mode still says 3, and
// quality 2 reads DGPS where the mode alone would give 3D.
TEST(HostUnitText, FixKindFromQualityAndMode) {
  EXPECT_EQ(L"no fix", FixKindText(0, 3));
  EXPECT_EQ(L"2D", FixKindText(1, 2));
  EXPECT_EQ(L"3D", FixKindText(1, 3));
  EXPECT_EQ(L"2D", FixKindText(1, 1));  // a fix without a GSA mode claims no height
  EXPECT_EQ(L"DGPS", FixKindText(2, 3));
}

TEST(HostUnitText, DatesBeforeAnySentenceAreNone) {
  EXPECT_EQ(L"(none)", DateTimeText(0));
  EXPECT_EQ(L"(none)", DateTimeText(2.0));  // 1900-01-01, the control's start
  // A date is a count of days with the time as the fraction of a day. 10:30:04 is 37804 of 86400
  // seconds, which a double can't hold exactly, so text that cut off the rest instead of rounding
  // could show one second less.
  EXPECT_EQ(L"2024-06-15 10:30:04", DateTimeText(45458.0 + (10 * 3600 + 30 * 60 + 4) / 86400.0));
}

TEST(HostUnitText, Utf8OfTheDegreeSign) { EXPECT_EQ("5\xC2\xB0", Utf8(L"5\u00B0")); }

// Looks a label up by name, so the tests don't depend on the order of the labels. A missing name
// comes back as text that names it, which makes the comparison fail with a readable message.
std::wstring Value(const std::vector<TLabel>& labels, const std::wstring& name) {
  for (const TLabel& l : labels) {
    if (l.Name == name) return l.Value;
  }
  return L"(no label " + name + L")";
}

TEST(HostFixLabels, EveryValueCarriesItsUnit) {
  TReadings r;
  r.Latitude = -33.866666667;
  r.Longitude = -70.65;
  r.Altitude = 570.26;
  r.SpeedKmh = 18.52;
  r.SpeedKnots = 10;
  r.Heading = 271.06;
  r.Quality = 1;
  r.Mode = 3;
  r.Pdop = 2.03;
  r.Hdop = 1.15;
  r.Vdop = 1.67;
  r.SatellitesUsed = 2;
  r.Sky = {{2, 62, 118, 42, true, L"GP"}, {65, 48, 300, 0, false, L"GL"}};
  r.Navigation = {L"START", L"DEST", 1.537, 60.3, 0.012};
  r.FixCurrent = true;
  const std::vector<TLabel> labels = FixLabels(r);
  // The same reading in two forms: the minutes form replaces the sign by a letter (0.866666667
  // times 60 is 52.000), while the decimal form keeps the sign and six places.
  EXPECT_EQ(L"33\u00B052.000'S  (-33.866667\u00B0)", Value(labels, L"Latitude"));
  EXPECT_EQ(L"70\u00B039.000'W  (-70.650000\u00B0)", Value(labels, L"Longitude"));
  EXPECT_EQ(L"570.3 m", Value(labels, L"Altitude"));
  EXPECT_EQ(L"18.52 km/h  (10.00 kn)", Value(labels, L"Speed"));
  EXPECT_EQ(L"271.1\u00B0 true", Value(labels, L"Heading"));
  EXPECT_EQ(L"3D", Value(labels, L"Fix"));
  EXPECT_EQ(L"PDOP 2.03  HDOP 1.15  VDOP 1.67", Value(labels, L"DOP"));
  EXPECT_EQ(L"2 used, 2 in view, 1 tracked", Value(labels, L"Satellites"));
  EXPECT_EQ(L"START \u2192 DEST", Value(labels, L"Waypoint"));
  // The kilometres are derived from the nautical miles: 1.537 times 1.852 is 2.8465, shown as
  // 2.85.
  EXPECT_EQ(L"1.537 nm (2.85 km), bearing 60.3\u00B0 true, off track 0.012 nm",
            Value(labels, L"Range"));
  // An empty navigation changes these two labels even though the fix is still current, so they
  // follow the navigation data and not the fix.
  r.Navigation = TNavigation();
  EXPECT_EQ(L"(none active)", Value(FixLabels(r), L"Waypoint"));
  EXPECT_EQ(L"(no range received)", Value(FixLabels(r), L"Range"));
}

// The control keeps its last values (zeros before any fix) when the fix or the data stop: none
// of them is shown as a position then, and the fix line tells how old the last fix is.
TEST(HostFixLabels, NoCurrentFixShowsNoValuesAndTheAgeOfTheLastFix) {
  TReadings r;
  r.Latitude = 48.1173;
  r.Longitude = 11.516666667;
  r.Altitude = 519.5;
  // Quality and mode go on describing a 3D fix throughout. Only FixCurrent says that it is over,
  // so a label worked out from quality and mode alone would fail here.
  r.Quality = 1;
  r.Mode = 3;
  r.SatellitesUsed = 8;
  // Neither satellite is flagged true, yet one counts as tracked: the count follows the fourth
  // number, 42 against 0, and not the flag.
  r.Sky = {{2, 62, 118, 42, false, L"GP"}, {5, 41, 302, 0, false, L"GP"}};
  r.Utc = 45458.4375;
  // An age of -1 means that there is no last fix to speak of, so the text leaves the age out. An
  // age of 0 is a real one and must be shown.
  const struct {
    bool current;
    long age;
    const wchar_t* fix;
  } cases[] = {
      {false, -1, L"no fix"},
      {false, 0, L"no fix, last fix 0 s ago"},
      {false, 75, L"no fix, last fix 75 s ago"},
  };
  for (const auto& c : cases) {
    r.FixCurrent = c.current;
    r.LastFixAgeS = c.age;
    const std::vector<TLabel> labels = FixLabels(r);
    for (const wchar_t* name :
         {L"Latitude", L"Longitude", L"Altitude", L"Speed", L"Heading", L"DOP"}) {
      EXPECT_EQ(L"no fix", Value(labels, name)) << name << ", age " << c.age;
    }
    EXPECT_EQ(c.fix, Value(labels, L"Fix"));
    // SatellitesUsed is still 8, but without a current fix it reads as none. The view and tracked
    // counts come from Sky and stay.
    EXPECT_EQ(L"none used, 2 in view, 1 tracked", Value(labels, L"Satellites"));
    // 0.4375 of a day is 10.5 hours, hence 10:30:00.
    EXPECT_EQ(L"2024-06-15 10:30:00", Value(labels, L"UTC")) << "the receiver's clock is data";
  }
  // Only the flag changes, and the kept values show again. The age left over from the last case,
  // 75, no longer matters.
  r.FixCurrent = true;
  EXPECT_EQ(L"519.5 m", Value(FixLabels(r), L"Altitude"));
  EXPECT_EQ(L"8 used, 2 in view, 1 tracked", Value(FixLabels(r), L"Satellites"));
}

TEST(HostConnectionStatus, SaysWhatHappenedToThePort) {
  TConnectionStatus s;
  s.NoPort(L"LPT1");
  // Looks for the part that matters, so the words around it may change without breaking the test.
  EXPECT_NE(std::wstring::npos, s.Text(0).find(L"\"LPT1\" is not a serial port name"));
  s.Refused(L"COM30", L"The system cannot find the file specified.");
  EXPECT_EQ(L"COM30 refused: The system cannot find the file specified.", s.Text(0));
  s.Refused(L"COM30", L"");
  EXPECT_EQ(L"COM30 refused: (no reason given)", s.Text(0));
  EXPECT_FALSE(s.Receiving(0));
}

TEST(HostConnectionStatus, CountsTheSilenceSinceConnectingAndSinceTheLastData) {
  TConnectionStatus s;
  s.Connected(L"COM7", 10000);
  // Times are in milliseconds and whole seconds are cut, not rounded: 400 ms after connecting is 0
  // s, and 3999 ms is still 3 s.
  EXPECT_EQ(L"Connected to COM7, no data yet for 0 s", s.Text(10400));
  EXPECT_EQ(L"Connected to COM7, no data yet for 3 s", s.Text(13999));
  EXPECT_FALSE(s.Receiving(13999));
  s.Received(14000);
  // The limit itself still counts as receiving. Silence shows only once more than StaleMs has
  // passed, and then it is counted from the last data, not from connecting: 19000 less 14000 gives
  // 5 s.
  EXPECT_EQ(L"Receiving from COM7", s.Text(14000 + TConnectionStatus::StaleMs));
  EXPECT_TRUE(s.Receiving(14000 + TConnectionStatus::StaleMs));
  EXPECT_EQ(L"Connected to COM7, no data for 5 s", s.Text(19000));
  EXPECT_FALSE(s.Receiving(19000));
  // The port's name must outlive the connection, since the text still needs it.
  s.Disconnected();
  EXPECT_EQ(L"COM7 closed", s.Text(19000));
  s.Received(20000);  // nothing after the port closed
  EXPECT_FALSE(s.Receiving(20000));
}

// VariantInit comes first because a local VARIANT starts with arbitrary bytes. A number owns no
// memory, so no VariantClear is needed afterwards.
VARIANT Real(double v) {
  VARIANT r;
  VariantInit(&r);
  r.vt = VT_R8;
  r.dblVal = v;
  return r;
}

VARIANT Integer(LONG v) {
  VARIANT r;
  VariantInit(&r);
  r.vt = VT_I4;
  r.lVal = v;
  return r;
}

// Arguments given in declared order; DISPPARAMS holds them last first.
std::wstring Line(DISPID id, std::vector<VARIANT> args) {
  // The reversed copy must live until EventLine returns, since DISPPARAMS only points into it. The
  // null pointer and the last 0 say that no argument is named.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPPARAMS p = {reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  return EventLine(id, &p);
}

// The position events carry signed degrees. The latitude and longitude events carry degrees,
// minutes, seconds and a number for the hemisphere, where 0 gives N and 3 gives W.
TEST(HostEventLine, PositionsWithHemispheresAndValuesWithUnits) {
  EXPECT_EQ(L"OnPosition2DChange 48\u00B007.038'N 11\u00B031.000'E",
            Line(207, {Real(48.1173), Real(11.516666667)}));
  EXPECT_EQ(L"OnPosition3DChange 33\u00B052.000'S 151\u00B012.000'E 58.0 m",
            Line(208, {Real(-33.866666667), Real(151.2), Real(58)}));
  EXPECT_EQ(L"OnLatitudeChange 48\u00B007'02.280\"N",
            Line(202, {Integer(48), Integer(7), Real(2.28), Integer(0)}));
  EXPECT_EQ(L"OnLongitudeChange 58\u00B022'55.000\"W",
            Line(203, {Integer(58), Integer(22), Real(55), Integer(3)}));
  EXPECT_EQ(L"OnAltitudeChange 545.4 m", Line(204, {Real(545.4)}));
  // The event brings km/h only; the knots are worked out, 6.793 / 1.852 = 3.67.
  EXPECT_EQ(L"OnSpeedChange 6.79 km/h (3.67 kn)", Line(205, {Real(6.793)}));
  EXPECT_EQ(L"OnHeadingChange 68.9\u00B0", Line(206, {Real(68.88)}));
  EXPECT_EQ(L"OnConnect COM7", Line(209, {Integer(7)}));
  EXPECT_EQ(L"OnReceive", Line(201, {}));
  EXPECT_EQ(L"", Line(213, {}));
}

// The port comes as VT_I2 here and as VT_I4 above. Both share the VARIANT's union, so the type
// must be looked at first: reading lVal here would also take in bytes that iVal never set.
TEST(HostEventLine, EnumerationsInAnotherWidthAreRead) {
  VARIANT port;
  VariantInit(&port);
  port.vt = VT_I2;
  port.iVal = 3;
  EXPECT_EQ(L"OnDisconnect COM3", Line(210, {port}));
}

TEST(HostOptions, ReadsEveryOptionAndRefusesWhatItCannotUse) {
  THostOptions o;
  ASSERT_TRUE(ParseHostOptions({L"--port", L"COM7", L"--talkers", L"*", L"--seconds", L"2.5",
                                L"--waypoint", L"HOME,48.1173,-11.5", L"--screenshot", L"a.bmp",
                                L"--dump-labels", L"a.txt", L"--about", L"b.bmp"},
                               o));
  EXPECT_EQ(L"COM7", o.Port);
  EXPECT_EQ(L"*", o.Talkers);
  EXPECT_DOUBLE_EQ(2.5, o.Seconds);
  EXPECT_EQ(L"HOME", o.WaypointName);
  EXPECT_DOUBLE_EQ(-11.5, o.WaypointLongitude);
  EXPECT_EQ(L"a.bmp", o.ScreenshotPath);
  EXPECT_EQ(L"b.bmp", o.AboutPath);
  // These calls share one object because only the refusal counts: a zero time, text after a
  // number, a latitude beyond 90, an option without its value and an unknown option.
  THostOptions p;
  EXPECT_FALSE(ParseHostOptions({L"--seconds", L"0"}, p));
  EXPECT_FALSE(ParseHostOptions({L"--seconds", L"5s"}, p));
  EXPECT_FALSE(ParseHostOptions({L"--waypoint", L"HOME,91,0"}, p));
  EXPECT_FALSE(ParseHostOptions({L"--port"}, p));
  EXPECT_FALSE(ParseHostOptions({L"--colour", L"red"}, p));
  // A new object, so that nothing from the refused calls above can stand in for the missing
  // --seconds.
  THostOptions q;
  EXPECT_FALSE(ParseHostOptions({L"--screenshot", L"a.bmp"}, q)) << "a screenshot needs an end";
  EXPECT_FALSE(ParseHostOptions({L"--about", L"b.bmp"}, q)) << "so does the About box";
}

// Each limit is tried from both sides: 19 is weak and 20 fair, 35 fair and 36 strong. 0 has a
// colour of its own.
TEST(HostSky, SignalBandsMeetAtTheirLimits) {
  EXPECT_EQ(UntrackedColour, SignalColour(0));
  EXPECT_EQ(WeakColour, SignalColour(19));
  EXPECT_EQ(FairColour, SignalColour(20));
  EXPECT_EQ(FairColour, SignalColour(35));
  EXPECT_EQ(StrongColour, SignalColour(36));
}

// A crowded sky: marks a few pixels apart, as satellites of four systems low in one quarter
// are. No name may cover another name or any mark, and every name stays in the sky's area.
TEST(HostSky, SatelliteNamesNeverOverlapEachOtherOrAMark) {
  const RECT area = {0, 0, 300, 300};
  const int radius = 6;
  const SIZE name = {30, 13};
  std::vector<POINT> marks;
  // Four columns and three rows, 14 pixels apart. A mark is 13 pixels wide, which leaves one pixel
  // between neighbours, so no name of 30 by 13 fits inside the grid.
  for (int i = 0; i < 12; ++i) marks.push_back(POINT{150 + (i % 4) * 14, 150 + (i / 4) * 14});
  // To the right of this mark a name would run from 298 to 328, past the area's edge at 300.
  marks.push_back(POINT{290, 290});  // in a corner: its name must turn inwards
  const std::vector<RECT> names =
      PlaceSkyLabels(marks, radius, std::vector<SIZE>(marks.size(), name), area);
  // Name i belongs to mark i. The loop below indexes by that, so a wrong count has to stop the
  // test.
  ASSERT_EQ(marks.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    const RECT& r = names[i];
    EXPECT_EQ(name.cx, r.right - r.left);
    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= 300 && r.bottom <= 300) << i;
    for (size_t j = 0; j < names.size(); ++j) {
      if (j != i) EXPECT_FALSE(Overlap(r, names[j])) << "names " << i << " and " << j;
    }
    for (const POINT& m : marks) {
      // A RECT's right and bottom lie just outside it, hence the + 1: a mark at 100 with radius 6
      // covers pixels 94 to 106, which is 94 to 107 as a RECT.
      const RECT mark = {m.x - radius, m.y - radius, m.x + radius + 1, m.y + radius + 1};
      EXPECT_FALSE(Overlap(r, mark)) << "name " << i << " covers the mark at " << m.x << ","
                                     << m.y;
    }
  }
  // A lone mark's name goes to its right, where a reader looks first.
  const std::vector<RECT> lone = PlaceSkyLabels({POINT{100, 100}}, radius, {name}, area);
  // The mark ends at pixel 106 and the name starts at 108, so one pixel stays clear between them.
  EXPECT_EQ(100 + radius + 2, lone[0].left);
}

}  // namespace
}  // namespace tavgps::test
