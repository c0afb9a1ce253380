#pragma once
// Runs the tavgps tool in-process on given arguments and standard input.
#include <gtest/gtest.h>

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

// One row of a usage table: the arguments, the exit status, and a text that standard output
// and standard error must hold (empty: nothing may come on that stream).
struct TUsageRow {
  std::vector<std::string> Args;
  int Status;
  std::string OutHas;
  std::string ErrHas;
};

inline void ExpectRows(const std::vector<TUsageRow>& rows) {
  for (const TUsageRow& row : rows) {
    const TRun run = RunTavgps(row.Args);
    const std::string where = Joined(row.Args);
    EXPECT_EQ(run.Status, row.Status) << where << "\n" << run.Err;
    if (row.OutHas.empty()) EXPECT_EQ(run.Out, "") << where;
    else EXPECT_NE(run.Out.find(row.OutHas), std::string::npos) << where << "\n" << run.Out;
    if (row.ErrHas.empty()) EXPECT_EQ(run.Err, "") << where;
    else EXPECT_NE(run.Err.find(row.ErrHas), std::string::npos) << where << "\n" << run.Err;
    // A usage error says where the help is.
    if (row.Status == 2) EXPECT_NE(run.Err.find("--help"), std::string::npos) << where;
  }
}

}  // namespace tavgps::tool
