#pragma once
// The owner of a C stream (one alias over the owner template).
#include <stdio.h>

#include "base/UniqueResource.h"

namespace tavgps {

using TUniqueFile = TUniqueResource<FILE*, ::fclose>;

}  // namespace tavgps
