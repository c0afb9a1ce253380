/*
 * Switches the C runtime's stdin and stdout to binary; stderr keeps its mode.
 */
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "tavgps/StdioMode.h"

namespace tavgps::tool {

void SetBinaryStdio() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

}  // namespace tavgps::tool
