// The source forms: what each accepted text names, and why a malformed one is refused.
#include "serial/NetworkSource.h"

#include <gtest/gtest.h>

namespace tavgps::test {
namespace {

TEST(NetworkSource, AcceptedFormsNameKindHostPortAndDevice) {
  struct Row {
    const char* text;
    TSourceKind kind;
    const char* host;
    std::uint16_t port;
    const char* device;
    const char* written;
  };
  const Row rows[] = {
      {"tcp://127.0.0.1:10110", TSourceKind::Tcp, "127.0.0.1", 10110, "", "tcp://127.0.0.1:10110"},
      {"TCP://gps.example:1", TSourceKind::Tcp, "gps.example", 1, "", "tcp://gps.example:1"},
      {"tcp://[::1]:65535", TSourceKind::Tcp, "::1", 65535, "", "tcp://[::1]:65535"},
      {"udp://:10110", TSourceKind::Udp, "", 10110, "", "udp://:10110"},
      {"udp://239.192.0.1:10110", TSourceKind::Udp, "239.192.0.1", 10110, "", "udp://239.192.0.1:10110"},
      {"udp://[ff02::1]:5000", TSourceKind::Udp, "ff02::1", 5000, "", "udp://[ff02::1]:5000"},
      {"gpsd://localhost", TSourceKind::Gpsd, "localhost", 2947, "", "gpsd://localhost:2947"},
      {"gpsd://localhost:2948/dev/ttyUSB0", TSourceKind::Gpsd, "localhost", 2948, "/dev/ttyUSB0",
       "gpsd://localhost:2948/dev/ttyUSB0"},
      {"gpsd://[fe80::1%eth0]/dev/pts/3", TSourceKind::Gpsd, "fe80::1%eth0", 2947, "/dev/pts/3",
       "gpsd://[fe80::1%eth0]:2947/dev/pts/3"},
  };
  for (const Row& row : rows) {
    // A value no parse would leave behind, so the last check in the loop proves that success
    // clears the text.
    std::string error = "unset";
    const std::optional<TNetworkSource> s = ParseNetworkSource(row.text, &error);
    // Fatal, because the lines below dereference the result.
    ASSERT_TRUE(s) << row.text << ": " << error;
    EXPECT_EQ(s->Kind, row.kind) << row.text;
    EXPECT_EQ(s->Host, row.host) << row.text;
    EXPECT_EQ(s->Port, row.port) << row.text;
    EXPECT_EQ(s->Device, row.device) << row.text;
    EXPECT_EQ(s->Text(), row.written) << row.text;
    EXPECT_EQ(error, "") << row.text;
  }
}

TEST(NetworkSource, MalformedSourcesAreRefusedWithTheReasonAndTheAcceptedForms) {
  struct Row {
    const char* text;
    const char* reason;
  };
  const Row rows[] = {
      {"COM1", "unknown scheme"},
      {"http://x:1", "unknown scheme"},
      {"tcp://host", "the port is missing"},
      {"tcp://:10110", "tcp:// needs a host"},
      {"tcp://host:0", "the port is not a number from 1 to 65535"},
      {"tcp://host:65536", "the port is not a number from 1 to 65535"},
      {"tcp://host:12a", "the port is not a number from 1 to 65535"},
      {"tcp://::1:10110", "an IPv6 address goes in brackets"},
      {"tcp://[::1:10110", "the IPv6 address has no closing bracket"},
      {"tcp://[]:1", "brackets hold an IPv6 address"},
      {"tcp://[::1]x:1", "the host is followed by something other than :PORT"},
      {"tcp://a b:1", "the host holds a character a host name cannot (an IPv6 address goes in "
                      "brackets)"},
      {"udp://host", "the port is missing"},
      {"gpsd://", "gpsd:// needs a host"},
      {"gpsd://host/", "the device path is empty"},
      {"gpsd://host/dev/\"x", "the device path holds a control character or quote"},
  };
  for (const Row& row : rows) {
    std::string error;
    EXPECT_FALSE(ParseNetworkSource(row.text, &error)) << row.text;
    // The whole message is compared, so each reason also has to come with the text as typed and
    // the list of accepted forms.
    EXPECT_EQ(error, "\"" + std::string(row.text) + "\" is not a source (" + row.reason + "). " +
                         AcceptedSourceForms());
  }
  // What the host typed is shown escaped, and cut.
  std::string error;
  // The escape byte is one character here and comes back as the four characters \x1B, so a message
  // printed on a terminal cannot clear it.
  EXPECT_FALSE(ParseNetworkSource(std::string("tcp://\x1b[2J:1"), &error));
  // rfind from position 0 finds a match only at the start; the reason is left open here.
  EXPECT_EQ(error.rfind("\"tcp://\\x1B[2J:1\" is not a source", 0), 0u) << error;
  const std::string longHost = "tcp://" + std::string(300, 'a') + ":1";
  EXPECT_FALSE(ParseNetworkSource(longHost, &error));
  // The dots stand just before the closing quote, which shows that the 300 letters were cut and
  // the reason still follows in full.
  EXPECT_NE(error.find("...\" is not a source (the host name is too long)"), std::string::npos);
  // A server may leave the host out.
  EXPECT_TRUE(ParseNetworkSource("tcp://:10110", nullptr, true));
}

}  // namespace
}  // namespace tavgps::test
