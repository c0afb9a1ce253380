// The GSV groups and GSA slots of the usual fixed widths are read where they stand, and a
// GSA's dilutions that repeat the last ones are not read again. Every such shortcut must give
// what the general reader gives: the same receiver output is decoded once in the fixed widths
// and once with the same values spelt otherwise (no zero padding, a sign, a blank, more
// digits), and every event, satellite, signal, used flag and dilution must agree throughout.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "nmea/SentenceScan.h"
#include "nmea/SentenceTable.h"
#include "support/TextFormat.h"

namespace tavgps::test {
namespace {

class TRecorded : public IDecoderEvents {
 public:
  std::vector<std::string> Calls;
  void SatelliteReceived(const TSatellite& s) override { Calls.push_back(Describe(s)); }
  void SatellitesReceived() override { Calls.push_back("cycle"); }
  void Arrived(const std::string&, double) override { Calls.push_back("arrived"); }

  static std::string Describe(const TSatellite& s) {
    std::string text = Format("%s:%d/%d/%d/%d sys %d #%d used %d signals",
                              std::string(s.TalkerId()).c_str(), s.PseudoRandomCode,
                              s.Elevation, s.Azimuth, s.SignalToNoiseRatio, s.System,
                              s.SatelliteNumber, s.Used);
    for (std::size_t i = 0; i < s.SignalCount(); ++i) {
      text += Format(" %d:%d", s.SignalAt(i).SignalId, s.SignalAt(i).SignalToNoiseRatio);
    }
    return text;
  }
};

std::string State(const TFixRecords& fix) {
  const TGPSPosition& p = fix.Position;
  std::string text = Format("dop %.17g %.17g %.17g mode %d %d |", p.PDOP, p.HDOP, p.VDOP,
                            p.Mode1, p.Mode2);
  for (const TSatellite* s : p.Satellites) text += " " + TRecorded::Describe(*s);
  return text;
}

// The receiver output as values; each field is spelt by the caller.
struct TSatelliteValues {
  int Number, Elevation, Azimuth, Snr;  // Snr < 0: not sent
};

class TSpeller {
 public:
  TSpeller(bool fixed, std::mt19937& random) : Fixed_(fixed), Random_(random) {}
  // The value in width digits when fixed, else now and then as the general reader must see it.
  std::string Integer(int value, int width) {
    const std::string padded = Format("%0*d", width, value);
    if (Fixed_) return padded;
    switch (Random_() % 6) {
      case 0: return std::to_string(value);
      case 1: return "0" + padded;
      case 2: return "+" + padded;
      case 3: return " " + padded;
      default: return padded;  // the fixed shape among others
    }
  }
  std::string Number(const char* fixed, const char* other) {
    return Fixed_ || Random_() % 2 ? fixed : other;
  }

