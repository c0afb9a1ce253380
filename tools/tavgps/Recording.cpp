#include "tavgps/Recording.h"

#include <cctype>

namespace tavgps::tool {
namespace {

// Signs, spaces and empty text give no value, so a blank or damaged field is not taken for 0.
std::optional<int> Digits(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int value = 0;
  for (const char ch : text) {
    if (!std::isdigit(static_cast<unsigned char>(ch))) return std::nullopt;
    value = value * 10 + (ch - '0');
  }
  return value;
}

// The field of that number (the address is field 0), up to its "," or "*".
std::string_view Field(std::string_view sentence, int number) {
  std::size_t start = 0;
  for (int i = 0; i < number; ++i) {
    start = sentence.find(',', start);
    // Too few commas give an empty field, which the caller's length check turns away.
    if (start == std::string_view::npos) return {};
    ++start;
  }
  const std::size_t end = sentence.find_first_of(",*", start);
  return sentence.substr(start, end == std::string_view::npos ? end : end - start);
}

constexpr double kDay = 86400;

}  // namespace

std::optional<double> SentenceTime(std::string_view sentence) {
  if (sentence.size() < 6 || sentence[0] != '$') return std::nullopt;
  const std::string_view type = sentence.substr(3, 3);  // after "$" and the talker
  int field = 0;
  if (type == "GGA" || type == "RMC" || type == "ZDA" || type == "GNS") field = 1;
  else if (type == "GLL") field = 5;
  else return std::nullopt;
  const std::string_view text = Field(sentence, field);
  if (text.size() < 6) return std::nullopt;
  const auto hours = Digits(text.substr(0, 2));
  const auto minutes = Digits(text.substr(2, 2));
  const auto seconds = Digits(text.substr(4, 2));
  if (!hours || !minutes || !seconds || *hours > 23 || *minutes > 59 || *seconds > 60)
    return std::nullopt;
  double fraction = 0;
  if (text.size() > 6) {
    if (text[6] != '.') return std::nullopt;
    double scale = 0.1;
    for (const char ch : text.substr(7)) {
      if (!std::isdigit(static_cast<unsigned char>(ch))) return std::nullopt;
      fraction += (ch - '0') * scale;
      scale /= 10;
    }
  }
  return *hours * 3600.0 + *minutes * 60.0 + *seconds + fraction;
}

std::optional<double> LogPrefixTime(std::string_view prefix) {
  std::optional<double> found;
  for (std::size_t colon = prefix.find(':'); colon != std::string_view::npos;
       colon = prefix.find(':', colon + 1)) {
    // H:MM:SS or HH:MM:SS around this first colon.
    std::size_t start = colon;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(prefix[start - 1]))) --start;
    const auto hours = Digits(prefix.substr(start, colon - start));
    // Any other colon in the prefix is passed over and the search goes on from the next one. The
    // length test also guards the substr calls and the index below.
    if (!hours || colon - start > 2 || prefix.size() < colon + 6 || prefix[colon + 3] != ':')
      continue;
    const auto minutes = Digits(prefix.substr(colon + 1, 2));
    const auto seconds = Digits(prefix.substr(colon + 4, 2));
    if (!minutes || !seconds || *hours > 23 || *minutes > 59 || *seconds > 60) continue;
    int hour = *hours;
    std::string_view rest = prefix.substr(colon + 6);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const bool pm = rest.rfind("PM", 0) == 0 || rest.rfind("pm", 0) == 0;
    const bool am = rest.rfind("AM", 0) == 0 || rest.rfind("am", 0) == 0;
    // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13. Without a marker, or with an hour
    // outside 1 to 12, the hour stands as written.
    if ((pm || am) && hour >= 1 && hour <= 12) hour = (hour % 12) + (pm ? 12 : 0);
    found = hour * 3600.0 + *minutes * 60.0 + *seconds;
    // Moves to the last digit of the seconds, so the second colon of this time is not tried as the
    // start of another.
    colon += 5;
  }
  return found;
}

// A sentence with a time other than the epoch's begins the next epoch; sentences without one
// stay with the epoch they follow.
std::vector<TEpoch> SplitEpochs(std::istream& in) {
  std::vector<TEpoch> epochs;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t dollar = line.find('$');
    if (dollar == std::string::npos) continue;
    const std::string_view sentence = std::string_view(line).substr(dollar);
    // A log line goes by its prefix alone, even when its sentence has a UTC field, so the two
    // clocks do not mix within a log.
    const std::optional<double> time =
        dollar > 0 ? LogPrefixTime(std::string_view(line).substr(0, dollar))
                   : SentenceTime(sentence);
    // Equal times compare equal exactly, as "123519" and "123519.00" both parse to 45319.
    // Sentences ahead of the first time open an epoch without one, and the first time found is
    // then given to it.
    const bool begins = epochs.empty() || (time && epochs.back().Time && *time != *epochs.back().Time);
    if (begins) epochs.emplace_back();
    if (time && !epochs.back().Time) epochs.back().Time = time;
    epochs.back().Bytes.append(sentence);
    epochs.back().Bytes += "\r\n";
  }
  return epochs;
}

std::vector<double> EpochWaits(const std::vector<TEpoch>& epochs, double speed,
                               std::optional<double> rate) {
  // This default stays wherever no usable step is found, and for a lone epoch. Both divisors must
  // be above 0. A rate of 5 gives 0.2 s throughout.
  std::vector<double> waits(epochs.size(), rate ? 1.0 / *rate : 1.0 / speed);
  if (rate) return waits;
  for (std::size_t i = 1; i < epochs.size(); ++i) {
    if (!epochs[i].Time || !epochs[i - 1].Time) continue;
    double step = *epochs[i].Time - *epochs[i - 1].Time;
    // Half a day tells the two cases apart: 100 to 90 is a step of -10 and keeps the default,
    // while 86399 to 1 is -86398 and becomes 2 s, or 1 s at speed 2.
    if (step < 0 && step > -kDay / 2) continue;  // back in time: not a pace to follow
    if (step < 0) step += kDay;                  // across midnight
    waits[i] = step / speed;
  }
  // Starting over, the recording's first step stands for the gap.
  if (epochs.size() > 1) waits[0] = waits[1];
  return waits;
}

}  // namespace tavgps::tool
