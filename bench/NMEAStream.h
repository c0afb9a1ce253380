#pragma once
// A recorded-like stream of a 1 Hz receiver for the benchmarks: every second GGA, GSA, three
// GSV, RMC, VTG and ZDA along a moving track; every tenth second also RMB, BWC and AAM.
#include <string>

namespace tavgps::bench {

std::string MakeReceiverStream(int seconds);

}  // namespace tavgps::bench
