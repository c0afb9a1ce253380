#pragma once
// A recording cut into epochs for simulate: the sentences of one moment, sent together, with
// that moment's time of day. NMEA as received is timed by its sentences' UTC fields (GGA, RMC,
// ZDA, GLL), the control's NMEA.log by the local time each line starts with; the log's date and
// time prefix is not sent.
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavgps::tool {

struct TEpoch {
  std::string Bytes;            // its sentences, each ended by CRLF
  std::optional<double> Time;   // seconds since midnight
};

// The UTC time of day a sentence carries in its time field, if it has one (GGA, RMC, ZDA, GNS,
// GLL).
std::optional<double> SentenceTime(std::string_view sentence);
// The time of day in a log line's prefix: its last H:MM:SS, with AM/PM when it follows.
std::optional<double> LogPrefixTime(std::string_view prefix);

// A line that begins with anything but "$" is a log line: the text before its "$" is the
// prefix. Blank lines and lines without "$" are dropped.
std::vector<TEpoch> SplitEpochs(std::istream& in);

// How long to wait before each epoch, in seconds: [0] is the wait before the first epoch when
// playback starts over (--loop), [i] for i > 0 the wait between epochs i-1 and i. Waits follow
// the epochs' times (across midnight too) divided by speed; an epoch without a time, or one
// that goes back in time, waits one second divided by speed. With a fixed rate every wait is
// 1/rate.
std::vector<double> EpochWaits(const std::vector<TEpoch>& epochs, double speed,
                               std::optional<double> rate);

}  // namespace tavgps::tool
