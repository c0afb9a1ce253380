// Feeds arbitrary bytes, as a gpsd (or anything answering on its port) might send them, to the
// watch's line reader in arbitrary chunkings. Whatever the chunking it must pass on the same
// NMEA lines and end the watch at the same place for the same reason; every line it passes on
// starts with "$" or "!", ends with CR LF and is bounded; the reason is printable ASCII. The
// first byte chooses a watched device and the chunking.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "serial/GpsdReplies.h"

namespace {

struct TOutcome {
  std::string Nmea;
  std::optional<std::string> Over;
};

void CheckLines(const std::string& nmea) {
  for (std::size_t at = 0; at < nmea.size();) {
    const std::size_t end = nmea.find("\r\n", at);
    if (end == std::string::npos) std::abort();
    if (nmea[at] != '$' && nmea[at] != '!') std::abort();
    if (end - at > tavgps::TGpsdReplies::MaxLineBytes) std::abort();
    at = end + 2;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavgps;
  if (size < 1) return 0;
  const std::string device = (data[0] & 1) != 0 ? "/dev/pts/1" : "";
  std::uint32_t seed = data[0] | 1u;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  TOutcome whole;
  {
    TGpsdReplies replies(device);
    whole.Over = replies.Feed(bytes, whole.Nmea);
  }
  TOutcome chunked;
  TGpsdReplies replies(device);
  for (std::size_t pos = 0; pos < bytes.size() && !chunked.Over;) {
    seed = seed * 1103515245u + 12345u;
    const std::size_t limits[] = {1, 3, 17, 64, 700, 20000};
    const std::size_t chunk = 1 + (seed >> 8) % limits[(seed >> 24) % 6];
    const std::size_t take = chunk < bytes.size() - pos ? chunk : bytes.size() - pos;
    chunked.Over = replies.Feed(bytes.substr(pos, take), chunked.Nmea);
    pos += take;
  }
  if (chunked.Nmea != whole.Nmea || chunked.Over != whole.Over) {
    std::fprintf(stderr, "chunked and whole differ\n");
    std::abort();
  }
  CheckLines(whole.Nmea);
  if (whole.Over)
    for (char c : *whole.Over)
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
        std::abort();
  return 0;
}
