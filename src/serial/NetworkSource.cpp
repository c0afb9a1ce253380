#include "serial/NetworkSource.h"

#include <cctype>

namespace tavgps {
namespace {

constexpr std::size_t MaxHostLength = 253;
constexpr std::size_t MaxDeviceLength = 1024;

// The cast matters: isalnum is undefined for a negative char, which bytes from 0x80 up are where
// char is signed.
bool NameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.' || c == '_';
}

// Letters beyond the hex digits pass because a zone may follow the address, as in fe80::1%eth0.
// Only the characters are tested here, not the shape of the address.
bool Ipv6Character(char c) {
  return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == ':' || c == '.' || c == '%' ||
         std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// Case-insensitive scheme, so that "TCP://" is what it looks like.
bool StartsWithScheme(std::string_view text, std::string_view scheme) {
  if (text.size() < scheme.size()) return false;
  // Only `text` is lowered, so `scheme` must be passed in lower case.
  for (std::size_t i = 0; i < scheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != scheme[i]) return false;
  return true;
}

std::optional<std::uint16_t> ParsePort(std::string_view digits) {
  // Five digits reach 99999 at most, so the sum below cannot overflow. Leading zeros count as
  // digits: "00080" is port 80, "000080" is refused.
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value == 0 || value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

// Host and optional port of "HOST:PORT", "[V6]:PORT", "HOST", "[V6]", ":PORT". False with the
// reason when malformed; `port` stays empty when none is written.
bool SplitAuthority(std::string_view authority, std::string& host,
                    std::optional<std::uint16_t>& port, bool& portWritten, std::string& why) {
  std::string_view rest;
  portWritten = false;
  if (!authority.empty() && authority.front() == '[') {
    // In "[::1]:10110" the bracket closes at index 4, which gives the literal "::1" and the rest
    // ":10110".
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) {
      why = "the IPv6 address has no closing bracket";
      return false;
    }
    const std::string_view literal = authority.substr(1, close - 1);
    if (literal.empty() || literal.find(':') == std::string_view::npos) {
      why = "brackets hold an IPv6 address";
      return false;
    }
    for (char c : literal)
      if (!Ipv6Character(c)) {
        why = "the IPv6 address holds a character it cannot";
        return false;
      }
    host.assign(literal);
    rest = authority.substr(close + 1);
  } else {
    const std::size_t colon = authority.find(':');
    // With two colons and no brackets, nothing tells where the address ends and the port begins.
    if (colon != std::string_view::npos && authority.find(':', colon + 1) != std::string_view::npos) {
      why = "an IPv6 address goes in brackets";
      return false;
    }
    // Without a colon this is the whole text, as substr clips npos. An empty name passes;
    // ParseNetworkSource decides whether the kind allows it.
    const std::string_view name = authority.substr(0, colon);
    for (char c : name)
      if (!NameCharacter(c)) {
        why = "the host holds a character a host name cannot (an IPv6 address goes in brackets)";
        return false;
      }
    host.assign(name);
    // The colon stays in `rest`, so both branches hand on the same form to the port check below.
    rest = colon == std::string_view::npos ? std::string_view{} : authority.substr(colon);
  }
  if (host.size() > MaxHostLength) {
    why = "the host name is too long";
    return false;
  }
  if (rest.empty()) return true;
  if (rest.front() != ':') {
    why = "the host is followed by something other than :PORT";
    return false;
  }
  portWritten = true;
  // "host:" leaves no digits and is refused here, so a bare colon does not fall back to a default
  // port.
  port = ParsePort(rest.substr(1));
  if (!port) {
    why = "the port is not a number from 1 to 65535";
    return false;
  }
  return true;
}

}  // namespace

std::string AcceptedSourceForms() {
  return "Accepted sources: tcp://HOST:PORT, udp://[HOST]:PORT, gpsd://HOST[:PORT][/DEVICE] "
         "(an IPv6 address in brackets, as tcp://[::1]:10110).";
}

bool LooksLikeNetworkSource(std::string_view text) {
  return text.find("://") != std::string_view::npos;
}

std::optional<TNetworkSource> ParseNetworkSource(std::string_view text, std::string* error,
                                                 bool listening) {
  TNetworkSource source;
  std::string why;
  const auto fail = [&](const std::string& reason) -> std::optional<TNetworkSource> {
    if (error != nullptr)
      *error = "\"" + EscapedPeerText(text) + "\" is not a source (" + reason + "). " +
               AcceptedSourceForms();
    return std::nullopt;
  };
  std::string_view rest;
  if (StartsWithScheme(text, "tcp://")) {
    source.Kind = TSourceKind::Tcp;
    rest = text.substr(6);
  } else if (StartsWithScheme(text, "udp://")) {
    source.Kind = TSourceKind::Udp;
    rest = text.substr(6);
  } else if (StartsWithScheme(text, "gpsd://")) {
    source.Kind = TSourceKind::Gpsd;
    rest = text.substr(7);
  } else {
    return fail("unknown scheme");
  }
  std::string_view authority = rest;
  if (source.Kind == TSourceKind::Gpsd) {
    // The device path starts at the first slash after the host (a bracketed one may hold none).
    const std::size_t from = !rest.empty() && rest.front() == '[' ? rest.find(']') : 0;
    // When the closing bracket is missing, the search starts at the end and finds no slash, so
    // SplitAuthority sees the whole text and reports the bracket.
    const std::size_t slash =
        rest.find('/', from == std::string_view::npos ? rest.size() : from);
    if (slash != std::string_view::npos) {
      // The slash stays part of the path: "host:2947/dev/ttyUSB0" splits into "host:2947" and
      // "/dev/ttyUSB0". Text() relies on this and adds no separator.
      source.Device.assign(rest.substr(slash));
      authority = rest.substr(0, slash);
      if (source.Device.size() < 2) return fail("the device path is empty");
      if (source.Device.size() > MaxDeviceLength) return fail("the device path is too long");
      for (char c : source.Device)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '"' || c == '\\')
          return fail("the device path holds a control character or quote");
    }
  }
  std::optional<std::uint16_t> port;
  bool portWritten = false;
  if (!SplitAuthority(authority, source.Host, port, portWritten, why)) return fail(why);
  if (source.Kind == TSourceKind::Gpsd) {
    source.Port = port.value_or(GpsdDefaultPort);
    if (source.Host.empty()) return fail("gpsd:// needs a host");
  } else {
    if (!port) return fail("the port is missing");
    source.Port = *port;
    if (source.Kind == TSourceKind::Tcp && source.Host.empty() && !listening)
      return fail("tcp:// needs a host");
  }
  if (error != nullptr) error->clear();
  return source;
}

