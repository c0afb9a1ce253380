/*
 * Rebuilds the satellite list from raw NMEA text. Feed cuts the stream into lines and hands each
 * sentence to Sentence, which gathers GSV satellites in Pending_ and GSA numbers in Used_. A
 * finished GSV cycle copies Pending_ to Sky_, and Satellites combines Sky_ with Used_ when asked.
 */
#include "host/SkyCollector.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr size_t MaxLine = 4096;

std::vector<std::string_view> Fields(std::string_view line) {
  // The checksum is cut off first, so that it doesn't stick to the last field.
  const size_t star = line.find('*');
  if (star != std::string_view::npos) line = line.substr(0, star);
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = line.find(',', start);
    // At the last field comma is npos; the huge length that results is clamped by substr to the
    // end of the line.
    fields.push_back(line.substr(start, comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return fields;
}

int Number(std::string_view field) {
  // atoi needs a terminated string, which a view into the line is not.
  return field.empty() ? 0 : std::atoi(std::string(field).c_str());
}

}  // namespace

void TSkyCollector::Feed(std::string_view chunk) {
  Tail_.append(chunk.data(), chunk.size());
  size_t start = 0;
  for (;;) {
    const size_t end = Tail_.find('\n', start);
    if (end == std::string::npos) break;
    std::string_view line(Tail_.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Anything before the dollar sign, such as the rest of a broken line, is skipped.
    const size_t dollar = line.find('$');
    if (dollar != std::string_view::npos) Sentence(line.substr(dollar));
    start = end + 1;
  }
  // Erased once after the loop, since the views passed to Sentence point into Tail_. The
  // unfinished line stays for the next chunk.
  Tail_.erase(0, start);
  // A stream without line ends must not grow the tail for ever; no sentence is this long.
  if (Tail_.size() > MaxLine) Tail_.erase(0, Tail_.size() - MaxLine);
}

// $GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00*74
//        total, number, in view, then PRN, elevation, azimuth, SNR for up to four satellites
// $GPGSA,A,3,02,05,06,09,12,15,18,20,25,29,,,2.03,1.15,1.67*0E: twelve PRNs used
void TSkyCollector::Sentence(std::string_view line) {
  if (line.size() < 6) return;
  const std::wstring talker(line.begin() + 1, line.begin() + 3);
  const std::string_view type = line.substr(3, 3);
  const std::vector<std::string_view> f = Fields(line);
  if (type == "GSA") {
    // GSA, GSA, GSV, GSA: the second adds to the first, the last starts a new list.
    if (!LastWasGsa_) Used_.clear();  // one set of GSA sentences per epoch, one per system
    LastWasGsa_ = true;
    for (size_t i = 3; i < 15 && i < f.size(); ++i) {
      if (!f[i].empty()) Used_.push_back(Number(f[i]));
    }
    return;
  }
  LastWasGsa_ = false;
  if (type != "GSV" || f.size() < 4) return;
  const int total = Number(f[1]);
  const int number = Number(f[2]);
  if (number == 1) {
    // Only this talker's satellites are dropped, so a new GP cycle keeps the GL ones.
    Pending_.erase(std::remove_if(Pending_.begin(), Pending_.end(),
                                  [&](const TSkySatellite& s) { return s.Talker == talker; }),
                   Pending_.end());
  }
  // The test amounts to i + 2 < f.size(): number, elevation and azimuth must be there, while a
  // missing SNR becomes 0.
  for (size_t i = 4; i + 3 < f.size() + 1 && i < f.size(); i += 4) {
    if (f[i].empty()) continue;
    TSkySatellite s;
    s.Talker = talker;
    s.Prn = Number(f[i]);
    s.Elevation = i + 1 < f.size() ? Number(f[i + 1]) : 0;
    s.Azimuth = i + 2 < f.size() ? Number(f[i + 2]) : 0;
    s.Snr = i + 3 < f.size() ? Number(f[i + 3]) : 0;
    Pending_.push_back(s);
  }
  if (number == total) Sky_ = Pending_;
}

std::vector<TSkySatellite> TSkyCollector::Satellites() const {
  std::vector<TSkySatellite> sky = Sky_;
  for (TSkySatellite& s : sky) {
    s.Used = std::find(Used_.begin(), Used_.end(), s.Prn) != Used_.end();
  }
  return sky;
}
