#pragma once
// The input filter: which framed sentences reach the decoders.
#include <string_view>

#include "base/Types.h"

namespace tavgps {

// True when the checksum is valid (or not forced) and the address is that of a sentence type
// in the set.
bool PassesFilter(std::string_view sentence, bool forceChecksum, TNMEACommands commands);

}  // namespace tavgps
