#pragma once
// The owners of a C stream and of a block of the C heap (one alias each over the owner
// template). A heap block is left as it came: pages nobody writes to take no memory.
#include <stdio.h>
#include <stdlib.h>

#include "base/UniqueResource.h"

namespace tavgps {

using TUniqueFile = TUniqueResource<FILE*, ::fclose>;
using TUniqueHeapBlock = TUniqueResource<void*, ::free>;

}  // namespace tavgps
