#pragma once
// Reads a tty's line settings through termios2 (which carries any speed as a number); kept out
// of the tests' own translation units, whose <termios.h> clashes with the kernel's header.
namespace tavgps::test {

struct TLineProbe {
  bool Ok = false;
  unsigned Speed = 0;
  int DataBits = 0;
  bool Parity = false, Odd = false, Stick = false, StopBitsFlag = false;
  bool Canonical = false, Echo = false, OutputProcessing = false, CheckParity = false;
  bool HardwareFlow = false, SoftwareFlow = false;
};

TLineProbe ProbeLine(int fd);

// Whether the terminal keeps this framing when asked for it (a pseudo-terminal of a recent
// kernel forces 8 data bits without parity). Leaves the terminal as it found it.
bool TerminalKeepsFraming(int fd, int dataBits, bool parity, bool odd, bool stick, bool stopFlag);

}  // namespace tavgps::test
