// Feeds arbitrary text to the source parser, as a host's Source or a tool's PORT. An accepted
// source must read back the same from its own text; a refused one's message must end with the
// accepted forms and show the text escaped (no control byte reaches a terminal or a dialog).
// The first byte chooses the listening form.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "serial/NetworkSource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavgps;
  if (size < 1) return 0;
  const bool listening = (data[0] & 1) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string error;
  const std::optional<TNetworkSource> source = ParseNetworkSource(text, &error, listening);
  if (source) {
    if (!error.empty()) std::abort();
    if (source->Port == 0) std::abort();
    const std::string written = source->Text();
    const std::optional<TNetworkSource> again = ParseNetworkSource(written, nullptr, listening);
    if (!again || again->Kind != source->Kind || again->Host != source->Host ||
        again->Port != source->Port || again->Device != source->Device) {
      std::fprintf(stderr, "%s does not read back\n", written.c_str());
      std::abort();
    }
    for (char c : written)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) std::abort();
    return 0;
  }
  const std::string forms = AcceptedSourceForms();
  if (error.size() < forms.size() || error.compare(error.size() - forms.size(), forms.size(),
                                                   forms) != 0)
    std::abort();
  for (char c : error)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
      std::abort();
  return 0;
}
