#include "geo/CoordinateText.h"

#include <cmath>

#include "base/TextFunctions.h"

namespace tavgps {

namespace {

// Ties go to the even neighbour; the tie test runs on the extended quotient, as the division
// itself does.
std::int64_t RoundHalfEven(long double value) {
  const long double lower = std::floor(value);
  const long double difference = value - lower;
  auto result = static_cast<std::int64_t>(lower);
  if (difference > 0.5L || (difference == 0.5L && result % 2 != 0)) ++result;
  return result;
}

}  // namespace

std::string FormatCoordinateDDMM(std::int32_t degree, std::int32_t minute, double second,
                                 int degreeWidth, char separator) {
  const long double quotient = second / 60.0L * 10000;
  // Seconds come from a reader or a split and lie in [0, 60]; anything wider has no 4-digit
  // fraction worth keeping.
  std::int64_t fraction = std::fabs(quotient) < 1e15L ? RoundHalfEven(quotient) : 0;
  std::int64_t minutes = minute;
  std::int64_t degrees = degree;
  if (fraction == 10000) {
    fraction = 0;
    if (++minutes == 60) {
      minutes = 0;
      ++degrees;
    }
  }
  std::string text = LeftPad(std::to_string(degrees), degreeWidth, '0');
  text += LeftPad(std::to_string(minutes), 2, '0');
  text += separator;
  text += LeftPad(std::to_string(fraction), 4, '0');
  return text;
}

}  // namespace tavgps
