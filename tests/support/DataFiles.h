#pragma once
// The bundled recordings in data/, read whole.
#include <fstream>
#include <iterator>
#include <string>

namespace tavgps::test {

// Empty when the file cannot be read; callers assert on that.
inline std::string ReadDataFile(const std::string& name) {
  std::ifstream in(std::string(TAVGPS_SOURCE_DIR) + "/data/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tavgps::test
