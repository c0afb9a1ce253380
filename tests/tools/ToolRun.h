#pragma once
// Runs the tavgps tool in-process on given arguments and standard input.
#include <sstream>
#include <string>
#include <vector>

#include "tavgps/Command.h"

namespace tavgps::tool {

struct TRun {
  int Status;
  std::string Out;
  std::string Err;
};

inline TRun RunTavgps(const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  TToolStreams io{in, out, err};
  const int status = RunTool(args, io);
  return {status, out.str(), err.str()};
}

inline std::string Joined(const std::vector<std::string>& args) {
  std::string text = "tavgps";
  for (const std::string& a : args) text += " [" + a + "]";
  return text;
}

}  // namespace tavgps::tool
