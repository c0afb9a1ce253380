// The GSV decoder finds its talker's list and system once per sentence; the form that looked
// both up for every satellite is kept here as the oracle it must agree with on any input.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "nmea/FieldWalk.h"
#include "nmea/GnssSystems.h"
#include "nmea/SentenceTable.h"
#include "support/TextFormat.h"

namespace tavgps::test {
namespace {

class TAnnouncements : public IDecoderEvents {
 public:
  std::vector<std::string> Calls;
  void SatelliteReceived(const TSatellite& s) override {
    Calls.push_back(Format("%d %d %d %d %s %d", s.PseudoRandomCode, s.Elevation, s.Azimuth,
                           s.SignalToNoiseRatio, std::string(s.TalkerId()).c_str(), s.Used));
  }
  void SatellitesReceived() override { Calls.push_back("cycle"); }
  void Arrived(const std::string&, double) override { Calls.push_back("arrived"); }
};

// The previous form of the decoder: the talker's list and system found for every satellite,
// the signal id found by splitting the text.
int ReferenceSignal(std::string_view groups) {
  int commas = 0;
  for (const char c : groups) commas += c == ',';
  if (commas % 4 != 0) return 0;
  std::string_view field = groups.substr(groups.rfind(',') == std::string_view::npos
                                             ? 0
                                             : groups.rfind(',') + 1);
  field = field.substr(0, field.find('*'));
  if (field.empty()) return 0;
  if (field.size() == 1 && std::isxdigit(static_cast<unsigned char>(field[0]))) {
    return std::stoi(std::string(field), nullptr, 16);
  }
  const auto read = ReadInteger(field);
  return read && *read >= 0 && *read < 16 ? *read : -1;
}

void ReferenceGSV(std::string_view sentence, TSatelliteSky& sky, IDecoderEvents& events) {
  TFieldWalk fields(sentence);
  const std::string_view talker = TalkerOf(fields.Peek());
  const std::string_view count = fields.Next();
  const std::string_view number = fields.Next();
  const auto sentenceNumber = ReadInteger(number);
  if (!sentenceNumber) return;
  fields.Next();
  const bool hasGroups = fields.HasComma();
  fields.Skip();
  const int signal = hasGroups ? ReferenceSignal(fields.Cursor()) : 0;
  if (signal < 0) return;
  if (*sentenceNumber == 1) sky.ListOf(talker).StartCycle(static_cast<unsigned>(signal));
  sky.ListOf(talker).Heard();
  std::int32_t commas = hasGroups ? fields.CommasLeft() : 0;
  while (hasGroups && commas >= 3) {
    TSatelliteSky::TReport satellite;
    satellite.PseudoRandomCode = ReadInteger(fields.Peek()).value_or(0);
    satellite.HasPlace = !fields.Next().empty();
    satellite.Elevation = ReadInteger(fields.Peek()).value_or(0);
    satellite.HasPlace = !fields.Next().empty() || satellite.HasPlace;
    satellite.Azimuth = ReadInteger(fields.Peek()).value_or(0);
    satellite.SignalToNoiseRatio = ReadInteger(fields.NextLast()).value_or(0);
    commas = fields.HasComma() ? commas - 4 : 0;
    fields.Skip();
    if (satellite.PseudoRandomCode <= 0) continue;
    const TSatelliteName name =
        NameSatellite(NumberingOfTalker(talker), satellite.PseudoRandomCode);
    satellite.System = name.System;
    satellite.SatelliteNumber = name.Number;
    const TSatellite* stored =
        sky.ListOf(talker).Append(static_cast<unsigned>(signal), satellite);
    if (stored != nullptr) events.SatelliteReceived(*stored);
  }
  if (!number.empty() && number == count && !sky.empty()) events.SatellitesReceived();
}

std::string Sky(const TSatelliteSky& sky) {
  std::string text;
  for (const TSatellite* s : sky) {
    text += Format("%s:%d/%d/%d/%d/%d:%d:%x ", std::string(s->TalkerId()).c_str(),
                   s->PseudoRandomCode, s->Elevation, s->Azimuth, s->SignalToNoiseRatio,
                   s->System, s->SatelliteNumber, s->Signals);
  }
  return text;
}

// Fields of digits mostly, and now and then what the general reader must see: blanks, signs,
// hexadecimal, points, long digit runs, a missing or early "*", a signal id after the groups.
std::string RandomGSV(std::mt19937& random) {
  static const std::vector<std::string> talkers = {"GP", "GL", "GA", "GN", "BD"};
  static const std::vector<std::string> odd = {"",   " 7", "-3", "+12", "0x1F", "$A",   "x",
                                               "1.5", "12a", "9999999999", "2147483647",
                                               "00000000012", "4*", "*",  " "};
  const auto field = [&]() -> std::string {
    if (random() % 6 == 0) return odd[random() % odd.size()];
    return std::to_string(random() % (random() % 2 ? 100 : 400));
  };
  std::string s = "$" + talkers[random() % talkers.size()] + "GSV," +
                  std::to_string(1 + random() % 3) + "," + std::to_string(1 + random() % 3) +
                  "," + field();
  const int groups = static_cast<int>(random() % 6);
  for (int g = 0; g < groups; ++g) {
    for (int f = 0; f < 4; ++f) s += "," + field();
  }
  const unsigned tail = random() % 5;
  if (tail == 1) s += "," + std::string(1, "0123456789ABCDEFx"[random() % 17]);  // a signal id
  if (tail == 2) s += "," + field() + "," + field();  // part of a group
  if (tail != 3) s += "*4F";                // the checksum, unchecked here
  return s;
}

TEST(GsvGroups, ReadAsTheGeneralReaderReadsEveryField) {
  std::mt19937 random(424242);
  TFixRecords fix;
  TSatelliteSky reference;
  for (int n = 0; n < 20000; ++n) {
    const std::string sentence = RandomGSV(random);
    TAnnouncements got, expected;
    DecodeSentence(sentence, fix, got);
    ReferenceGSV(sentence, reference, expected);
    ASSERT_EQ(got.Calls, expected.Calls) << sentence;
    ASSERT_EQ(Sky(fix.Position.Satellites), Sky(reference)) << sentence;
  }
}

// A handler may feed the component a sentence of its own that ages the talker away between
// two satellites of one sentence: the rest of them go to the talker's list found again.
TEST(GsvGroups, ATalkerAgedAwayMidSentenceIsFoundAgain) {
  TFixRecords fix;
  TSatelliteSky& sky = fix.Position.Satellites;
  sky.SetAgeLimit(5000);
  // GLONASS heard once a second so far.
  sky.NoteTime(0);
  TAnnouncements before;
  DecodeSentence("$GLGSV,1,1,01,65,10,100,30*4F", fix, before);
  sky.NoteTime(1000);
  DecodeSentence("$GLGSV,1,1,01,65,10,100,30*4F", fix, before);
  struct TAgeing : TAnnouncements {
    TSatelliteSky* Sky = nullptr;
    void SatelliteReceived(const TSatellite& s) override {
      TAnnouncements::SatelliteReceived(s);
      if (Calls.size() == 1) Sky->NoteTime(60000);
    }
  } events;
  events.Sky = &sky;
  DecodeSentence("$GLGSV,1,1,03,65,10,100,30,66,20,200,40,67,30,300,50*4F", fix, events);
  EXPECT_EQ(Sky(sky), "GL:66/20/200/40/2:2:1 GL:67/30/300/50/2:3:1 ");
  EXPECT_EQ(sky.CountOf("GL"), 2u);
}

}  // namespace
}  // namespace tavgps::test
