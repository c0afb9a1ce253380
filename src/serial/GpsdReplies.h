#pragma once
// What a gpsd watch sends, line by line: NMEA sentences pass on to the decoder, gpsd's own JSON
// replies are read for the errors and device changes that end the watch (its reports of the
// fix are skipped). Lines are bounded:
// a longer one is skipped up to its line end and counted.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tavgps {

class TGpsdReplies {
 public:
  // Longer than any reply gpsd writes (its own limit is a few KiB).
  static constexpr std::size_t MaxLineBytes = 16 * 1024;

  // `device`: the path the watch asked for, empty for every device.
  explicit TGpsdReplies(std::string device = {});

  // The request that starts the watch, line end included.
  std::string WatchRequest() const;

  // Takes received bytes; appends the NMEA lines among them to `nmea`, each ending in CR LF.
  // Returns the reason once the watch is over (a gpsd error, the device gone); bytes after
  // that are not looked at.
  std::optional<std::string> Feed(std::string_view bytes, std::string& nmea);

  std::uint64_t OverlongLines() const { return OverlongLines_; }

 private:
  std::optional<std::string> Line(std::string_view line, std::string& nmea);
  std::optional<std::string> Reply(std::string_view json);

  std::string Device_;
  std::string Pending_;
  bool Skipping_ = false;  // inside an overlong line, up to its end
  std::uint64_t OverlongLines_ = 0;
  std::set<std::string> Active_;  // devices gpsd reports active, when watching all
  bool SawActive_ = false;
};

}  // namespace tavgps