std::string EscapedPeerText(std::string_view text, std::size_t maxLength) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string out;
  // The limit counts input bytes; each can grow to four characters, so the result may be longer
  // than maxLength.
  for (char c : text.substr(0, maxLength)) {
    const auto byte = static_cast<unsigned char>(c);
    // The backslash is escaped too, as \x5C, so a literal "\x41" in the text cannot be mistaken
    // for an escaped byte.
    if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
      out += c;
    } else {
      out += "\\x";
      // The high four bits give the first digit: 0xE9 becomes \xE9 through indexes 14 and 9.
      out += Hex[byte >> 4];
      out += Hex[byte & 15];
    }
  }
  if (text.size() > maxLength) out += "...";
  return out;
}

std::string TNetworkSource::Text() const {
  std::string text = Kind == TSourceKind::Tcp ? "tcp://" : Kind == TSourceKind::Udp ? "udp://"
                                                                                      : "gpsd://";
  // Parsing removed the brackets; a colon in the host marks an IPv6 address that needs them again
  // to be read back.
  text += Host.find(':') != std::string::npos ? "[" + Host + "]" : Host;
  text += ":" + std::to_string(Port);
  return text + Device;
}

std::string TNetworkSource::Where() const {
  std::string where = "host " + (Host.empty() ? std::string("(any)") : Host) + " port " +
                      std::to_string(Port);
  if (!Device.empty()) where += " device " + Device;
  return where;
}

}  // namespace tavgps
