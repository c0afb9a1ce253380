#pragma once
// The bulk of the line tally: 64 bytes at a time, the first line end that is not "\r\n"
// followed by "$". Both forms are declared on every target so that each can be tested.
#include <cstddef>

namespace tavgps::lineendscan {

// Where a scan stopped: at such a line end (Odd), or at the first block it did not look at.
struct TScanStop {
  std::size_t At;
  bool Odd;
};

// From pos while a byte before and two after each line end are in the data: 1 <= pos,
// pos + 66 <= size. For a stream whose open line holds a "$".
TScanStop ScanPortable(const char* data, std::size_t pos, std::size_t size);
// The same with AVX2 compares; only where Avx2Available().
TScanStop ScanAvx2(const char* data, std::size_t pos, std::size_t size);
bool Avx2Available();

}  // namespace tavgps::lineendscan
