// The sentence log "NMEA.log" beside the host executable.
#include <cstdio>
#include <string>

#include "base/ReceiverError.h"
#include "base/StdioHandles.h"
#include "nmea/LogLine.h"
#include "receiver/TavGPSReceiverX.h"

namespace tavgps {

void TTavGPSReceiverX::WriteLog(std::string_view sentence) {
  IEnvironment& environment = *Services_.Environment;
  const std::string path = environment.ExecutableDirectory() + "NMEA.log";
  const std::string line =
      LogLine(environment.LocalDateText(), environment.LocalTimeText(), sentence);
  // Opened and closed per line, so every line is on disk once it is written. Binary mode keeps
  // the line end exactly "\r\n" on every platform.
  TUniqueFile file(std::fopen(path.c_str(), "ab"));
  const bool written = file && std::fwrite(line.data(), 1, line.size(), file.Get()) == line.size();
  // Closed here rather than by the owner: a close that fails is a line not written.
  const bool closed = file && std::fclose(file.Release()) == 0;
  if (!written || !closed) throw EReceiverError("Cannot write to " + path + ".");
}

}  // namespace tavgps
