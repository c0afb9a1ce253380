#include "tavgps/StdioMode.h"

namespace tavgps::tool {

void SetBinaryStdio() {}  // POSIX streams are binary already

}  // namespace tavgps::tool