 private:
  bool Fixed_;
  std::mt19937& Random_;
};

struct TTalker {
  const char* Id;
  int FirstNumber;  // its satellites' numbers from here on, as its GSV and GSA send them
  const char* Signal;  // the signal id after the groups, empty for none
  const char* SystemId;  // the GSA's system id, empty for none
};

// One epoch of a multi-system receiver: a GSA per system in a row, then each talker's GSV
// cycle, with satellites, places and ratios drawn at random.
std::vector<std::string> Epoch(std::mt19937& random, TSpeller& spell) {
  static const TTalker talkers[] = {
      {"GP", 1, "1", "1"}, {"GL", 65, "1", "2"}, {"GA", 1, "7", "3"}, {"GB", 1, "", "4"}};
  static const char* dilutions[][2] = {
      {"1.09,0.67,0.87", "1.090,0.67,00.87"}, {"99.99,99.99,99.99", "99.99,99.990,99.99"},
      {"2.5,1.3,2.1", "2.50,1.3,2.1"}, {",,", ",,"}};
  std::vector<std::vector<TSatelliteValues>> skies;
  for (const TTalker& talker : talkers) {
    std::vector<TSatelliteValues> sky;
    const int count = static_cast<int>(random() % 11);
    for (int i = 0; i < count; ++i) {
      sky.push_back({talker.FirstNumber + static_cast<int>(random() % 30),
                     static_cast<int>(random() % 91), static_cast<int>(random() % 360),
                     random() % 4 == 0 ? -1 : static_cast<int>(random() % 60)});
    }
    skies.push_back(sky);
  }
  std::vector<std::string> out;
  const auto& dop = dilutions[random() % 4];
  for (std::size_t t = 0; t < skies.size(); ++t) {
    std::string s = std::string("$GNGSA,A,") + spell.Integer(1 + static_cast<int>(random() % 3), 1);
    int slots = 0;
    for (const TSatelliteValues& v : skies[t]) {
      if (slots == 12) break;
      if (random() % 3 == 0) continue;  // in view, not used
      if (random() % 4 == 0) {
        s += ",";  // an empty slot between used ones
        ++slots;
        if (slots == 12) break;
      }
      s += "," + spell.Integer(v.Number, v.Number >= 100 ? 3 : 2);
      ++slots;
    }
    for (; slots < 12; ++slots) s += ",";
    s += "," + spell.Number(dop[0], dop[1]);
    if (*talkers[t].SystemId) s += std::string(",") + talkers[t].SystemId;
    out.push_back(s + "*00");
  }
  for (std::size_t t = 0; t < skies.size(); ++t) {
    const std::vector<TSatelliteValues>& sky = skies[t];
    const std::size_t sentences = sky.empty() ? 1 : (sky.size() + 3) / 4;
    for (std::size_t n = 0; n < sentences; ++n) {
      std::string s = Format("$%sGSV,%zu,%zu,", talkers[t].Id, sentences, n + 1) +
                      spell.Integer(static_cast<int>(sky.size()), 2);
      for (std::size_t i = n * 4; i < sky.size() && i < n * 4 + 4; ++i) {
        const TSatelliteValues& v = sky[i];
        s += "," + spell.Integer(v.Number, 2) + "," + spell.Integer(v.Elevation, 2) + "," +
             spell.Integer(v.Azimuth, 3) + "," + (v.Snr < 0 ? "" : spell.Integer(v.Snr, 2));
      }
      if (*talkers[t].Signal) s += std::string(",") + talkers[t].Signal;
      out.push_back(s + "*00");
    }
  }
  return out;
}

// Decoded as the component decodes, from the scan of the filter's pass, and as a sentence
// decoded on its own, whose walk finds its commas itself.
void Decode(const std::string& sentence, bool scanned, TFixRecords& fix, TRecorded& events) {
  if (!scanned) {
    DecodeSentence(sentence, fix, events);
    return;
  }
  TKnownSentence known;
  known.Text = sentence;
  known.Type = FindSentenceFormatter(sentence);
  ASSERT_NE(known.Type, nullptr) << sentence;
  ScanSentence(sentence, known.Scan);
  known.Scanned = true;
  DecodeSentence(known, fix, events);
}

TEST(SatelliteSentenceShapes, FixedWidthsDecodeAsEveryOtherSpelling) {
  for (const bool scanned : {true, false}) {
    std::mt19937 fixedRandom(2027), otherRandom(2027), spellRandom(99);
    TSpeller fixed(true, spellRandom), other(false, spellRandom);
    TFixRecords fixedFix, otherFix;
    for (int epoch = 0; epoch < 400; ++epoch) {
      const std::vector<std::string> fixedText = Epoch(fixedRandom, fixed);
      const std::vector<std::string> otherText = Epoch(otherRandom, other);
      ASSERT_EQ(fixedText.size(), otherText.size());
      for (std::size_t i = 0; i < fixedText.size(); ++i) {
        TRecorded fixedEvents, otherEvents;
        Decode(fixedText[i], scanned, fixedFix, fixedEvents);
        Decode(otherText[i], scanned, otherFix, otherEvents);
        ASSERT_EQ(fixedEvents.Calls, otherEvents.Calls) << fixedText[i] << "\n" << otherText[i];
        ASSERT_EQ(State(fixedFix), State(otherFix)) << fixedText[i] << "\n" << otherText[i];
      }
    }
  }
}

// Slots and groups that look fixed but are not: one byte off, a letter for a digit, a short
// sentence. Each must read as the general reader reads it, checked against the same values
// in a spelling no shortcut takes.
TEST(SatelliteSentenceShapes, NearlyFixedShapesReadAsTheGeneralReader) {
  struct TCase {
    const char* Near;
    const char* General;
  };
  const TCase cases[] = {
      // GSA: a three-digit slot, a letter in a slot, a slot with a blank, too few slots.
      {"$GNGSA,A,3,301,05,,,,,,,,,,,1.5,1.0,1.1,3*00",
       "$GNGSA,A,3,+301,5,,,,,,,,,,,1.5,1.0,1.1,3*00"},
      {"$GNGSA,A,3,0A,05,,,,,,,,,,,1.5,1.0,1.1*00", "$GNGSA,A,3,+0A,5,,,,,,,,,,,1.5,1.0,1.1*00"},
      {"$GPGSA,A,3,04, 5,,,,,,,,,,,1.5,1.0,1.1*00", "$GPGSA,A,3,4,+5,,,,,,,,,,,1.5,1.0,1.1*00"},
      {"$GPGSA,A,3,04,05,,,*00", "$GPGSA,A,3,4,5,,,*00"},
      {"$GPGSA,A,3,04,05,,,,,,,,,,,1.5*00", "$GPGSA,A,3,4,5,,,,,,,,,,,1.5*00"},
      // GSA headers: a manual mode, a mode of two letters, a fix type of two digits.
      {"$GPGSA,M,3,04,05,,,,,,,,,,,1.5,1.0,1.1*00", "$GPGSA,M,+3,4,5,,,,,,,,,,,1.5,1.0,1.1*00"},
      {"$GPGSA,MA,3,04,05,,,,,,,,,,,1.5,1.0,1.1*00", "$GPGSA,MA,+3,4,5,,,,,,,,,,,1.5,1.0,1.1*00"},
      {"$GPGSA,A,03,04,05,,,,,,,,,,,1.5,1.0,1.1*00", "$GPGSA,A,+3,4,5,,,,,,,,,,,1.5,1.0,1.1*00"},
      // GSV headers: a letter for the number, a long count, the cycle's last sentence.
      {"$GPGSV,1,A,02,01,40,083,46*00", "$GPGSV,1,A,2,1,40,83,46*00"},
      {"$GPGSV,10,1,02,01,40,083,46*00", "$GPGSV,10,1,2,1,40,83,46*00"},
      {"$GPGSV,2,2,06,01,40,083,46,12,07,344,39*00", "$GPGSV,2,2,6,1,40,83,46,12,7,344,39*00"},
      // GSV: a letter in a group, a two-digit azimuth, the last group ending at the "*".
      {"$GPGSV,1,1,02,0A,40,083,46,12,07,344,39*00", "$GPGSV,1,1,02,+0A,40,83,46,12,7,344,39*00"},
      {"$GPGSV,1,1,02,01,40,83,46,12,07,344,39*00", "$GPGSV,1,1,02,1,40,083,46,12,7,344,39*00"},
      {"$GPGSV,1,1,02,01,40,083,46,12,07,344,*00", "$GPGSV,1,1,02,1,40,083,46,12,7,344,*00"},
      {"$GPGSV,1,1,02,01,40,083,,12,07,344,39,1*00", "$GPGSV,1,1,02,1,40,83,,12,7,344,39,1*00"},
      {"$GPGSV,1,1,02,01,40,083,46,12,07,344,39,", "$GPGSV,1,1,02,1,40,83,46,12,7,344,39,"},
      // The last group up to the "*": one SNR digit, none at all, a "*" earlier on.
      {"$GPGSV,1,1,02,01,40,083,46,12,07,344,3*00", "$GPGSV,1,1,02,1,40,83,46,12,7,344,3*00"},
      {"$GPGSV,1,1,02,01,40,083,46,12,07,344,39", "$GPGSV,1,1,02,1,40,83,46,12,7,344,39"},
      {"$GPGSV,1,1,02,01,40,083,4*,12,07,344,39*00", "$GPGSV,1,1,02,1,40,83,4*,12,7,344,39*00"},
      {"$GPGSV,1,1,02,01,40,083,46,12,07,34,", "$GPGSV,1,1,02,1,40,83,46,12,7,34,"},
  };
  for (const bool scanned : {true, false}) {
    for (const TCase& c : cases) {
      // Each after a GSV and a GSA of the fixed shape, so that a shortcut has something to
      // carry over.
      TFixRecords nearFix, generalFix;
      TRecorded nearEvents, generalEvents;
      for (const char* before : {"$GPGSV,1,1,02,04,10,100,20,05,11,101,21*00",
                                 "$GAGSV,1,1,02,01,10,100,20,05,11,101,21,7*00",
                                 "$GPGSA,A,3,04,05,,,,,,,,,,,2.0,1.2,1.6*00"}) {
        Decode(before, scanned, nearFix, nearEvents);
        Decode(before, scanned, generalFix, generalEvents);
      }
      Decode(c.Near, scanned, nearFix, nearEvents);
      Decode(c.General, scanned, generalFix, generalEvents);
      EXPECT_EQ(nearEvents.Calls, generalEvents.Calls) << c.Near;
      EXPECT_EQ(State(nearFix), State(generalFix)) << c.Near;
    }
  }
}

// The signal id is the field after the last whole group, up to the "*" after it, whether the
// scan found the sentence's "*" (before the field or not at all) or the walk looks for it.
TEST(SatelliteSentenceShapes, TheSignalIdEndsAtTheStarAfterIt) {
  struct TCase {
    const char* Sentence;
    std::int32_t Signal;
  };
  const TCase cases[] = {
      {"$GPGSV,1,1,01,01,40,083,46,5*00", 5},
      {"$GPGSV,1,1,01,01,40,083,46,5", 5},
      {"$GPGSV,1,1,01,01,40,083,46,B*00", 11},
      {"$GPGSV,1,1,01,01,40,083,46,12*00", 12},
      {"$GPGSV,1,1,01,01,40,083,46,12", 12},
      {"$GPGSV,1,1,01,01,40,083,46*00", 0},
      {"$GPGSV,1,1,01,01,40,083,4*,7*00", 7},
      {"$GPGSV,1,1,01,01,40,083,4*,7", 7},
  };
  for (const bool scanned : {true, false}) {
    for (const TCase& c : cases) {
      TFixRecords fix;
      TRecorded events;
      Decode(c.Sentence, scanned, fix, events);
      const TSatellite* s = fix.Position.Satellites[0];
      ASSERT_NE(s, nullptr) << c.Sentence;
      ASSERT_EQ(s->SignalCount(), 1u) << c.Sentence;
      EXPECT_EQ(s->SignalAt(0).SignalId, c.Signal) << c.Sentence << (scanned ? ", scanned" : "");
    }
  }
}

}  // namespace
}  // namespace tavgps::test
