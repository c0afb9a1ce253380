#include "receiver/FixText.h"

#include "base/FloatText.h"
#include "geo/CoordinateText.h"

namespace tavgps {

std::string CoordinateAsStr(std::int32_t degree, std::int32_t minute, double second,
                            int degreeWidth, bool negative, char separator) {
  const std::string ddmm = FormatCoordinateDDMM(degree, minute, second, degreeWidth, separator);
  // Reading the text back keeps the width cuts of its parts in the value.
  const double value = ParseDecimal(ddmm, separator).value_or(0.0);
  return FormatGeneral15(negative ? -value : value, separator);
}

}  // namespace tavgps
