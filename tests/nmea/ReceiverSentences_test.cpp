// GNS, GST, HDT, THS, TXT and GBS on their own: a table of sentences, each group decoded on
// fresh records, and the records they leave, bad input included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nmea/SentenceTable.h"
#include "support/NoDecoderEvents.h"
#include "support/SentenceLines.h"
#include "support/TextFormat.h"

namespace tavgps::test {
namespace {

// Each table row feeds sentence bodies to DecodeSentence in order on one new set of records, then
// renders a single record as text and compares it with the expected string. Describe does the
// rendering and TRecord picks the record, so a row checks one part of the records and ignores the
// rest. Bodies are written without a checksum, and WithChecksum completes them just before
// decoding. Two tests outside the table keep their records over many sentences: one runs GNS and
// GGA side by side, the other overfills a text message.
enum class TRecord { Position, Accuracy, Heading, Text, Faults };

// Doubles print with %g, so an expected string holds at most six significant digits: minutes of
// 32.69262 leave 0.69262 * 60 = 41.5572 seconds. Changing a format here means changing the
// matching rows of the table, and GnsAsGga also cuts this text by position.
std::string Describe(const TFixRecords& f, TRecord record) {
  switch (record) {
    case TRecord::Position: {
      const TGPSPosition& p = f.Position;
      // The fix and modes must stay in front of " lat ", where GnsAsGga cuts. Letters is read by
      // Size, not up to a terminator. Fresh records already print longitude direction 2, which is
      // also what E stores, so a 2 does not show that a sentence set it; S is visible, as it turns
      // the latitude direction from 0 to 1.
      return Format("fix %d modes '%s' lat %d %d %g %d lon %d %d %g %d alt %g used %d hdop %g "
                    "geoid %g time %02d%02d%02d",
                    p.Fix, std::string(f.PositionModes.Letters.data(), f.PositionModes.Size).c_str(),
                    p.LatitudeDegree, p.LatitudeMinute, p.LatitudeSecond, p.LatitudeDirection,
                    p.LongitudeDegree, p.LongitudeMinute, p.LongitudeSecond,
                    p.LongitudeDirection, p.Altitude, p.SatelliteCount, p.HDOP, p.GeoHeight,
                    p.Hour, p.Minute, p.Second);
    }
    case TRecord::Accuracy: {
      const TAccuracyInfo& a = f.Accuracy;
      // Fresh records give -1 for each of these figures, so a field that was never received can be
      // told from a real 0.
      return Format("rms %g ellipse %g %g %g sigma %g %g %g", a.PseudorangeRms,
                    a.ErrorEllipseMajor, a.ErrorEllipseMinor, a.ErrorEllipseOrientation,
                    a.LatitudeError, a.LongitudeError, a.AltitudeError);
    }
    case TRecord::Heading: {
      const TTrueHeadingInfo& h = f.TrueHeading;
      // A zero Mode means no mode and prints as ''. The temporary string lives until the whole
      // Format call is done, so its c_str() stays valid there.
      return Format("heading %g source %d mode '%s'", h.Heading, static_cast<int>(h.Source),
                    h.Mode ? std::string(1, h.Mode).c_str() : "");
    }
    case TRecord::Text:
      // The quotes make leading blanks and an empty text visible. Count separates an empty message
      // that arrived ('' count 1) from none at all ('' count 0).
      return Format("'%s' count %u", f.ReceiverText.Text.c_str(), f.ReceiverText.Count);
    case TRecord::Faults: {
      const TFaultDetection& g = f.Faults;
      // Satellite uses 0 for none while the other figures use -1, because a probability or bias of
      // 0 is a possible reading: the 0.000 in kGBS must print as 0, not -1.
      return Format("errors %g %g %g satellite %d probability %g bias %g deviation %g",
                    g.LatitudeError, g.LongitudeError, g.AltitudeError, g.Satellite,
                    g.Probability, g.Bias, g.BiasDeviation);
    }
  }
  // Each enumerator returns inside the switch, so this is reached only by a value outside the
  // enum; it keeps control from running off the end.
  return "";
}

struct TRecordCase {
  // Shown by PrintTo only and not part of the test's identifier, so it may hold blanks and
  // punctuation and may repeat, as "fresh records" does.
  const char* Name;
  std::vector<std::string> Bodies;  // decoded in order on fresh records
  TRecord Record;
  std::string Expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TRecordCase. Without it a failing row would be printed as raw bytes instead of its name.
void PrintTo(const TRecordCase& c, std::ostream* os) { *os << c.Name; }

class ReceiverSentencesTest : public ::testing::TestWithParam<TRecordCase> {};

TEST_P(ReceiverSentencesTest, LeaveTheirRecords) {
  const TRecordCase& c = GetParam();
  TFixRecords fix;
  TNoEvents events;
  // The records carry over from one body to the next, which is how rows show what a later sentence
  // keeps or clears. With no bodies the loop does nothing and the row checks the starting values.
  for (const std::string& body : c.Bodies) DecodeSentence(WithChecksum(body), fix, events);
  EXPECT_EQ(Describe(fix, c.Record), c.Expected);
}

const std::string kGNS =
    "$GNGNS,014035.00,4332.69262,S,17235.48549,E,RR,13,0.9,25.63,11.24,,,V";
const std::string kGST = "$GPGST,172814.0,0.006,0.023,0.020,273.6,0.023,0.020,0.031";
const std::string kGBS = "$GPGBS,015509.00,0.031,0.186,0.219,19,0.000,0.354,6.972";

// Expected is the state after the last body. In GNS, an empty satellite count or coordinate keeps
// the old value, while an empty altitude, HDOP or geoid height becomes 0. A mode string of eight
// letters is read; one of nine changes neither modes nor fix. A TXT part joins only if it is the
// next number of the same message: after 02,01,05 the part 02,02,06 completes nothing, since its
// identifier differs. The text is all that follows the fourth comma, so "02,,ROM" contributes
// ",ROM".
INSTANTIATE_TEST_SUITE_P(
    Table, ReceiverSentencesTest,
    ::testing::Values(
        // ---- GNS ----
        TRecordCase{"fresh records", {}, TRecord::Position,
                    "fix 0 modes '' lat 0 0 0 0 lon 0 0 0 2 alt 0 used 0 hdop 0 geoid 0 "
                    "time 000000"},
        TRecordCase{"GNS RTK fixed", {kGNS}, TRecord::Position,
                    "fix 4 modes 'RR' lat 43 32 41.5572 1 lon 172 35 29.1294 2 alt 25.63 used 13 "
                    "hdop 0.9 geoid 11.24 time 014035"},
        TRecordCase{"GNS no fix after a fix: Fix 0, the position stays, altitude as GGA's",
                    {kGNS, "$GNGNS,191518.00,,,,,NNN,00,99.99,,,,,V"}, TRecord::Position,
                    "fix 0 modes 'NNN' lat 43 32 41.5572 1 lon 172 35 29.1294 2 alt 0 used 0 "
                    "hdop 99.99 geoid 0 time 191518"},
        TRecordCase{"the best system's mode: differential over autonomous",
                    {"$GNGNS,1,,,,,AND,,,,,,"}, TRecord::Position,
                    "fix 2 modes 'AND' lat 0 0 0 0 lon 0 0 0 2 alt 0 used 0 hdop 0 geoid 0 "
                    "time 000001"},
        TRecordCase{"RTK float 5, estimated 6, precise 3, manual 7, simulator 8, lower case",
                    {"$GNGNS,1,,,,,FA,,,,,,", "$GPGNS,2,,,,,E,,,,,,", "$GPGNS,3,,,,,pe,,,,,,",
                     "$GPGNS,4,,,,,M,,,,,,", "$GPGNS,5,,,,,sN,,,,,,"},
                    TRecord::Position,
                    "fix 8 modes 'SN' lat 0 0 0 0 lon 0 0 0 2 alt 0 used 0 hdop 0 geoid 0 "
                    "time 000005"},
        TRecordCase{"mode strings shorter or longer than the systems",
                    {kGNS, "$GNGNS,2,,,,,A,,,,,,", "$GNGNS,3,,,,,NNNNNNNNN,,,,,,"},
                    TRecord::Position,
                    "fix 1 modes 'A' lat 43 32 41.5572 1 lon 172 35 29.1294 2 alt 0 used 13 "
                    "hdop 0 geoid 0 time 000003"},
        TRecordCase{"eight letters are read; an unknown letter or an empty mode keeps both",
                    {"$GNGNS,1,,,,,NNNNNNND,,,,,,", "$GNGNS,2,,,,,AX,,,,,,", "$GNGNS,3,,,,,,,,,,,"},
                    TRecord::Position,
                    "fix 2 modes 'NNNNNNND' lat 0 0 0 0 lon 0 0 0 2 alt 0 used 0 hdop 0 "
                    "geoid 0 time 000003"},
        // As GGA cut short: its last field and those missing read as empty fields do.
        TRecordCase{"GNS cut short at its modes", {kGNS, "$GNGNS,014036.00,,,,,NN"},
                    TRecord::Position,
                    "fix 4 modes 'RR' lat 43 32 41.5572 1 lon 172 35 29.1294 2 alt 0 used 13 "
                    "hdop 0 geoid 0 time 014036"},
        // ---- GST ----
        TRecordCase{"fresh records", {}, TRecord::Accuracy,
                    "rms -1 ellipse -1 -1 -1 sigma -1 -1 -1"},
        TRecordCase{"GST", {kGST}, TRecord::Accuracy,
                    "rms 0.006 ellipse 0.023 0.02 273.6 sigma 0.023 0.02 0.031"},
        TRecordCase{"GST with empty fields keeps those", {kGST, "$GNGST,172815.0,1.5,,,,2.5,,"},
                    TRecord::Accuracy, "rms 1.5 ellipse 0.023 0.02 273.6 sigma 2.5 0.02 0.031"},
        TRecordCase{"GST all empty, then cut short after its RMS",
                    {kGST, "$GPGST,,,,,,,,", "$GPGST,1,9"}, TRecord::Accuracy,
                    "rms 9 ellipse 0.023 0.02 273.6 sigma 0.023 0.02 0.031"},
        // ---- HDT and THS ----
        TRecordCase{"fresh records", {}, TRecord::Heading, "heading -1 source 0 mode ''"},
        TRecordCase{"HDT", {"$HEHDT,274.07,T"}, TRecord::Heading,
                    "heading 274.07 source 1 mode ''"},
        TRecordCase{"THS autonomous after an HDT", {"$HEHDT,274.07,T", "$INTHS,77.52,A"},
                    TRecord::Heading, "heading 77.52 source 2 mode 'A'"},
        TRecordCase{"HDT after a THS clears the mode", {"$INTHS,77.52,E", "$GPHDT,80.5,T"},
                    TRecord::Heading, "heading 80.5 source 1 mode ''"},
        TRecordCase{"THS not valid is no heading, whatever it says",
                    {"$INTHS,77.52,A", "$INTHS,78.00,V"}, TRecord::Heading,
                    "heading -1 source 2 mode 'V'"},
        TRecordCase{"THS and HDT with empty fields or an unknown mode store nothing",
                    {"$INTHS,77.52,S", "$INTHS,,A", "$INTHS,80.1,", "$INTHS,80.1,X",
                     "$INTHS,80.1,AA", "$HEHDT,,T", "$INTHS"},
                    TRecord::Heading, "heading 77.52 source 2 mode 'S'"},
        // ---- TXT ----
        TRecordCase{"fresh records", {}, TRecord::Text, "'' count 0"},
        TRecordCase{"one part", {"$GPTXT,01,01,02,ANTSTATUS=OK"}, TRecord::Text,
                    "'ANTSTATUS=OK' count 1"},
        TRecordCase{"three parts joined, commas of the text kept",
                    {"$GPTXT,03,01,02,HW UBX-M8030", "$GPTXT,03,02,02,,ROM CORE 3.01",
                     "$GPTXT,03,03,02, FWVER=SPG 3.01"},
                    TRecord::Text, "'HW UBX-M8030,ROM CORE 3.01 FWVER=SPG 3.01' count 1"},
        TRecordCase{"a missing part: the message never completes, the last one stays",
                    {"$GPTXT,01,01,01,first", "$GPTXT,03,01,02,a", "$GPTXT,03,03,02,c"},
                    TRecord::Text, "'first' count 1"},
        TRecordCase{"parts out of order complete nothing",
                    {"$GPTXT,02,02,04,b", "$GPTXT,02,01,04,a", "$GPTXT,02,01,05,x",
                     "$GPTXT,02,02,06,y"},
                    TRecord::Text, "'' count 0"},
        TRecordCase{"a part of another message between two parts drops the first",
                    {"$GPTXT,02,01,01,a", "$GPTXT,01,01,02,other", "$GPTXT,02,02,01,b"},
                    TRecord::Text, "'other' count 1"},
        TRecordCase{"a part repeated is out of order",
                    {"$GPTXT,02,01,01,a", "$GPTXT,02,01,01,a", "$GPTXT,02,02,01,b",
                     "$GPTXT,02,02,01,b"},
                    TRecord::Text, "'ab' count 1"},
        TRecordCase{"unreadable numbers, part 0, part beyond the total, total 0 or 100",
                    {"$GPTXT,01,01,01,ok", "$GPTXT,xx,01,01,a", "$GPTXT,01,00,01,b",
                     "$GPTXT,01,02,01,c", "$GPTXT,00,00,01,d", "$GPTXT,100,01,01,e",
                     "$GPTXT,01,01", "$GPTXT"},
                    TRecord::Text, "'ok' count 1"},
        TRecordCase{"an empty text is a message", {"$GPTXT,01,01,01,"}, TRecord::Text,
                    "'' count 1"},
        // ---- GBS ----
        TRecordCase{"fresh records", {}, TRecord::Faults,
                    "errors -1 -1 -1 satellite 0 probability -1 bias -1 deviation -1"},
        TRecordCase{"GBS", {kGBS}, TRecord::Faults,
                    "errors 0.031 0.186 0.219 satellite 19 probability 0 bias 0.354 "
                    "deviation 6.972"},
        TRecordCase{"GBS of NMEA 4.10 with system and signal ids",
                    {"$GNGBS,015509.00,1.5,1.6,3.2,07,0.011,21.4,3.2,1,1"}, TRecord::Faults,
                    "errors 1.5 1.6 3.2 satellite 7 probability 0.011 bias 21.4 deviation 3.2"},
        TRecordCase{"a GBS naming no satellite clears its figures; empty errors stay",
                    {kGBS, "$GPGBS,015510.00,,0.2,,,,,"}, TRecord::Faults,
                    "errors 0.031 0.2 0.219 satellite 0 probability -1 bias -1 deviation -1"},
        TRecordCase{"GBS cut short", {kGBS, "$GPGBS,015510.00,0.5"}, TRecord::Faults,
                    "errors 0.5 0.186 0.219 satellite 0 probability -1 bias -1 deviation -1"}));

// GNS is GGA field for field: the same fix gives the same position and the same changes.
TEST(GnsAsGga, SameFixSameRecordAndChanges) {
  // GGA has a unit field after the altitude and after the geoid height that GNS lacks, and a digit
  // where GNS has mode letters: A pairs with 1, D with 2, RN with 4 and NN with 0. The last pair
  // has empty coordinates, so both sides must keep the position of the pair before.
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"$GNGNS,123519,4807.038,N,01131.000,E,A,08,0.9,545.4,46.9,,",
       "$GNGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"},
      {"$GNGNS,123520,4807.038,N,01131.000,E,D,08,0.9,546.4,46.9,,",
       "$GNGGA,123520,4807.038,N,01131.000,E,2,08,0.9,546.4,M,46.9,M,,"},
      {"$GNGNS,123521,4807.039,S,01131.000,W,RN,09,1.1,546.4,46.9,,",
       "$GNGGA,123521,4807.039,S,01131.000,W,4,09,1.1,546.4,M,46.9,M,,"},
      {"$GNGNS,123522,,,,,NN,00,99.99,,,,", "$GNGGA,123522,,,,,0,00,99.99,,M,,M,,"},
  };
  // One set of records per sentence type, kept over all pairs. On shared records the second
  // sentence would meet values the first had just stored, and the two change masks could not be
  // compared.
  TFixRecords byGns;
  TFixRecords byGga;
  TNoEvents events;
  for (const auto& [gns, gga] : pairs) {
    const TChangeMask gnsChanges = DecodeSentence(WithChecksum(gns), byGns, events);
    const TChangeMask ggaChanges = DecodeSentence(WithChecksum(gga), byGga, events);
    EXPECT_EQ(gnsChanges, ggaChanges) << gns;
    // Six characters are "fix ", one digit and a blank, as in "fix 4 ", which stops short of the
    // modes.
    EXPECT_EQ(Describe(byGns, TRecord::Position).substr(0, 6),
              Describe(byGga, TRecord::Position).substr(0, 6))
        << gns;
    const std::string gnsRest = Describe(byGns, TRecord::Position);
    const std::string ggaRest = Describe(byGga, TRecord::Position);
    // Starting at " lat " leaves out the mode letters, which GGA does not carry; the fix in front
    // of them was compared above.
    EXPECT_EQ(gnsRest.substr(gnsRest.find(" lat ")), ggaRest.substr(ggaRest.find(" lat ")))
        << gns;
  }
}

// A message longer than the room for it is cut there, and joining it allocates nothing more.
TEST(ReceiverText, LongMessagesAreCutAtTheirRoom) {
  TFixRecords fix;
  TNoEvents events;
  // Taken before any sentence is decoded, so the room must already be there in new records.
  const std::size_t capacity = fix.ReceiverText.Text.capacity();
  ASSERT_GE(capacity, TReceiverText::MaxBytes);
  // 99 parts of 60 bytes offer 5940 bytes a message, so the final comparison needs MaxBytes to be
  // no larger than that.
  const std::string part(60, 'x');
  // Going round again shows that finishing a message leaves both strings their room, and that part
  // 1 starts a new message under the same identifier.
  for (int round = 0; round < 3; ++round) {
    for (int n = 1; n <= 99; ++n) {
      // 99 is the largest total the decoder takes, as the table's row with 100 shows. Only the
      // part with n = 99 completes the message.
      DecodeSentence(WithChecksum(Format("$GPTXT,99,%02d,07,", n) + part), fix, events);
    }
  }
  // One count for each completed message, not for each of the 297 parts.
  EXPECT_EQ(fix.ReceiverText.Count, 3u);
  EXPECT_EQ(fix.ReceiverText.Text, std::string(TReceiverText::MaxBytes, 'x'));
  EXPECT_EQ(fix.ReceiverText.Text.capacity(), capacity) << "no growth";
  // Pending is held to the capacity Text began with, so both strings must start with equal room.
  EXPECT_EQ(fix.ReceiverText.Pending.capacity(), capacity) << "no growth";
}

}  // namespace
}  // namespace tavgps::test
