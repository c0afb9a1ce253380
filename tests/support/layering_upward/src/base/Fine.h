#pragma once
// Includes of its own layer pass.
#include "base/Types.h"
