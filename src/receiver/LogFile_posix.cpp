#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <system_error>

#include "base/PosixHandles.h"
#include "receiver/LogFile.h"

namespace tavgps {

namespace {

TLogWrite Failed(int error) {
  return {false, std::error_code(error, std::generic_category()).message()};
}

// False when the last byte of a non-empty file is not a line feed; true when it cannot be read.
bool EndsInLineFeed(int fd, off_t size) {
  if (size == 0) return true;
  char last = '\n';
  ssize_t got;
  do {
    got = pread(fd, &last, 1, size - 1);
  } while (got < 0 && errno == EINTR);
  return got != 1 || last == '\n';
}

// Writes all of data at the end; a regular file takes less than asked only when it has to
// stop, and the next call then says why.
int WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t wrote = write(fd, data.data(), data.size());
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return 0;
}

}  // namespace

TLogWrite AppendLogRecord(const std::string& path, std::string_view record) {
  TUniqueFd fd(open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
  if (!fd) fd.Reset(open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
  if (!fd) return Failed(errno);
  struct stat status {};
  if (fstat(fd.Get(), &status) != 0) return Failed(errno);
  const off_t previous = status.st_size;
  std::string data;
  if (!EndsInLineFeed(fd.Get(), previous)) data = "\r\n";
  data += record;
  // The line end and the record in one write: a short write then leaves the only fragment there
  // can be, and it is cut back.
  if (const int error = WriteAll(fd.Get(), data); error != 0) {
    while (ftruncate(fd.Get(), previous) != 0 && errno == EINTR) {
    }
    return Failed(error);
  }
  // A close that fails is a record that may not have reached the file (an interrupted close
  // has still closed it, with the data written).
  if (close(fd.Release()) != 0 && errno != EINTR) return Failed(errno);
  return {true, {}};
}

}  // namespace tavgps
