// tavgps: command-line companion of the receiver component.
#include <iostream>
#include <string>
#include <vector>

#include "tavgps/Command.h"
#include "tavgps/StdioMode.h"

int main(int argc, char** argv) {
  // Runs before anything is read from or written to the streams.
  tavgps::tool::SetBinaryStdio();
  // Skips argv[0], the program name, so RunTool gets only the arguments.
  const std::vector<std::string> args(argv + 1, argv + argc);
  tavgps::tool::TToolStreams io{std::cin, std::cout, std::cerr};
  const int status = tavgps::tool::RunTool(args, io);
  std::cout.flush();
  return status;
}
