#pragma once
// Appending one record to a log file, whole or not at all; one backend per platform.
#include <string>
#include <string_view>

namespace tavgps {

struct TLogWrite {
  bool Written = false;
  std::string Reason;  // the system's reason when the record was not written
};

// Appends record at the end of the file at path (UTF-8 on Windows, the file system's bytes
// elsewhere), creating the file when it is missing. After a failed or short write the file is
// cut back to the length it had, so no fragment stays. A file whose last byte is not "\n" (a
// line torn by a crash or an earlier version) first gets "\r\n", so the record starts a line.
TLogWrite AppendLogRecord(const std::string& path, std::string_view record);

}  // namespace tavgps
