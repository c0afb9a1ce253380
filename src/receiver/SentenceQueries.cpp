// The queries over the records of GST, HDT/THS, TXT, GBS and GNS that are texts or counts.
#include <algorithm>
#include <limits>

#include "receiver/TavGPSReceiverX.h"

namespace tavgps {

std::string TTavGPSReceiverX::GetTrueHeadingSource() const {
  switch (Fix_.TrueHeading.Source) {
    case THeadingSource::HDT: return "HDT";
    case THeadingSource::THS: return "THS";
    default: return "";
  }
}

std::string TTavGPSReceiverX::GetTrueHeadingMode() const {
  const char mode = Fix_.TrueHeading.Mode;
  return mode == 0 ? std::string() : std::string(1, mode);
}

std::int32_t TTavGPSReceiverX::GetReceiverTextCount() const {
  // A count beyond the automation type's range stays at its top.
  constexpr auto top = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());
  return static_cast<std::int32_t>(std::min(Fix_.ReceiverText.Count, top));
}

std::string TTavGPSReceiverX::GetPositionModes() const {
  const TPositionModes& m = Fix_.PositionModes;
  return std::string(m.Letters.data(), m.Size);
}

}  // namespace tavgps
