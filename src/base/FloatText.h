#pragma once
// Decimal texts with a given separator, independent of the process locale.
#include <optional>
#include <string>
#include <string_view>

namespace tavgps {

// General format with 15 significant digits (as printf's %.15g): fixed notation for ordinary
// magnitudes, trailing zeros and a bare separator dropped, "-" only for values below zero.
std::string FormatGeneral15(double value, char separator);

// The number a whole text spells with the given separator; nothing when any of it is not part
// of one decimal number.
std::optional<double> ParseDecimal(std::string_view text, char separator);

}  // namespace tavgps
