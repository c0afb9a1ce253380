// The floor a replay is measured against: the same file read in chunks of the same size and
// cut into lines with memchr, a line that runs over a chunk's end carried to the next one.
// Prints the lines and their bytes, so that the work cannot be left out.
// usage: line_split FILE [CHUNK]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: line_split FILE [CHUNK]\n");
    return 2;
  }
  const std::size_t chunkSize = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 4096;
  std::FILE* file = std::fopen(argv[1], "rb");
  if (file == nullptr || chunkSize == 0) {
    std::fprintf(stderr, "line_split: cannot read %s\n", argv[1]);
    return 1;
  }
  std::setvbuf(file, nullptr, _IONBF, 0);  // chunks straight from the file, as replay reads
  std::vector<char> chunk(chunkSize);
  std::string carried;
  unsigned long long lines = 0;
  unsigned long long lineBytes = 0;
  for (;;) {
    const std::size_t got = std::fread(chunk.data(), 1, chunkSize, file);
    if (got == 0) break;
    const char* pos = chunk.data();
    const char* end = pos + got;
    while (const void* found = std::memchr(pos, '\n', static_cast<std::size_t>(end - pos))) {
      const char* newline = static_cast<const char*>(found);
      std::size_t length = static_cast<std::size_t>(newline - pos);
      if (!carried.empty()) {
        length += carried.size();
        carried.clear();
      }
      ++lines;
      lineBytes += length;
      pos = newline + 1;
    }
    carried.append(pos, end);
  }
  std::fclose(file);
  if (!carried.empty()) {
    ++lines;
    lineBytes += carried.size();
  }
  std::printf("%llu lines, %llu bytes\n", lines, lineBytes);
  return 0;
}
