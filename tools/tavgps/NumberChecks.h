#pragma once
// Checks of the numeric options, with messages in plain numbers (CLI11's own ranges print the
// largest double in full).
#include <cstdint>

namespace CLI {
class Validator;
}

namespace tavgps::tool {

// A finite number above 0: "must be a number above 0, not 0".
CLI::Validator AboveZero();
// A whole number from least to most: "must be a whole number from 1 to 86400000, not 0"; without
// a most, "must be a whole number, 1 or more, not 0".
CLI::Validator WholeFrom(std::int64_t least, std::int64_t most = INT64_MAX);

}  // namespace tavgps::tool
