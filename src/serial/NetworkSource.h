#pragma once
// The text forms of a network source, as the host and the tools write them:
//   tcp://HOST:PORT               a TCP peer sending raw NMEA (a server when listening)
//   udp://[HOST]:PORT             datagrams arriving on PORT (HOST: the local address or a group)
//   gpsd://HOST[:PORT][/DEVICE]   gpsd's NMEA watch, port 2947 unless given
// HOST is a name, an IPv4 address or an IPv6 address in brackets.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavgps {

enum class TSourceKind { Tcp, Udp, Gpsd };

struct TNetworkSource {
  TSourceKind Kind = TSourceKind::Tcp;
  std::string Host;  // without the brackets of an IPv6 literal; empty: any (listening only)
  std::uint16_t Port = 0;
  std::string Device;  // gpsd only: the device path to watch, empty for all
  // The source written back in its text form.
  std::string Text() const;
  // "host 127.0.0.1 port 10110" (and the device), for messages.
  std::string Where() const;
};

constexpr std::uint16_t GpsdDefaultPort = 2947;

// True when the text is meant as a network source (it has a scheme), well formed or not.
bool LooksLikeNetworkSource(std::string_view text);

// The source the text names, or empty with the reason in `error` (which ends with the accepted
// forms). A TCP host may be left out only when `listening`: the tools' server binds it then.
std::optional<TNetworkSource> ParseNetworkSource(std::string_view text, std::string* error,
                                                 bool listening = false);

// Printable ASCII as it is, everything else as \xNN: text from a peer or a host fit for
// messages and terminals, cut after maxLength bytes.
std::string EscapedPeerText(std::string_view text, std::size_t maxLength = 200);

// "Accepted sources: tcp://HOST:PORT, ..." for messages.
std::string AcceptedSourceForms();

}  // namespace tavgps
