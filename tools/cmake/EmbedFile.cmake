# Writes OUTPUT, a C++ source defining `std::string_view FUNCTION()` in namespace
# tavgps::tool that returns the bytes of INPUT (named NAME in the comment).
#   cmake -DINPUT=... -DOUTPUT=... -DFUNCTION=... -DNAME=... -P EmbedFile.cmake
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){20})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}.new"
"// Generated from ${NAME} by tools/cmake/EmbedFile.cmake; not edited by hand.
#include <string_view>

namespace tavgps::tool {
namespace {
constexpr unsigned char kBytes[] = {
    ${bytes}
};
}  // namespace

std::string_view ${FUNCTION}() {
  return {reinterpret_cast<const char*>(kBytes), sizeof kBytes};
}

}  // namespace tavgps::tool
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
