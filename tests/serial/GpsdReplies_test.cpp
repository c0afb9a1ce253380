// A gpsd watch's lines: NMEA passed on whole, replies read for the end of the watch, every line
// bounded, the same whatever the split of the bytes.
#include "serial/GpsdReplies.h"

#include <gtest/gtest.h>

namespace tavgps::test {
namespace {

// The class is neither an error nor a device, so this line must neither end the watch nor show up
// in the passed-on text.
const std::string Version =
    "{\"class\":\"VERSION\",\"release\":\"3.22\",\"proto_major\":3,\"proto_minor\":14}\r\n";
// Two devices, so that one can go while the other still feeds the watch. The row where both go
// names /dev/pts/1, the one that went last.
const std::string Devices =
    "{\"class\":\"DEVICES\",\"devices\":[{\"class\":\"DEVICE\",\"path\":\"/dev/pts/1\","
    "\"activated\":\"2027-01-03T05:20:52.201Z\"},{\"class\":\"DEVICE\",\"path\":\"/dev/pts/2\","
    "\"activated\":\"2027-01-03T05:20:52.201Z\"}]}\r\n";
const std::string Tpv = "{\"class\":\"TPV\",\"device\":\"/dev/pts/1\",\"mode\":3}\r\n";
const std::string Gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,1,M,46.9,M,,*58\r\n";
// A zero in "activated" is what marks the device as gone; in Devices the same field holds a time.
std::string Gone(const std::string& path) {
  return "{\"class\":\"DEVICE\",\"path\":\"" + path + "\",\"activated\":0}\r\n";
}

struct TOutcome {
  std::string Nmea;
  // Empty while the watch goes on, otherwise the reason it ended.
  std::optional<std::string> Over;
};

// Fed in pieces of `step` bytes.
TOutcome FeedAll(const std::string& device, const std::string& bytes, std::size_t step) {
  TGpsdReplies replies(device);
  TOutcome out;
  // The loop stops once a reason is set, but with the whole input as one step the bytes after the
  // end sit in the same call. The rows that expect no second Gga therefore also need Feed itself
  // to stop at the line that ends the watch.
  for (std::size_t at = 0; at < bytes.size() && !out.Over; at += step)
    out.Over = replies.Feed(std::string_view(bytes).substr(at, step), out.Nmea);
  return out;
}

TEST(GpsdReplies, TheWatchRequestNamesTheDevice) {
  // Without a device the key is left out altogether, not sent empty. The request ends in a newline
  // either way.
  EXPECT_EQ(TGpsdReplies().WatchRequest(), "?WATCH={\"enable\":true,\"json\":true,\"nmea\":true}\n");
  EXPECT_EQ(TGpsdReplies("/dev/ttyUSB0").WatchRequest(),
            "?WATCH={\"device\":\"/dev/ttyUSB0\",\"enable\":true,\"json\":true,\"nmea\":true}\n");
}

TEST(GpsdReplies, WhatEndsTheWatchAtEverySplit) {
  struct Row {
    const char* name;
    std::string device;
    std::string bytes;
    std::string nmea;
    std::optional<std::string> over;
  };
  // Passed-on lines come out ending in CR LF whatever they came with: "$GPRMC,x\n" is expected as
  // "$GPRMC,x\r\n". JSON that does not parse, or whose path is a number, is skipped and the lines
  // after it still count.
  const Row rows[] = {
      {"sentences only", "", Version + Devices + Gga + Tpv + "$GPRMC,x\n" + "!AIVDM,1\r\n",
       Gga + "$GPRMC,x\r\n!AIVDM,1\r\n", std::nullopt},
      {"one of two devices goes", "", Devices + Gga + Gone("/dev/pts/1") + Gga, Gga + Gga,
       std::nullopt},
      {"the last device goes", "", Devices + Gga + Gone("/dev/pts/2") + Gone("/dev/pts/1") + Gga,
       Gga, "gpsd's device /dev/pts/1 went away."},
      {"the watched device goes", "/dev/pts/2", Devices + Gga + Gone("/dev/pts/2") + Gga, Gga,
       "gpsd's device /dev/pts/2 went away."},
      {"another device than the watched one", "/dev/pts/2", Devices + Gone("/dev/pts/1") + Gga,
       Gga, std::nullopt},
      {"no device ever seen", "", Version + Gone("/dev/x") + Gga, Gga, std::nullopt},
      {"an error", "", Gga + "{\"class\":\"ERROR\",\"message\":\"Can't open \\u001b[2J\"}\n" + Gga,
       Gga, "gpsd reported an error: Can't open \\x1B[2J"},
      {"broken JSON", "", "{\"class\":\"ERROR\",\"mess\n" + Gga + "{\"class\":\"DEVICE\",]\n" + Gga,
       Gga + Gga, std::nullopt},
      {"JSON of other types", "", "{\"class\":\"DEVICE\",\"path\":7,\"activated\":0}\n" + Gga, Gga,
       std::nullopt},
  };
  for (const Row& row : rows) {
    // Step 1 parts CR from LF and cuts inside every JSON string, 7 falls out of step with the line
    // lengths, and the full size puts many lines into one call.
    for (std::size_t step : {std::size_t{1}, std::size_t{7}, row.bytes.size()}) {
      const TOutcome out = FeedAll(row.device, row.bytes, step);
      EXPECT_EQ(out.Nmea, row.nmea) << row.name << ", step " << step;
      EXPECT_EQ(out.Over, row.over) << row.name << ", step " << step;
    }
  }
}

// A peer that never ends its line costs at most one line's bound.
TEST(GpsdReplies, AnOverlongLineIsSkippedToItsEndAndCounted) {
  TGpsdReplies replies;
  std::string nmea;
  // Forty quarters make about ten times the bound without a newline, so the limit is crossed early
  // and the rest has to be thrown away as it comes.
  const std::string flood(TGpsdReplies::MaxLineBytes / 4, '{');
  for (int i = 0; i < 40; ++i) EXPECT_FALSE(replies.Feed(flood, nmea));
  // The newline belongs to the skipped line; the sentence right behind it in the same call must
  // come through whole.
  EXPECT_FALSE(replies.Feed("\n" + Gga, nmea));
  EXPECT_EQ(nmea, Gga);
  // One for the line, not one for each of the calls that carried it.
  EXPECT_EQ(replies.OverlongLines(), 1u);
  // The "$" and MaxLineBytes - 1 letters are exactly MaxLineBytes; the newline does not count
  // towards the bound.
  const std::string justFits = "$" + std::string(TGpsdReplies::MaxLineBytes - 1, 'A') + "\n";
  // Feed appends to the text it is given, so the sentence from before has to go first.
  nmea.clear();
  EXPECT_FALSE(replies.Feed(justFits, nmea));
  // The two extra bytes are the CR LF put in place of the bare newline.
  EXPECT_EQ(nmea.size(), TGpsdReplies::MaxLineBytes + 2);
  EXPECT_EQ(replies.OverlongLines(), 1u);
}

}  // namespace
}  // namespace tavgps::test
