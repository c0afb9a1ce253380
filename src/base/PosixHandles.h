#pragma once
// Owners of POSIX handles (one alias each over the owner template).
#include <locale.h>
#include <unistd.h>

#include "base/UniqueResource.h"

namespace tavgps {

using TUniqueFd = TUniqueResource<int, ::close, TInvalidIs<int, -1>>;
using TUniqueLocale = TUniqueResource<locale_t, ::freelocale>;

}  // namespace tavgps
